"""kestrix as a PuLP solver: prob.solve(kestrix.pulp.KESTRIX()).

The problem goes to lp_solve in memory, through kestrix.solve, never through
a file, and its answers come back as PuLP's own solvers write them: the
status and solution status, varValue, dj for the variables, pi and slack for
the constraints. The solved kestrix.Model and the whole SolveResult stay on
the solver (solver.result), with what the file-based solvers cannot give:
sensitivity ranges, the model to change and solve again.
"""

import numpy as np
import pulp
from pulp import constants

from ._solve import solve

try:
    from scipy.sparse import csr_array
except ImportError:  # SciPy is optional: the rows then go in dense
    csr_array = None

# kestrix.solve's status (how the command table classes lp_solve's answer:
# 0 optimal, 1 stopped, 2 infeasible, 3 unbounded, 4 failed) -> PuLP's
# status and solution status. Stopped with an incumbent answers as CBC does
# at a time limit with a solution: "Optimal", integer-feasible.
_STATUS = {
    0: (constants.LpStatusOptimal, constants.LpSolutionOptimal),
    1: (constants.LpStatusNotSolved, constants.LpSolutionNoSolutionFound),
    2: (constants.LpStatusInfeasible, constants.LpSolutionInfeasible),
    3: (constants.LpStatusUnbounded, constants.LpSolutionUnbounded),
}
_STOPPED_WITH_INCUMBENT = (constants.LpStatusOptimal, constants.LpSolutionIntegerFeasible)
_FAILED = (constants.LpStatusUndefined, constants.LpSolutionNoSolutionFound)

_SENSES = {constants.LpConstraintLE: 1, constants.LpConstraintGE: -1, constants.LpConstraintEQ: 0}


class KESTRIX(pulp.LpSolver):
    """KESTRIX(mip=True, msg=True, timeLimit=None, gapRel=None, gapAbs=None,
    racers=None, options=None)

    lp_solve through the kestrix plug-in, in memory. msg=False keeps
    lp_solve quiet; timeLimit is seconds (lp_solve counts whole seconds);
    gapRel and gapAbs are lp_solve's relative and absolute MIP gaps;
    mip=False solves the linear relaxation; racers=N (or 'auto') races N
    copies of a MIP on threads, as kestrix.solve does; options are lp_solve settings by
    name, as kestrix.solve takes them ({'bb_floorfirst': 0, ...}). After a
    solve, solver.result is the kestrix.SolveResult, its model the
    kestrix.Model solved.
    """

    name = "KESTRIX"

    def __init__(self, mip=True, msg=True, timeLimit=None, gapRel=None, gapAbs=None, racers=None,
                 options=None, **kwargs):
        super().__init__(mip=mip, msg=msg, timeLimit=timeLimit, gapRel=gapRel, gapAbs=gapAbs, **kwargs)
        self.racers = racers
        self.options = dict(options or {})
        self.result = None

    def available(self):
        return True

    def copy(self):
        other = super().copy()
        other.timeLimit = self.timeLimit
        other.optionsDict = dict(self.optionsDict)
        other.options = dict(self.options)
        other.racers = self.racers
        return other

    def actualSolve(self, lp, **kwargs):
        variables = lp.variables()
        column = {id(v): j for j, v in enumerate(variables)}
        constraints = list(lp.constraints.values())
        res = solve(**self._arguments(lp, variables, column, constraints))
        self.result = lp.solverModel = res
        status, solution = self._status(res)
        lp.assignStatus(status, solution)
        if res.x is not None:
            for variable, value, dj in zip(variables, res.x, res.reduced_costs):
                variable.varValue = float(value)
                variable.dj = float(dj)
            for c, slack, pi in zip(constraints, self._by_row(res.slack, res.con, constraints),
                                    self._by_row(res.duals[:len(res.slack)], res.duals[len(res.slack):],
                                                 constraints)):
                c.slack, c.pi = float(slack), float(pi)
        for variable in variables:
            variable.isModified = False
        lp.resolveOK = True
        return status

    def _arguments(self, lp, variables, column, constraints):
        n = len(variables)
        c = np.zeros(max(n, 1))
        if lp.objective is not None:
            for v, coefficient in lp.objective.items():
                c[column[id(v)]] = coefficient
        # Each row once, as A_ub (<= rows, >= rows negated) or A_eq.
        ub, eq = _Block(), _Block()
        for constraint in constraints:
            sign = _SENSES[constraint.sense]
            block = eq if sign == 0 else ub
            block.add([column[id(v)] for v in constraint], list(constraint.values()), -constraint.constant,
                      sign or 1)
        if n == 0:  # PuLP allows a problem without variables; lp_solve needs a column
            bounds = [(0, 0)]
        else:
            bounds = [(v.lowBound, v.upBound) for v in variables]
        integer = [1 if self.mip and v.cat == constants.LpInteger else 0 for v in variables] or [0]
        options = dict(self.options)
        if self.msg:
            options.setdefault("verbose", 4)
        gaps = self.optionsDict
        if gaps.get("gapRel") is not None:
            options.setdefault("mip_gap", (0, gaps["gapRel"]))
        if gaps.get("gapAbs") is not None:
            options["mip_gap"] = (1, gaps["gapAbs"])
        sets = []
        if self.mip:
            for kind, group in ((1, lp.sos1), (2, lp.sos2)):
                for members in group.values():
                    sets.append((kind, [column[id(v)] for v in members],
                                 [float(w) for w in members.values()], len(sets) + 1))
        return dict(c=c, A_ub=ub.matrix(len(c)), b_ub=ub.rhs or None, A_eq=eq.matrix(len(c)),
                    b_eq=eq.rhs or None,
                    bounds=bounds, integrality=integer, sos=sets or None,
                    sense="max" if lp.sense == constants.LpMaximize else "min",
                    options=options or None, time_limit=self.timeLimit, racers=self.racers)

    @staticmethod
    def _status(res):
        if res.status == 1 and res.x is not None:
            return _STOPPED_WITH_INCUMBENT
        return _STATUS.get(res.status, _FAILED)

    @staticmethod
    def _by_row(ub_values, eq_values, constraints):
        # kestrix answers for A_ub's rows, then A_eq's, each d / d b of its own
        # row; a >= row went in negated, so its answer is the negative.
        ub_values, eq_values = iter(ub_values), iter(eq_values)
        for constraint in constraints:
            sign = _SENSES[constraint.sense]
            yield next(eq_values) if sign == 0 else sign * next(ub_values)


class _Block:
    """Constraint rows gathered as coordinates, with their right-hand sides."""

    def __init__(self):
        self.row_of, self.column_of, self.values, self.rhs = [], [], [], []

    def add(self, columns, values, rhs, sign):
        row = len(self.rhs)
        self.row_of += [row] * len(columns)
        self.column_of += columns
        self.values += [sign * float(v) for v in values]
        self.rhs.append(sign * float(rhs))

    def matrix(self, n):
        if not self.rhs:
            return None
        shape = (len(self.rhs), n)
        if csr_array is not None:
            return csr_array((self.values, (self.row_of, self.column_of)), shape=shape)
        dense = np.zeros(shape)
        np.add.at(dense, (self.row_of, self.column_of), self.values)
        return dense


# PuLP finds its solvers by name (pulp.getSolver("KESTRIX"), a solver saved
# with toDict and read back) in this list.
if KESTRIX not in pulp.apis._all_solvers:
    pulp.apis._all_solvers.append(KESTRIX)
