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
import selectors
import signal
import socket
import subprocess
import sys
import tempfile
import time
import uuid
from multiprocessing.connection import Connection

from ._model import Model
from ._result import result_of
from ._solve import _options, solve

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
    """The ModelText of model, written by lp_solve (write_lp, write_freemps
    or write_mps)."""
    with tempfile.TemporaryDirectory(prefix="kestrix-") as folder:
        path = os.path.join(folder, "model")
        model.write(path, format)
        with open(path, "rb") as file:
            return ModelText(file.read(), format)


def solve_files(paths, *, format=None, options=None, time_limit=None, client=None, processes=None,
                progress=None, stream=False):
    """solve_files(paths, *, format=None, options=None, time_limit=None,
                client=None, processes=None, progress=None, stream=False)

    Reads and solves every model file of paths (a path, or a ModelText) and
    returns their ItemResults in the order of paths.

    format      'lp', 'mps' (fixed MPS) or 'freemps' for every file; without
                it each file's suffix chooses (.lp, .mps)
    options     lp_solve settings for every model, as kestrix.solve takes them
                ({'epsint': 1e-9, 'presolve': kestrix.PRESOLVE_ROWS, ...})
    time_limit  seconds for each item: lp_solve's timeout (rounded up to whole
                seconds) stops its solve; an item that has not answered 2 s
                after it has its worker stopped ('time limit')
    client      a dask.distributed.Client: the items run on its cluster
    processes   without a client, the size of the local pool (default: the
                processes this one may run on at once)
    progress    a progress bar on standard error (tqdm); by default when
                standard error is a terminal
    stream      an iterator of the ItemResults as they finish, in place of
                the list
    """
    items = [path if isinstance(path, ModelText) else os.fspath(path) for path in _listed(paths, "paths")]
    settings = _settings(options, time_limit)
    tasks = [("file", item, format, settings) for item in items]
    return _run(tasks, items, time_limit, client, processes, progress, stream)


def map_models(build, params, *, options=None, time_limit=None, client=None, processes=None,
               progress=None, stream=False):
    """map_models(build, params, *, options=None, time_limit=None,
               client=None, processes=None, progress=None, stream=False)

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
    return _run(tasks, items, time_limit, client, processes, progress, stream)


def _listed(values, name):
    if isinstance(values, (str, bytes, os.PathLike)):
        raise TypeError(f"{name}: a list of items, not one {type(values).__name__}")
    return list(values)


def _settings(options, time_limit):
    settings = _options(options)
    if time_limit is not None:
        if isinstance(time_limit, bool) or not isinstance(time_limit, (int, float)) or not time_limit > 0:
            raise ValueError(f"time_limit: a number of seconds above 0, not {time_limit!r}")
        settings.append(("timeout", (math.ceil(time_limit),)))
    return settings


# ---- in the worker

def run_task(task):
    """Runs one task in this process: the answer's fields, as a dict."""
    kind, payload, format, settings = task
    start = time.perf_counter()
    try:
        if kind == "file":
            answer = _solve_file(payload, format, settings)
        else:
            build, parameters = payload
            answer = _solve_built(build(parameters), settings)
    except Exception as error:  # the item's own fault: a file, or the caller's build function
        answer = dict(status="error", message=f"{type(error).__name__}: {error}")
    answer["wall_time"] = time.perf_counter() - start
    answer["worker"] = worker_name()
    return answer


def _solve_file(item, format, settings):
    if isinstance(item, ModelText):
        with tempfile.TemporaryDirectory(prefix="kestrix-") as folder:
            path = os.path.join(folder, "model")
            with open(path, "wb") as file:
                file.write(item.data)
            model = Model.read(path, item.format)
    else:
        model = Model.read(item, format)
    return _solve_model(model, settings)


