"""Throughput of kestrix.batch: 200 LPs of about 0.1 s each, solved by
1, 2, 4 and 8 workers of the local pool and of a local Dask cluster, beside
the same models solved one after another in this process.

Each figure is the median of ROUNDS rounds, the rounds interleaved over the
worker counts so that a busy machine slows them alike; a batch's time
includes starting its workers (the pool's; a Dask cluster is started before
its batch and closed after it, so that only one runs at a time) and every
model's build in its worker. Speedup is against one worker of the same
engine.
"""

import os
import statistics
import sys
import time

import numpy as np

import kestrix
from kestrix import batch

MODELS = 200
WORKERS = (1, 2, 4, 8)
ROUNDS = int(os.environ.get("ROUNDS", 3))


def lp(k):
    """LP k: 320 bounded variables, 220 dense rows; lp_solve takes about 0.1 s."""
    rng = np.random.default_rng(k)
    return dict(c=rng.uniform(-10, 5, size=320), A_ub=rng.uniform(-5, 10, size=(220, 320)),
                b_ub=rng.uniform(50, 100, size=220), bounds=(0, 10))


def serial():
    return [kestrix.solve(**lp(k)).fun for k in range(MODELS)]


def timed(run):
    start = time.perf_counter()
    answers = run()
    return time.perf_counter() - start, answers


def main():
    from distributed import Client, LocalCluster

    times = {("serial", 1): []}
    times.update({(engine, n): [] for engine in ("pool", "dask") for n in WORKERS})
    expected = None
    for _ in range(ROUNDS):
        seconds, expected = timed(serial)
        times["serial", 1].append(seconds)
        for n in WORKERS:
            seconds, results = timed(lambda: batch.map_models(lp, range(MODELS), processes=n))
            assert [r.objective for r in results] == expected
            times["pool", n].append(seconds)
            with LocalCluster(n_workers=n, threads_per_worker=1, processes=True, dashboard_address="127.0.0.1:0") as cluster, \
                    Client(cluster) as client:
                seconds, results = timed(lambda: batch.map_models(lp, range(MODELS), client=client))
            assert [r.objective for r in results] == expected
            times["dask", n].append(seconds)

    median = {key: statistics.median(values) for key, values in times.items()}
    print(f"{MODELS} LPs of 320 columns x 220 rows, median of {ROUNDS} rounds, {os.cpu_count()} cores")
    print(f"one process, one model after another: {median['serial', 1]:.2f} s, "
          f"{MODELS / median['serial', 1]:.1f} models/s")
    print("| engine | workers | time | models/s | speedup vs 1 worker | per worker | vs serial |")
    print("|---|---|---|---|---|---|---|")
    for engine in ("pool", "dask"):
        for n in WORKERS:
            t = median[engine, n]
            speedup = median[engine, 1] / t
            print(f"| {engine} | {n} | {t:.2f} s | {MODELS / t:.1f} | {speedup:.2f}x | {speedup / n:.2f} "
                  f"| {median['serial', 1] / t:.2f}x |")
    sys.stdout.flush()


if __name__ == "__main__":
    main()
