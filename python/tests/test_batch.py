"""kestrix.batch on the local pool and on a local Dask cluster: the same
answers as one solve at a time, a worker's death costing its item alone,
time limits, Ctrl-C, streaming and the progress bar."""

import os
import signal
import sys
import threading
import time
import types

import cloudpickle
import numpy as np
import psutil
import pytest

import hard_models
import kestrix
from kestrix import batch

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")

WORKERS = 4
# Dask's own deprecations under this Python.
pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")
# The functions of this module and of hard_models go to the workers whole,
# so that they need not import them (and pytest with them).
cloudpickle.register_pickle_by_value(sys.modules[__name__])
cloudpickle.register_pickle_by_value(hard_models)


@pytest.fixture(scope="module")
def client():
    """One cluster for the module (it takes seconds to start): 4 worker
    processes of one thread, a dead worker's task run once more. Its
    scheduler's web server takes a free local port: with no dashboard it
    still tries 8787 first and warns when another program holds it."""
    with dask.config.set({"distributed.scheduler.allowed-failures": 1, "distributed.logging.distributed": "error"}):
        cluster = distributed.LocalCluster(n_workers=WORKERS, threads_per_worker=1, processes=True,
                                           dashboard_address="127.0.0.1:0")
        with distributed.Client(cluster) as dask_client:
            yield dask_client
        cluster.close()


def generated(k):
    """Model k of the batch: a random covering or packing program, every
    third one with integer variables, every fifth one infeasible."""
    rng = np.random.default_rng(k)
    n, m = 4 + k % 7, 3 + k % 5
    A = rng.integers(0, 9, size=(m, n)).astype(float)
    A[rng.integers(0, m), :] += 1  # every column in some row: bounded
    arguments = dict(c=-rng.integers(1, 20, size=n).astype(float), A_ub=A, b_ub=rng.integers(20, 60, size=m))
    if k % 3 == 0:
        arguments["integrality"] = (np.arange(n) % 2).tolist()
    if k % 5 == 4:
        arguments.update(A_eq=[np.ones(n)], b_eq=[-1])
    return arguments


def build(k):
    return generated(k)


def build_model(k):
    """Model k as a kestrix.Model, unsolved."""
    arguments = generated(k)
    model = kestrix.Model(0, len(arguments["c"]))
    model.set_obj_fn(arguments["c"])
    for row, rh in zip(arguments["A_ub"], arguments["b_ub"]):
        model.add_constraint(row, "<=", rh)
    for row, rh in zip(arguments.get("A_eq", []), arguments.get("b_eq", [])):
        model.add_constraint(row, "=", rh)
    if "integrality" in arguments:
        model.set_int(arguments["integrality"])
    return model


def solved_model(k):
    with build_model(k) as model:
        model.solve()
        return model.result()


def dies_at_three(k):
    if k == 3:
        os.kill(os.getpid(), signal.SIGSEGV)
    return generated(k)


def sleeps(seconds, mark=None):
    """Model 1 after seconds, a file at mark made first."""
    if mark is not None:
        open(mark, "w").close()
    time.sleep(seconds)
    return generated(1)


def after(path):
    """Model 1 once path is there (at most 60 s)."""
    for _ in range(600):
        if os.path.exists(path):
            break
        time.sleep(0.1)
    return generated(1)


def market_split(_):
    """Four weighted sums of 40 binaries at half their totals: lp_solve
    searches it for many seconds."""
    m = kestrix.Model(0, 40)
    for row, rh in hard_models.market_split_rows():
        m.add_constraint(row, "=", rh)
    m.set_binary([1] * 40)
    return m


FORMATS = ("lp", "mps", "freemps")


def on(engine, request):
    """The arguments that run a batch on the pool or the cluster, whole again
    after a test that stopped some of its workers."""
    if engine == "pool":
        return dict(processes=WORKERS)
    client = request.getfixturevalue("client")
    client.wait_for_workers(WORKERS, timeout=30)
    return dict(client=client)


