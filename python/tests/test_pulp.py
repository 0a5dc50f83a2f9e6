"""kestrix as a PuLP solver: PuLP's own solver suite, and the answers beside
those of PuLP's CBC and GLPK solvers on the same problems."""

import pulp
import pytest
from pulp import LpMaximize, LpMinimize, LpProblem, LpVariable, constants, lpSum
from pulp.tests.test_pulp import BaseSolverTest

import kestrix
from kestrix.pulp import KESTRIX

from hard_models import market_split_rows


# PuLP's own test of LpVariable.dicts calls it with a name PuLP deprecates.
@pytest.mark.filterwarnings("ignore:'indexs' is deprecated:DeprecationWarning")
class TestPuLPSuite(BaseSolverTest.PuLPTest):
    """PuLP's tests of a solver, every one of them, on KESTRIX."""
    solveInst = KESTRIX


def lp_min():
    prob = LpProblem("lp_min", LpMinimize)
    x, y, z = LpVariable("x", 0, 4), LpVariable("y", -1, 1), LpVariable("z", 0)
    w = LpVariable("w", 0)
    prob += x + 4 * y + 9 * z
    prob += x + y <= 5, "c1"
    prob += x + z >= 10, "c2"
    prob += -y + z == 7, "c3"
    prob += w >= 0, "c4"
    return prob


def lp_max():
    prob = LpProblem("lp_max", LpMaximize)
    x, y = LpVariable("x", 0), LpVariable("y", 0)
    prob += 3 * x + 5 * y
    prob += x <= 4, "cap_x"
    prob += 2 * y <= 12, "cap_y"
    prob += 3 * x + 2 * y <= 18, "mix"
    prob += x + y >= 1, "least"
    return prob


def lp_bounds():
    # Columns bounded above only, free, fixed and in no constraint.
    prob = LpProblem("lp_bounds", LpMinimize)
    up, free, fixed = LpVariable("up", None, 4), LpVariable("free"), LpVariable("fixed", 2, 2)
    alone = LpVariable("alone", -1, 3)
    prob += -up + free + 2 * fixed - 2 * alone
    prob += up + free >= 3, "r1"
    prob += free - fixed <= 10, "r2"
    return prob


def mip():
    prob = LpProblem("mip", LpMaximize)
    x, y, z = (LpVariable(n, 0, cat="Integer") for n in "xyz")
    prob += 3 * x + 2 * y + 4 * z
    prob += x + y + 2 * z <= 4, "r1"
    prob += 2 * x + 3 * z <= 5, "r2"
    prob += 2 * x + y + 3 * z <= 7, "r3"
    return prob


def infeasible():
    prob = LpProblem("infeasible", LpMinimize)
    x = LpVariable("x", 0, 4)
    prob += x
    prob += x >= 5, "c"
    return prob


def unbounded():
    prob = LpProblem("unbounded", LpMaximize)
    x, y = LpVariable("x", 0), LpVariable("y", 0)
    prob += x + y
    prob += x - y <= 1, "c"
    return prob


def infeasible_mip():
    prob = LpProblem("infeasible_mip", LpMinimize)
    x = LpVariable("x", 0, 10, cat="Integer")
    prob += x
    prob += 2 * x == 3, "c"
    return prob


# Problems whose duals and reduced costs are unique, so any solver must agree on them.
UNIQUE_DUALS = (lp_max, lp_bounds)


@pytest.mark.parametrize("build", [lp_min, lp_max, lp_bounds, mip, infeasible, unbounded, infeasible_mip],
                         ids=lambda build: build.__name__)
def test_the_answers_are_those_of_cbc(build):
    ours, theirs = build(), build()
    ours.solve(KESTRIX(msg=False))
    theirs.solve(pulp.COIN_CMD(msg=False))
    assert pulp.LpStatus[ours.status] == pulp.LpStatus[theirs.status]
    if ours.status != constants.LpStatusOptimal:
        return
    assert ours.sol_status == theirs.sol_status
    assert pulp.value(ours.objective) == pytest.approx(pulp.value(theirs.objective), abs=1e-9)
    for mine, peers in zip(ours.variables(), theirs.variables()):
        assert (mine.name, mine.varValue) == (peers.name, pytest.approx(peers.varValue, abs=1e-9))
    for name, constraint in ours.constraints.items():
        assert constraint.slack == pytest.approx(theirs.constraints[name].slack, abs=1e-9), name
    if build in UNIQUE_DUALS:
        for name, constraint in ours.constraints.items():
            assert constraint.pi == pytest.approx(theirs.constraints[name].pi, abs=1e-9), name
        for mine, peers in zip(ours.variables(), theirs.variables()):
            assert mine.dj == pytest.approx(peers.dj, abs=1e-9), mine.name


