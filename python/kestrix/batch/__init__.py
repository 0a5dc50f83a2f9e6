"""kestrix.batch: many models solved side by side, on a local pool of
processes or on a Dask cluster.

    from kestrix import batch
    results = batch.solve_files(["a.lp", "b.mps"], time_limit=60)
    results = batch.map_models(build, params)          # build(p) -> Model or solve arguments

    from dask.distributed import Client
    results = batch.solve_files(paths, client=Client("tcp://scheduler:8786"))

Every worker process loads its own plug-in and solves one model at a time;
models travel between processes only as files, as model text
(batch.model_text), or as the build function and its parameters. lp_solve
solves one model on one core: a batch scales with the number of models,
not with the size of one.

Each item answers with an ItemResult, in the order of the items (or as
they finish, with stream=True). A worker that dies costs only its item,
which runs once more on a fresh worker; an item past its time limit has its
worker stopped; Ctrl-C stops the workers and returns what finished.
"""

import math
import os
import socket
import sys
import time

from .._call import KestrixError
from .._model import Model
from .._result import result_of
from .._solve import _options, solve
from .._values import _ENCODING, _ERRORS, racers as racer_count, timeout
from .dask_cluster import DaskCluster
from .process_pool import ProcessPool

# An item that has not answered this long after its time limit (lp_solve's
# own timeout stops a solve at the limit) has its worker stopped.
GRACE = 2.0
# The outcomes of an item, beside kestrix.solve's status codes 0 to 4.
STATUSES = ("optimal", "limit", "infeasible", "unbounded", "other")


class ItemResult:
    """The answer of one item of a batch.

    index       the item's place in the batch (from 0)
    item        the path, model text or parameters the item was made from
    status      'optimal', 'limit' (stopped at a limit: time, break; x may be
                there), 'infeasible', 'unbounded', 'other' (lp_solve's other
                answers), 'error' (the file could not be read, the build
                function raised), 'worker died', 'time limit' (stopped with
                its worker) or 'interrupted' (not finished when Ctrl-C came)
    success     status == 'optimal'
    message     lp_solve's text for its answer, or what went wrong
    lp_status   lp_solve's own answer of solve (None where it did not solve)
    objective   the objective value (None without a solution)
    x           the variables (None without a solution)
    duals       the dual value of every constraint row (None without a solution)
    iterations  simplex iterations
    nodes       branch-and-bound nodes
    wall_time   seconds the item took in its worker (building, reading and solving)
    worker      the worker that ran it: host:pid, or the Dask worker's address
    attempts    how many workers it was given (2 after a worker died under it)
    """

    __slots__ = ("index", "item", "status", "message", "lp_status", "objective", "x", "duals",
                 "iterations", "nodes", "wall_time", "worker", "attempts")

    def __init__(self, index, item, status, message, lp_status=None, objective=None, x=None,
                 duals=None, iterations=0, nodes=0, wall_time=0.0, worker=None, attempts=1):
        self.index, self.item, self.status, self.message = index, item, status, message
        self.lp_status, self.objective, self.x, self.duals = lp_status, objective, x, duals
        self.iterations, self.nodes, self.wall_time = iterations, nodes, wall_time
        self.worker, self.attempts = worker, attempts

    @property
    def success(self):
        return self.status == "optimal"

    def __repr__(self):
        shown = f"objective={self.objective!r}, " if self.objective is not None else ""
        return (f"<ItemResult {self.index}: {self.status}, {shown}{self.message!r}, "
                f"{self.wall_time:.3f} s on {self.worker}>")


class ModelText:
    """A model as the text of a model file: what crosses to a worker in
    place of a model. batch.model_text(model) makes one; solve_files takes
    it beside paths."""

    __slots__ = ("data", "format")

    def __init__(self, data, format):
        if format not in ("lp", "freemps", "mps"):
            raise ValueError(f"format: 'lp', 'mps' or 'freemps', not {format!r}")
        self.data, self.format = bytes(data), format

    def __repr__(self):
        return f"<ModelText: {len(self.data)} bytes of {self.format}>"