@pytest.fixture(scope="module")
def files(tmp_path_factory):
    """The 60 models as files, a third each as LP, fixed and free MPS, and
    their answers solved one by one in this process."""
    folder = tmp_path_factory.mktemp("models")
    paths, expected = [], []
    for k in range(60):
        kind = FORMATS[k % 3]
        path = folder / f"model{k}.{kind}"
        with kestrix.solve(**generated(k)).model as model:
            model.write(path, kind)
        paths.append(path)
        with kestrix.Model.read(path, kind) as model:
            model.solve()
            expected.append(model.result())
    return paths, expected


def assert_same(results, expected, items):
    assert [r.index for r in results] == list(range(len(expected)))
    assert [r.item for r in results] == items
    assert [r.status for r in results] == [batch.STATUSES[e.status] for e in expected]
    statuses = {r.status for r in results}
    assert statuses == {"optimal", "infeasible"}
    for r, e in zip(results, expected):
        assert (r.message, r.lp_status, r.objective, r.iterations, r.nodes, r.attempts) == \
            (e.message, e.lp_status, e.fun, e.nit, e.mip_node_count, 1)
        for got, want in ((r.x, e.x), (r.duals, e.duals)):
            if want is None:
                assert got is None
            else:
                np.testing.assert_array_equal(got, want)
        assert r.wall_time > 0


def format_of(path):
    return FORMATS[int(path.stem[5:]) % 3]


@pytest.mark.parametrize("engine", ["pool", "dask"])
def test_a_batch_of_files_answers_as_one_solve_at_a_time(engine, files, request):
    paths, expected = files
    texts = [batch.ModelText(p.read_bytes(), format_of(p)) for p in paths if format_of(p) != "lp"]
    lp_files = [p for p in paths if format_of(p) == "lp"]
    where = on(engine, request)
    # LP files by their suffix, MPS files as model text.
    items = lp_files + texts
    results = batch.solve_files(items, **where)
    order = [paths.index(p) for p in lp_files] + [k for k, p in enumerate(paths) if format_of(p) != "lp"]
    assert_same(results, [expected[k] for k in order], [os.fspath(p) for p in lp_files] + texts)
    assert len({r.worker for r in results}) == WORKERS
    if engine == "dask":
        assert {r.worker for r in results} == set(request.getfixturevalue("client").nthreads())


@pytest.mark.parametrize("engine", ["pool", "dask"])
def test_built_models_answer_as_one_solve_at_a_time(engine, request):
    where = on(engine, request)
    assert_same(batch.map_models(build, range(60), **where), [kestrix.solve(**generated(k)) for k in range(60)],
                list(range(60)))
    assert_same(batch.map_models(build_model, range(60), **where), [solved_model(k) for k in range(60)],
                list(range(60)))


@pytest.mark.parametrize("engine", ["pool", "dask"])
def test_a_worker_that_dies_costs_its_item_alone(engine, request):
    where = on(engine, request)
    results = batch.map_models(dies_at_three, range(12), **where)
    died = results[3]
    assert (died.status, died.x, died.objective, died.attempts) == ("worker died", None, None, 2)
    if engine == "pool":
        assert died.message == "the worker died (signal 11, SIGSEGV) on each of its 2 attempts"
    else:
        assert died.message == "the worker died on each of its 2 attempts"
    others = [r for r in results if r.index != 3]
    expected = [kestrix.solve(**generated(k)) for k in range(12) if k != 3]
    assert [r.status for r in others] == [batch.STATUSES[e.status] for e in expected]
    assert [r.objective for r in others] == [e.fun for e in expected]