@pytest.mark.parametrize("build", [lp_min, lp_max, lp_bounds, mip], ids=lambda build: build.__name__)
def test_the_optimum_is_that_of_glpk(build):
    # GLPK_CMD reads back the point only, and answers Undefined where there is none.
    ours, theirs = build(), build()
    assert ours.solve(KESTRIX(msg=False)) == theirs.solve(pulp.GLPK_CMD(msg=False)) == constants.LpStatusOptimal
    assert pulp.value(ours.objective) == pytest.approx(pulp.value(theirs.objective), abs=1e-9)


def market_split(with_slacks):
    """Four equality rows over 40 binaries that branch and bound searches for
    many seconds; with slacks (their sum minimised) any point is feasible."""
    prob = LpProblem("market_split", LpMinimize)
    x = [LpVariable(f"x{j}", cat="Binary") for j in range(40)]
    slacks = []
    for i, (weights, rhs) in enumerate(market_split_rows()):
        row = lpSum(w * v for w, v in zip(weights, x))
        if with_slacks:
            over, under = LpVariable(f"over{i}", 0), LpVariable(f"under{i}", 0)
            slacks += [over, under]
            row = row - over + under
        prob += row == rhs, f"r{i}"
    prob += lpSum(slacks) if with_slacks else lpSum(x)
    return prob


@pytest.mark.parametrize("with_slacks, status, solution", [
    (True, constants.LpStatusOptimal, constants.LpSolutionIntegerFeasible),
    (False, constants.LpStatusNotSolved, constants.LpSolutionNoSolutionFound),
], ids=["with an incumbent", "without one"])
def test_a_time_limit_answers_as_cbc_does(with_slacks, status, solution):
    prob = market_split(with_slacks)
    assert prob.solve(KESTRIX(msg=False, timeLimit=1)) == status
    assert prob.sol_status == solution
    assert (prob.variables()[0].varValue is None) == (not with_slacks)


def test_the_problem_goes_in_memory_and_its_options_reach_lp_solve(monkeypatch, tmp_path):
    def no_file(*args, **kwargs):
        raise AssertionError("a file was written")
    monkeypatch.setattr(LpProblem, "writeLP", no_file)
    monkeypatch.setattr(LpProblem, "writeMPS", no_file)
    monkeypatch.chdir(tmp_path)
    prob = mip()
    solver = KESTRIX(msg=False, gapRel=1e-4, options={"bb_floorfirst": 1})
    assert prob.solve(solver) == constants.LpStatusOptimal
    assert list(tmp_path.iterdir()) == []
    h = solver.result.model.handle
    assert kestrix.call("get_mip_gap", h, 0) == 1e-4
    assert kestrix.call("get_bb_floorfirst", h) == 1


def test_racers_answer_what_a_plain_solve_answers():
    plain, raced = mip(), mip()
    plain.solve(KESTRIX(msg=False))
    assert raced.solve(KESTRIX(msg=False, racers=2)) == constants.LpStatusOptimal
    assert pulp.value(raced.objective) == pulp.value(plain.objective)
    assert [v.varValue for v in raced.variables()] == [v.varValue for v in plain.variables()]


def test_mip_false_solves_the_relaxation():
    prob = mip()
    prob.solve(KESTRIX(msg=False, mip=False))
    assert pulp.value(prob.objective) == pytest.approx(10.5)
    assert [v.varValue for v in prob.variables()] == pytest.approx([2.5, 1.5, 0])


@pytest.mark.parametrize("kind, members, value", [
    ("sos1", {"a": 1, "b": 2, "c": 3}, 3.0),
    ("sos2", {"a": 1, "b": 2, "c": 3}, 5.0),
])
def test_special_ordered_sets(kind, members, value):
    prob = LpProblem("sos", LpMaximize)
    v = {name: LpVariable(name, 0, 1) for name in members}
    prob += v["a"] + 2 * v["b"] + 3 * v["c"]
    prob += v["a"] + v["b"] + v["c"] <= 3, "all"
    getattr(prob, kind)["s"] = {v[name]: weight for name, weight in members.items()}
    assert prob.solve(KESTRIX(msg=False)) == constants.LpStatusOptimal
    assert pulp.value(prob.objective) == pytest.approx(value)


def test_pulp_finds_the_solver_by_name():
    assert "KESTRIX" in pulp.listSolvers(onlyAvailable=True)
    solver = pulp.getSolver("KESTRIX", msg=False, timeLimit=5)
    assert isinstance(solver, KESTRIX) and solver.timeLimit == 5