def model_text(model, format="lp"):
    """The ModelText of model, the text lp_solve writes (write_lp,
    write_freemps or write_mps), made without a file."""
    return ModelText(model.to_text(format).encode(_ENCODING, _ERRORS), format)


def solve_files(paths, *, format=None, options=None, time_limit=None, racers=None, client=None,
                processes=None, progress=None, stream=False):
    """solve_files(paths, *, format=None, options=None, time_limit=None,
                racers=None, client=None, processes=None, progress=None,
                stream=False)

    Reads and solves every model file of paths (a path, or a ModelText) and
    returns their ItemResults in the order of paths.

    format      'lp', 'mps' (fixed MPS) or 'freemps' for every file; without
                it each file's suffix chooses (.lp, .mps)
    options     lp_solve settings for every model, as kestrix.solve takes them
                ({'epsint': 1e-9, 'presolve': kestrix.PRESOLVE_ROWS, ...})
    time_limit  seconds for each item: lp_solve's timeout (rounded up to whole
                seconds) stops its solve; an item that has not answered 2 s
                after it has its worker stopped ('time limit')
    racers      each item raced by this many copies, as Model.solve(racers=)
                takes it; 'auto' shares the cores among the workers
    client      a dask.distributed.Client: the items run on its cluster
    processes   without a client, the size of the local pool (default: the
                cores this process may run on, divided by racers, so that
                workers x racers stays within them)
    progress    a progress bar on standard error (tqdm); by default when
                standard error is a terminal
    stream      an iterator of the ItemResults as they finish, in place of
                the list
    """
    items = [path if isinstance(path, ModelText) else os.fspath(path) for path in _listed(paths, "paths")]
    settings = _settings(options, time_limit)
    tasks = [("file", item, format, settings) for item in items]
    return _run(tasks, items, time_limit, racers, client, processes, progress, stream)


def map_models(build, params, *, options=None, time_limit=None, racers=None, client=None,
               processes=None, progress=None, stream=False):
    """map_models(build, params, *, options=None, time_limit=None,
               racers=None, client=None, processes=None, progress=None,
               stream=False)

    Solves build(p) for every p of params, each in a worker, and returns
    their ItemResults in the order of params. build returns a kestrix.Model
    (which the worker solves), a dict of kestrix.solve's arguments, or a
    tuple of its positional arguments. build and params travel to the
    workers (with cloudpickle: a lambda or a function of the script will do).
    The other arguments are solve_files'.
    """
    if not callable(build):
        raise TypeError(f"build: a function of one parameter set, not {type(build).__name__}")
    items = _listed(params, "params")
    settings = _settings(options, time_limit)
    tasks = [("build", (build, p), None, settings) for p in items]
    return _run(tasks, items, time_limit, racers, client, processes, progress, stream)


def _listed(values, name):
    if isinstance(values, (str, bytes, os.PathLike)):
        raise TypeError(f"{name}: a list of items, not one {type(values).__name__}")
    return list(values)


def _settings(options, time_limit):
    settings = _options(options)
    if time_limit is not None:
        settings.append(("timeout", (timeout(time_limit, "time_limit"),)))
    return settings


# ---- in the worker

def run_task(task):
    """Runs one task in this process: the answer's fields, as a dict."""
    kind, payload, format, settings, racers = task
    start = time.perf_counter()
    try:
        if kind == "file":
            answer = _solve_file(payload, format, settings, racers)
        else:
            build, parameters = payload
            answer = _solve_built(build(parameters), settings, racers)
    except (Exception, SystemExit, KeyboardInterrupt) as error:  # the item's own: a file, the build function
        answer = error_answer(error)
    answer["wall_time"] = time.perf_counter() - start
    answer["worker"] = worker_name()
    return answer


def error_answer(error):
    """The answer of an item that raised error."""
    text = str(error)
    return dict(status="error", message=f"{type(error).__name__}: {text}" if text else type(error).__name__)