def test_the_pool_s_worker_that_died_is_replaced_and_its_item_run_again(tmp_path):
    # The item dies on its first worker only: it answers from the second.
    marker = tmp_path / "died-once"

    def dies_once(k):
        if k == 1 and not marker.exists():
            marker.touch()
            os._exit(3)
        return generated(k)

    results = batch.map_models(dies_once, range(3), processes=2)
    assert [(r.status, r.attempts) for r in results] == [("optimal", 1), ("optimal", 2), ("optimal", 1)]
    assert results[1].objective == kestrix.solve(**generated(1)).fun


def worker_processes():
    return [p for p in psutil.Process().children(recursive=True) if "kestrix._worker" in " ".join(p.cmdline())]


def test_the_pool_stops_an_item_at_its_time_limit():
    # lp_solve's timeout stops the search at 1 s; the sleeper has its worker
    # stopped 2 s after it.
    results = batch.map_models(lambda f: f[0](f[1]), [(market_split, 0), (sleeps, 60), (build, 2)],
                               time_limit=1, processes=3)
    assert [r.status for r in results] == ["limit", "time limit", "optimal"]
    assert (results[0].lp_status, results[0].message, results[0].x) == (7, "Termination due to timeout", None)
    assert results[1].message == "stopped with its worker: no answer 3 s after it started"
    assert results[1].x is None
    assert worker_processes() == []


def nothing_processing(client):
    """Whether the scheduler soon has no task on any worker (cancelling is
    a message away)."""
    for _ in range(100):
        if all(not keys for keys in client.processing().values()):
            return True
        time.sleep(0.1)
    return False


def test_dask_stops_an_item_at_its_time_limit(client):
    client.wait_for_workers(WORKERS, timeout=30)
    results = batch.map_models(sleeps, [60, 0], time_limit=1, client=client)
    assert [r.status for r in results] == ["time limit", "optimal"]
    assert results[0].message == "stopped with its worker: no answer 3 s after it started"
    assert nothing_processing(client)
    client.wait_for_workers(WORKERS, timeout=30)


def interrupt_when(*paths):
    """Ctrl-C once every path is there (at most 60 s)."""
    def wait_and_interrupt():
        for _ in range(600):
            if all(os.path.exists(p) for p in paths):
                break
            time.sleep(0.05)
        os.kill(os.getpid(), signal.SIGINT)
    timer = threading.Thread(target=wait_and_interrupt)
    timer.start()
    return timer


def test_ctrl_c_stops_the_pool_and_returns_what_finished(tmp_path):
    # The two long items start once the two short ones have answered.
    marks = [tmp_path / "2", tmp_path / "3"]
    timer = interrupt_when(*marks)
    results = batch.map_models(lambda p: sleeps(*p), [(0,), (0,), (60, marks[0]), (60, marks[1])], processes=2)
    timer.join()
    assert [(r.index, r.status) for r in results] == [(0, "optimal"), (1, "optimal"), (2, "interrupted"),
                                                      (3, "interrupted")]
    assert results[2].message == "stopped by Ctrl-C before it finished"
    assert worker_processes() == []


def test_ctrl_c_stops_dask_s_tasks_and_returns_what_finished(client, tmp_path):
    # The last item goes to the worker once the first has answered.
    client.wait_for_workers(WORKERS, timeout=30)
    last = tmp_path / "last"
    timer = interrupt_when(last)
    results = batch.map_models(lambda p: sleeps(*p), [(0,)] + [(60,)] * (WORKERS - 1) + [(60, last)],
                               client=client)
    timer.join()
    assert [r.status for r in results] == ["optimal"] + ["interrupted"] * WORKERS
    assert nothing_processing(client)
    client.wait_for_workers(WORKERS, timeout=30)


