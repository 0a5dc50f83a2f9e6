"""PuLP + KESTRIX beside PuLP + COIN_CMD and PuLP + GLPK_CMD on the same LPs.

    python3 pulp_solvers.py [n ...]      (default: 200 2000 5000)

Each LP is the covering problem of solve_vs_linprog.py, modelled with PuLP:
min c @ x subject to A @ x >= b, x >= 0, n variables and n / 2 rows of 5
nonzeros. For each solver, prob.solve's time is split into the model's way
in (KESTRIX: PuLP's model walked into arrays, then lp_solve's model built by
kestrix.solve; the file solvers: the model file written) and the rest (the
solve and the answers read back). Beside KESTRIX's way in stands what the
same walk costs PuLP itself (getCplexStyleArrays, the arrays PuLP's in-memory
solvers take) and kestrix.solve's build from arrays alone. Medians of 3 runs.
"""

import statistics
import sys
import time

import numpy as np
import pulp

from kestrix import _solve
from kestrix.pulp import KESTRIX

ROUNDS = 3


def covering_problem(n, seed=1):
    rng = np.random.default_rng(seed)
    x = [pulp.LpVariable(f"x{j}", 0) for j in range(n)]
    prob = pulp.LpProblem("covering", pulp.LpMinimize)
    prob += pulp.lpSum(float(c) * v for c, v in zip(rng.uniform(1, 2, n), x))
    for i in range(n // 2):
        columns = rng.integers(0, n, 5)
        values = rng.uniform(0.5, 2.0, 5)
        prob += pulp.lpSum(float(a) * x[j] for a, j in zip(values, columns)) >= float(rng.uniform(5, 10)), f"r{i}"
    return prob


class Clock:
    """Seconds spent inside one function while prob.solve runs."""

    def __init__(self, owner, name):
        self.owner, self.name, self.seconds = owner, name, 0.0
        self.original = getattr(owner, name)

    def __enter__(self):
        def timed(*args, **kwargs):
            start = time.perf_counter()
            try:
                return self.original(*args, **kwargs)
            finally:
                self.seconds += time.perf_counter() - start
        setattr(self.owner, self.name, timed)
        return self

    def __exit__(self, *exc):
        setattr(self.owner, self.name, self.original)


def kestrix_build_only(prob):
    # kestrix.solve's model build from arrays, its solve left out.
    arguments = KESTRIX(msg=False)._arguments(prob, prob.variables(), {id(v): j for j, v in
                                                                        enumerate(prob.variables())},
                                              list(prob.constraints.values()))
    with Clock(_solve.Model, "solve") as solve_clock:
        start = time.perf_counter()
        _solve.solve(**arguments)
        total = time.perf_counter() - start
    return total - solve_clock.seconds


def timed_solve(prob, solver, way_in):
    owner, name = way_in
    with Clock(owner, name) as clock:
        start = time.perf_counter()
        status = prob.solve(solver)
        total = time.perf_counter() - start
    assert status == pulp.LpStatusOptimal, pulp.LpStatus[status]
    return clock.seconds, total - clock.seconds, pulp.value(prob.objective)


def kestrix_way_in(prob):
    # The walk into arrays plus kestrix.solve's build: KESTRIX's time outside lp_solve's solve.
    with Clock(_solve.Model, "solve") as solve_clock:
        start = time.perf_counter()
        prob.solve(KESTRIX(msg=False))
        total = time.perf_counter() - start
    return total - solve_clock.seconds, solve_clock.seconds, pulp.value(prob.objective)


def median(runs):
    return [statistics.median(values) for values in zip(*runs)]


def main(sizes):
    print(f"{'n':>6} {'nonzeros':>9} | {'solver':8} {'way in s':>9} {'rest s':>8} {'total s':>8} | objective")
    for n in sizes:
        prob = covering_problem(n)
        nonzeros = 5 * (n // 2)
        rows = {
            "KESTRIX": median(kestrix_way_in(prob) for _ in range(ROUNDS)),
            "COIN_CMD": median(timed_solve(prob, pulp.COIN_CMD(msg=False), (pulp.LpProblem, "writeMPS"))
                               for _ in range(ROUNDS)),
            "GLPK_CMD": median(timed_solve(prob, pulp.GLPK_CMD(msg=False), (pulp.LpProblem, "writeLP"))
                               for _ in range(ROUNDS)),
        }
        for name, (way_in, rest, objective) in rows.items():
            print(f"{n:>6} {nonzeros:>9} | {name:8} {way_in:9.4f} {rest:8.4f} {way_in + rest:8.4f} | {objective:.6f}")
        walk = statistics.median(
            _time(lambda: pulp.LpSolver().getCplexStyleArrays(prob)) for _ in range(ROUNDS))
        build = statistics.median(kestrix_build_only(prob) for _ in range(ROUNDS))
        print(f"{'':>6} {'':>9} | PuLP's own walk (getCplexStyleArrays) {walk:.4f} s + kestrix.solve's build "
              f"{build:.4f} s = {walk + build:.4f} s beside KESTRIX's way in {rows['KESTRIX'][0]:.4f} s")


def _time(function):
    start = time.perf_counter()
    function()
    return time.perf_counter() - start


if __name__ == "__main__":
    main([int(n) for n in sys.argv[1:]] or [200, 2000, 5000])