def _solve_file(item, format, settings, racers):
    if isinstance(item, ModelText):
        model = Model.from_text(item.data.decode(_ENCODING, _ERRORS), item.format)
    else:
        try:
            model = Model.read(item, format)
        except KestrixError as error:
            raise KestrixError(f"{item}: {error}") from None
    return _solve_model(model, settings, racers)


def _solve_built(built, settings, racers):
    if isinstance(built, Model):
        return _solve_model(built, settings, racers)
    if isinstance(built, dict):
        return _answer(solve(**_with_settings(dict(built), settings, racers)))
    if isinstance(built, tuple):
        return _answer(solve(*built, **_with_settings({}, settings, racers)))
    raise TypeError(f"build returned a {type(built).__name__}: a kestrix.Model, a dict of kestrix.solve's "
                    "arguments or a tuple of them is needed")


def _with_settings(arguments, settings, racers):
    if racers:
        arguments.setdefault("racers", racers)
    options = dict(arguments.get("options") or {})
    for name, values in settings:
        options[name] = values
    if options:
        arguments["options"] = options
    return arguments


def _solve_model(model, settings, racers):
    with model:
        for name, values in settings:
            model.call("set_" + name, *values)
        return _answer(result_of(model, model.solve(racers=racers)))


def _answer(result):
    """The fields of an answer from a SolveResult."""
    return dict(status=STATUSES[result["status"]], message=result["message"], lp_status=result["lp_status"],
                objective=result["fun"], x=result["x"], duals=result["duals"], iterations=result["nit"],
                nodes=result["mip_node_count"])


def worker_name():
    """This worker: the Dask worker's address, else host:pid."""
    if "distributed" in sys.modules:  # in a Dask worker it is
        from distributed import get_worker
        try:
            return get_worker().address
        except ValueError:
            pass
    return f"{socket.gethostname()}:{os.getpid()}"


# ---- in the caller

def _run(tasks, items, time_limit, racers, client, processes, progress, stream):
    count = racer_count(racers)
    if client is None:
        cores = len(os.sched_getaffinity(0))
        if processes is None:
            processes = max(1, cores // count) if count > 1 else cores
        if isinstance(processes, bool) or not isinstance(processes, int) or processes < 1:
            raise ValueError(f"processes: a number of processes from 1, not {processes!r}")
        processes = min(processes, max(len(tasks), 1))
        if count == -1:  # 'auto': the cores shared among the workers
            count = max(1, cores // processes)
        engine = ProcessPool(processes)
    else:
        if processes is not None:
            raise ValueError("processes: the cluster of client= decides its workers")
        engine = DaskCluster(client, run_task)
    tasks = [(*task, "auto" if count == -1 else count) for task in tasks]  # -1: on a cluster, each worker's cores
    kill_after = None if time_limit is None else math.ceil(time_limit) + GRACE
    finished = _finished(engine, tasks, items, kill_after, _bar(progress, len(tasks)))
    if stream:
        return finished
    results = [None] * len(tasks)
    for result in finished:
        results[result.index] = result
    return results


def _bar(progress, total):
    if progress is None:
        progress = sys.stderr is not None and sys.stderr.isatty()
    if not progress:
        return None
    from tqdm import tqdm
    return tqdm(total=total, unit="model", file=sys.stderr)


def _finished(engine, tasks, items, kill_after, bar):
    """Yields the ItemResult of every task as it finishes; after Ctrl-C, of
    those that had not, as interrupted."""
    done = set()
    try:
        with engine:
            for index, answer, attempts in engine.answers(tasks, kill_after):
                done.add(index)
                if answer["status"] == "time limit":
                    answer["message"] = f"stopped with its worker: no answer {kill_after:g} s after it started"
                if bar is not None:
                    bar.update()
                yield ItemResult(index, items[index], attempts=attempts, **answer)
    except KeyboardInterrupt:
        for index in range(len(tasks)):
            if index not in done:
                yield ItemResult(index, items[index], "interrupted", "stopped by Ctrl-C before it finished")
    finally:
        if bar is not None:
            bar.close()