def test_ctrl_c_that_reached_dask_s_workers_too_returns_what_finished(tmp_path):
    # A terminal's Ctrl-C reaches every process of its group: the workers of
    # a LocalCluster the script started are gone, before the scheduler knows,
    # when the batch stops them.
    with dask.config.set({"distributed.logging.distributed": "critical"}):
        cluster = distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                                           dashboard_address="127.0.0.1:0")
        with cluster, distributed.Client(cluster) as client:
            workers = [psutil.Process(pid) for pid in client.run(os.getpid).values()]
            last = tmp_path / "last"

            def ctrl_c_everywhere():
                while not last.exists():
                    time.sleep(0.05)
                for worker in workers:
                    worker.kill()
                os.kill(os.getpid(), signal.SIGINT)

            timer = threading.Thread(target=ctrl_c_everywhere)
            timer.start()
            results = batch.map_models(lambda p: sleeps(*p), [(0,), (60,), (60, last)], client=client)
            timer.join()
    assert [r.status for r in results] == ["optimal", "interrupted", "interrupted"]


def test_results_stream_as_they_finish(tmp_path):
    # Item 0 answers once the caller has item 1's answer in hand.
    seen = tmp_path / "seen"
    order = []
    for result in batch.map_models(lambda p: after(seen) if p else generated(2), [1, 0], processes=2,
                                   stream=True):
        order.append(result.index)
        seen.touch()
    assert order == [1, 0]


# The SOS section on which lp_solve's own MPS reader crashes; the plug-in refuses it.
SOS_CRASH = "/usr/share/coin/Data/Sample/spec_sections.mps"


def test_errors_of_an_item_are_its_own(tmp_path):
    (tmp_path / "bad.lp").write_text("max: 3x + ;\n")
    bad = batch.ModelText(b"max: 3x;\nc1: x <= ;\n", "lp")
    results = batch.solve_files([tmp_path / "bad.lp", bad, tmp_path / "missing.lp", tmp_path / "model.txt",
                                 SOS_CRASH], processes=2)
    assert [(r.status, r.message, r.attempts) for r in results] == [
        ("error", f"KestrixError: {tmp_path / 'bad.lp'}: read_LP can't read file. syntax error on line 1", 1),
        ("error", "KestrixError: read_LP can't read file. syntax error on line 2", 1),
        ("error", f"FileNotFoundError: [Errno 2] No such file or directory: {str(tmp_path / 'missing.lp')!r}", 1),
        ("error", f"ValueError: format: cannot tell the format of {os.fspath(tmp_path / 'model.txt')!r} "
                  "from its suffix; give format='lp', 'mps' or 'freemps'", 1),
        ("error", f"KestrixError: {SOS_CRASH}: read_MPS can't read file.", 1),
    ]
    results = batch.map_models(lambda k: [1, 2] if k else 1 / k, [0, 1], processes=1)
    assert [(r.status, r.message) for r in results] == [
        ("error", "ZeroDivisionError: division by zero"),
        ("error", "TypeError: build returned a list: a kestrix.Model, a dict of kestrix.solve's arguments "
                  "or a tuple of them is needed")]
    # A function the workers cannot import: it goes by its module's name.
    module = types.ModuleType("only_here")
    exec("def build(k):\n    return {'c': [1]}\n", module.__dict__)
    sys.modules["only_here"] = module
    try:
        results = batch.map_models(module.build, [0], processes=1)
    finally:
        del sys.modules["only_here"]
    assert [(r.status, r.message) for r in results] == [("error", "ModuleNotFoundError: No module named 'only_here'")]


def leaves(k):
    """Model k, or for 0 and 1 the exits of a build function that are no Exception."""
    if k == 0:
        sys.exit(3)
    if k == 1:
        raise KeyboardInterrupt
    return generated(k)


@pytest.mark.parametrize("engine", ["pool", "dask"])
def test_a_build_that_exits_is_reported_as_what_it_did(engine, request):
    results = batch.map_models(leaves, range(3), **on(engine, request))
    assert [(r.status, r.message, r.attempts) for r in results] == [
        ("error", "SystemExit: 3", 1), ("error", "KeyboardInterrupt", 1),
        ("optimal", kestrix.solve(**generated(2)).message, 1)]