def _solve_built(built, settings):
    if isinstance(built, Model):
        return _solve_model(built, settings)
    if isinstance(built, dict):
        return _answer(solve(**_with_settings(dict(built), settings)))
    if isinstance(built, tuple):
        return _answer(solve(*built, **_with_settings({}, settings)))
    raise TypeError(f"build returned a {type(built).__name__}: a kestrix.Model, a dict of kestrix.solve's "
                    "arguments or a tuple of them is needed")


def _with_settings(arguments, settings):
    options = dict(arguments.get("options") or {})
    for name, values in settings:
        options[name] = values
    if options:
        arguments["options"] = options
    return arguments


def _solve_model(model, settings):
    with model:
        for name, values in settings:
            model.call("set_" + name, *values)
        return _answer(result_of(model, model.solve()))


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

def _run(tasks, items, time_limit, client, processes, progress, stream):
    if client is None:
        if processes is None:
            processes = len(os.sched_getaffinity(0))
        if isinstance(processes, bool) or not isinstance(processes, int) or processes < 1:
            raise ValueError(f"processes: a number of processes from 1, not {processes!r}")
        engine = _Pool(min(processes, max(len(tasks), 1)))
    else:
        if processes is not None:
            raise ValueError("processes: the cluster of client= decides its workers")
        engine = _Dask(client)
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


def _time_limit_answer(kill_after, worker=None):
    return dict(status="time limit", worker=worker,
                message=f"stopped with its worker: no answer {kill_after:g} s after it started")


def _died_answer(worker):
    return dict(status="worker died", worker=worker.name,
                message=f"the worker died ({worker.how_it_ended()}) on each of its 2 attempts")


class _Pool:
    """A local pool of worker processes (python -m kestrix._worker), one
    task each at a time. A worker that dies is replaced, and its task given
    once more to the new one."""

    def __init__(self, size):
        self.size = size
        self.workers = []

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        for worker in self.workers:
            worker.stop()
        self.workers = []

    def answers(self, tasks, kill_after):
        waiting = list(range(len(tasks)))[::-1]  # popped from the end: in order
        attempts = [0] * len(tasks)
        selector = selectors.DefaultSelector()
        try:
            for _ in range(min(self.size, len(tasks))):
                self.workers.append(_Worker())
            idle = list(self.workers)
            while waiting or len(idle) < len(self.workers):
                while waiting and idle:
                    worker, index = idle.pop(), waiting.pop()
                    attempts[index] += 1
                    worker.start(index, tasks[index])
                    selector.register(worker.answers.fileno(), selectors.EVENT_READ, worker)
                now = time.monotonic()
                deadlines = [w.started + kill_after for w in self.workers if w.index is not None] \
                    if kill_after is not None else []
                timeout = max(0.0, min(deadlines) - now) if deadlines else None
                for key, _ in selector.select(timeout):
                    worker = key.data
                    selector.unregister(key.fd)
                    index = worker.index
                    answer = worker.answer()
                    if answer is not None:
                        idle.append(worker)
                        yield index, answer, attempts[index]
                        continue
                    fresh = self._replace(worker)
                    if attempts[index] < 2:
                        waiting.append(index)  # next, on the fresh worker
                        idle.append(fresh)
                    else:
                        idle.append(fresh)
                        yield index, _died_answer(worker), attempts[index]
                if kill_after is not None:
                    now = time.monotonic()
                    for worker in [w for w in self.workers if w.index is not None
                                   and now >= w.started + kill_after]:
                        selector.unregister(worker.answers.fileno())
                        index = worker.index
                        idle.append(self._replace(worker))
                        yield index, _time_limit_answer(kill_after, worker.name), attempts[index]
        finally:
            selector.close()

    def _replace(self, worker):
        worker.stop()
        fresh = _Worker()
        self.workers[self.workers.index(worker)] = fresh
        return fresh


