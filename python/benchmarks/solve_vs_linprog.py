"""kestrix.solve beside scipy.optimize.linprog (HiGHS) on the same sparse LPs.

    python3 solve_vs_linprog.py [n ...]      (default: 200 2000 20000)

Each LP is a covering problem, min c @ x subject to A @ x >= b, x >= 0, with
n variables and n / 2 rows of 5 nonzeros at random columns (coefficients in
[0.5, 2]), b in [5, 10] and costs in [1, 2]: bounded and feasible, built from
a fixed seed, and given as A_ub = -A, b_ub = -b. The matrix is a scipy.sparse
CSR matrix, as a user would hold it.

kestrix.solve's time is split into what it spends building the model
(checking the arguments and putting them in, column by column), lp_solve's
solve, and reading the answers back (x, the duals, the slacks); the
sensitivity ranges, computed when first read, are timed apart. Each figure
is the median of the rounds (fewer rounds for long solves).
"""

import statistics
import sys
import time

import numpy as np
import scipy.sparse as sp
from scipy.optimize import linprog

import kestrix
from kestrix import _model, _result, _solve


def sparse_lp(n, seed=1):
    rng = np.random.default_rng(seed)
    rows = n // 2
    A = sp.coo_matrix((rng.uniform(0.5, 2.0, 5 * rows), (np.repeat(np.arange(rows), 5),
                                                         rng.integers(0, n, 5 * rows))), shape=(rows, n))
    return rng.uniform(1, 2, n), -A.tocsr(), -rng.uniform(5, 10, rows)


class Timed:
    """Splits kestrix.solve's time by the commands it calls."""

    READING = {"get_variables", "get_objective", "get_constraints", "get_dual_solution",
               "get_statustext", "get_total_iter", "get_total_nodes", "get_Nrows", "get_status"}

    def __init__(self):
        self.solve = self.reading = 0.0
        self.call = _solve.call

    def __call__(self, name, *args, **kwargs):
        start = time.perf_counter()
        try:
            return self.call(name, *args, **kwargs)
        finally:
            spent = time.perf_counter() - start
            if name == "solve":
                self.solve += spent
            elif name in self.READING:
                self.reading += spent


def kestrix_round(c, A, b):
    timed = Timed()
    _solve.call = _model.call = _result.call = timed
    try:
        start = time.perf_counter()
        result = kestrix.solve(c, A_ub=A, b_ub=b)
        total = time.perf_counter() - start
    finally:
        _solve.call = _model.call = _result.call = timed.call
    start = time.perf_counter()
    result.rhs_ranges
    ranges = time.perf_counter() - start
    return result, dict(build=total - timed.solve - timed.reading, solve=timed.solve,
                        reading=timed.reading, total=total, ranges=ranges)


def main(sizes):
    print("| n | rows, nonzeros | kestrix.solve: build | lp_solve's solve | reading back | total | "
          "linprog (HiGHS) | total ratio | iterations kestrix / HiGHS | sensitivity ranges, when read |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    for n in sizes:
        c, A, b = sparse_lp(n)
        rounds = 5 if n <= 2000 else 1
        ours, theirs = [], []
        for _ in range(rounds):
            result, times = kestrix_round(c, A, b)
            ours.append(times)
            start = time.perf_counter()
            reference = linprog(c, A_ub=A, b_ub=b)
            theirs.append(time.perf_counter() - start)
            assert result.status == reference.status == 0
            assert abs(result.fun - reference.fun) <= 1e-7 * abs(reference.fun), (result.fun, reference.fun)
            result.model.close()
        median = {key: statistics.median(t[key] for t in ours) for key in ours[0]}
        scipy_time = statistics.median(theirs)
        print(f"| {n} | {A.shape[0]}, {A.nnz} | {ms(median['build'])} | {ms(median['solve'])} | {ms(median['reading'])} | "
              f"{ms(median['total'])} | {ms(scipy_time)} | {median['total'] / scipy_time:.2f}x | "
              f"{result.nit} / {reference.nit} | {ms(median['ranges'])} |", flush=True)


def ms(seconds):
    return f"{seconds * 1e3:,.1f} ms" if seconds < 10 else f"{seconds:,.1f} s"


if __name__ == "__main__":
    main([int(n) for n in sys.argv[1:]] or [200, 2000, 20000])