def test_options_reach_every_model(tmp_path):
    # With lp_solve's infinity at 10, the bound x <= 30 is no bound.
    (tmp_path / "m.lp").write_text("max: x;\nc1: x <= 30;\n")
    built = lambda _: dict(c=[-1], A_ub=[[1]], b_ub=[30])
    for options, status in ((None, "optimal"), ({"infinite": 10}, "infeasible")):
        from_file = batch.solve_files([tmp_path / "m.lp"], options=options, processes=1)[0]
        from_build = batch.map_models(built, [0], options=options, processes=1)[0]
        assert (from_file.status, from_build.status) == (status, status)
    with pytest.raises(ValueError, match="^options: 'nonsense' is not an lp_solve setting"):
        batch.solve_files([], options={"nonsense": 1})


def test_racers_reach_every_model_and_share_the_cores(tmp_path, monkeypatch):
    # A knapsack: the best load is the first two items, 23.
    (tmp_path / "k.lp").write_text("max: 10a + 13b + 7c + 8d;\nc1: 3a + 4b + 2c + 3d <= 7;\n"
                                   "a <= 1; b <= 1; c <= 1; d <= 1;\nint a, b, c, d;\n")
    built = lambda _: dict(c=[-10, -13, -7, -8], A_ub=[[3, 4, 2, 3]], b_ub=[7], bounds=(0, 1), integrality=1)
    for racers in (2, "auto"):
        from_file = batch.solve_files([tmp_path / "k.lp"] * 3, racers=racers)
        from_build = batch.map_models(built, range(3), racers=racers, processes=2)
        assert [(r.status, r.objective) for r in from_file] == [("optimal", 23)] * 3
        assert [(r.status, r.objective) for r in from_build] == [("optimal", -23)] * 3
    # On 8 cores: workers x racers within them unless processes= says otherwise.
    class Sized(Exception):
        pass

    def pool(size):
        raise Sized(size)

    monkeypatch.setattr(batch, "ProcessPool", pool)
    monkeypatch.setattr(os, "sched_getaffinity", lambda pid: set(range(8)))
    for racers, processes, size in ((4, None, 2), (3, None, 2), (None, None, 8), (4, 5, 5), ("auto", None, 8)):
        with pytest.raises(Sized) as sized:
            batch.solve_files(["x.lp"] * 10, racers=racers, processes=processes)
        assert sized.value.args == (size,)


@pytest.mark.parametrize("call, message", [
    (lambda: batch.solve_files("a.lp"), "paths: a list of items, not one str"),
    (lambda: batch.solve_files([], processes=0), "processes: a number of processes from 1, not 0"),
    (lambda: batch.solve_files([], time_limit=0), "time_limit: a number of seconds above 0, not 0"),
    (lambda: batch.solve_files([], time_limit=float("inf")), "time_limit: a finite number of seconds, not inf"),
    (lambda: batch.map_models(None, []), "build: a function of one parameter set, not NoneType"),
    (lambda: batch.solve_files([], racers=-1), "racers: 'auto' or a number of racers from 0, not -1"),
    (lambda: batch.ModelText(b"", "xli"), "format: 'lp', 'mps' or 'freemps', not 'xli'"),
])
def test_bad_arguments_are_refused_before_any_work(call, message):
    with pytest.raises((TypeError, ValueError)) as raised:
        call()
    assert str(raised.value) == message


def test_the_progress_bar_counts_the_models(capsys):
    batch.map_models(build, range(3), processes=1, progress=True)
    assert "3/3" in capsys.readouterr().err
    batch.map_models(build, range(3), processes=1)
    assert capsys.readouterr().err == ""


def test_model_text_is_what_lp_solve_writes(tmp_path):
    with build_model(1) as model:
        text = batch.model_text(model, "freemps")
        model.write(tmp_path / "m.mps", "freemps")
    assert text.format == "freemps"
    assert text.data == (tmp_path / "m.mps").read_bytes()