class _Worker:
    """One worker process and the task it runs (index None when idle)."""

    def __init__(self):
        environment = dict(os.environ)
        environment["PYTHONPATH"] = os.pathsep.join(p for p in sys.path if p)
        self.process = subprocess.Popen([sys.executable, "-m", "kestrix._worker"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=environment, start_new_session=True)
        self.tasks = Connection(os.dup(self.process.stdin.fileno()), readable=False)
        self.answers = Connection(os.dup(self.process.stdout.fileno()), writable=False)
        self.process.stdin.close()
        self.process.stdout.close()
        self.name = f"{socket.gethostname()}:{self.process.pid}"
        self.index = None
        self.started = None

    def start(self, index, task):
        import cloudpickle
        self.index, self.started = index, time.monotonic()
        try:
            self.tasks.send_bytes(cloudpickle.dumps(task))
        except (BrokenPipeError, ConnectionResetError):
            pass  # it died before: its answer reads as the end of its output

    def answer(self):
        """The answer of its task, or None when the worker died first."""
        import cloudpickle
        try:
            answer = cloudpickle.loads(self.answers.recv_bytes())
        except (EOFError, OSError):
            return None
        self.index = None
        return answer

    def how_it_ended(self):
        code = self.process.wait()
        if code < 0:
            return f"signal {-code}, {signal.Signals(-code).name}"
        return f"exit status {code}"

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.tasks.close()
        self.answers.close()


class _Dask:
    """The items as tasks of a Dask cluster, no more at once than its
    threads. A worker that dies is the scheduler's to replace (its nanny
    restarts it) and the task is run again as many times as the scheduler's
    distributed.scheduler.allowed-failures allows; an item past its time
    limit, or running at Ctrl-C, has its task cancelled and its worker
    process stopped."""

    def __init__(self, client):
        self.client = client
        self.running = {}

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        if self.running:
            self._stop(list(self.running))

    def answers(self, tasks, kill_after):
        from distributed import wait
        from distributed.scheduler import KilledWorker
        batch = uuid.uuid4().hex
        waiting = list(range(len(tasks)))[::-1]
        slots = max(sum(self.client.nthreads().values()), 1)
        while waiting or self.running:
            while waiting and len(self.running) < slots:
                index = waiting.pop()
                future = self.client.submit(run_task, tasks[index], key=f"kestrix-batch-{batch}-{index}",
                                            pure=False)
                self.running[future] = (index, time.monotonic())
            timeout = None
            if kill_after is not None:
                timeout = max(0.0, min(started for _, started in self.running.values()) + kill_after
                              - time.monotonic())
            try:
                finished = wait(list(self.running), timeout=timeout, return_when="FIRST_COMPLETED").done
            except TimeoutError:
                finished = ()
            for future in finished:
                index, _ = self.running.pop(future)
                try:
                    answer = future.result()  # made again if its worker died since it finished
                except KilledWorker as error:
                    tries = error.allowed_failures + 1
                    yield index, dict(status="worker died",
                                      message=f"the worker died on each of its {tries} attempts"), tries
                except Exception as error:  # what the cluster could not do with it (pickling, say)
                    yield index, dict(status="error", message=f"{type(error).__name__}: {error}"), 1
                else:
                    yield index, answer, 1
            if kill_after is not None:
                now = time.monotonic()
                late = [f for f, (_, started) in self.running.items() if now >= started + kill_after]
                if late:
                    indices = [self.running[f][0] for f in late]
                    self._stop(late)
                    for index in indices:
                        yield index, _time_limit_answer(kill_after), 1

    def _stop(self, futures):
        # Cancelled first, so that the scheduler does not run them again
        # when their workers die.
        keys = {f.key for f in futures}
        processing = self.client.processing()
        self.client.cancel(futures, force=True)
        for future in futures:
            self.running.pop(future, None)
        workers = [address for address, running in processing.items() if keys.intersection(running)]
        if workers:
            self.client.run(_end_worker_process, workers=workers, wait=False)


async def _end_worker_process():
    # Run on a Dask worker's event loop, beside the task thread it ends.
    os._exit(1)
