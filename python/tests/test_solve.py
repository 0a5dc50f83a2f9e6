"""kestrix.solve beside SciPy's linprog and milp (HiGHS), and what SciPy lacks."""

import numpy as np
import pytest
import scipy.sparse as sp
from scipy.optimize import Bounds, linprog

import kestrix
from kestrix._result import result_of

PRODUCTION = dict(c=[-3, -5], A_ub=[[1, 0], [0, 2], [3, 2]], b_ub=[4, 12, 18])


def random_lp(rows, columns, seed):
    """A bounded, feasible LP with a unique optimum: nonnegative sparse rows,
    every column in some row; COO with repeated entries, which add up."""
    rng = np.random.default_rng(seed)
    r = np.concatenate((np.arange(columns) % rows, rng.integers(0, rows, 3 * columns)))
    k = np.concatenate((np.arange(columns), rng.integers(0, columns, 3 * columns)))
    A = sp.coo_matrix((rng.uniform(0.5, 2.0, len(r)), (r, k)), shape=(rows, columns))
    return dict(c=-rng.uniform(1, 2, columns), A_ub=A, b_ub=rng.uniform(5, 10, rows))


def sparse(kind, **problem):
    return {k: (getattr(sp, kind)(np.array(v, dtype=float)) if k.startswith("A_") else v)
            for k, v in problem.items()}


EQUALITIES = dict(c=[1, 2, 3], A_ub=[[-1, -1, 0]], b_ub=[-2], A_eq=[[1, 1, 1], [0, 1, -1]], b_eq=[5, 1])
FREE = dict(c=[1, -1, 2], A_ub=[[1, 1, 1], [-1, 2, 0]], b_ub=[10, 4], A_eq=[[1, 0, -1]], b_eq=[-1],
            bounds=[(None, None), (-3, 4), (-2, None)])

# name, problem, whether its optimum is unique (x and duals compared too)
CASES = [
    ("dense lists", PRODUCTION, True),
    ("csr", sparse("csr_matrix", **PRODUCTION), True),
    ("csc", sparse("csc_matrix", **PRODUCTION), True),
    ("coo", sparse("coo_matrix", **PRODUCTION), True),
    ("equality and inequality rows", EQUALITIES, True),
    ("equality rows alone, csr array", sparse("csr_array", c=[1, 1], A_eq=[[1, 2], [3, 1]], b_eq=[4, 5]), True),
    ("free and bounded variables", FREE, True),
    ("one pair of bounds for all", dict(c=[-1, -1], A_ub=[[1, 2]], b_ub=[3], bounds=(0, 1)), True),
    ("Bounds object", dict(c=[-1, -1], A_ub=[[1, 2]], b_ub=[3], bounds=Bounds([0, 0], [2, 0.5])), True),
    ("random sparse 40 x 60 with repeated entries", random_lp(40, 60, 7), True),
    # reduced costs where lp_solve's own are not d fun / d x: a variable
    # bounded above only (lp_solve negates its column inside), a column in
    # no row, no rows at all
    ("bounded above only, at that bound", dict(c=[-1, 1], A_ub=[[1, 1]], b_ub=[10], bounds=[(None, 4), (0, None)]),
     True),
    ("bounded above only, maximised", dict(c=[1, -1], A_ub=[[1, 1]], b_ub=[10], bounds=[(None, 4), (0, None)],
                                           sense="max"), True),
    ("bounded above only, in an equality row", dict(c=[-1, 2], A_eq=[[1, 1]], b_eq=[6],
                                                    bounds=[(None, 4), (0, None)]), True),
    ("no rows", dict(c=[1, -2], bounds=[(0, 3), (-1, 4)]), True),
    ("no rows, maximised", dict(c=[1, -2], bounds=[(0, 3), (-1, 4)], sense="max"), True),
    ("a column in no row, at each bound", dict(c=[1, -2, 1], A_ub=[[1, 0, 1]], b_ub=[10],
                                               bounds=[(0, 3), (-1, 4), (0, None)]), True),
    ("a column stored with a zero only", dict(c=[1, -2], A_ub=sp.csc_matrix(([1.0, 0.0], ([0, 0], [0, 1])), shape=(1, 2)),
                                              b_ub=[10], bounds=[(0, 3), (-1, 4)]), True),
    ("a fixed variable", dict(c=[1, -1], A_ub=[[1, 1]], b_ub=[10], bounds=[(2, 2), (0, None)]), True),
    ("production plan, maximised", dict(PRODUCTION, c=[3, 5], sense="max"), True),
    ("infeasible", dict(c=[1, 1], A_ub=[[1, 1]], b_ub=[-1]), False),
    ("infeasible equalities", dict(c=[1, 1], A_eq=[[1, 1], [1, 1]], b_eq=[1, 2]), False),
    ("infeasible bounds", dict(c=[1], bounds=[(3, 2)]), False),
    ("unbounded", dict(c=[-1, 0], A_ub=[[-1, 1]], b_ub=[1]), False),
    ("unbounded free variable", dict(c=[1], bounds=(None, None)), False),
    ("unbounded, a variable in no row", dict(c=[-1, 0], A_ub=[[0, 1]], b_ub=[5]), False),
    ("integers", dict(c=[-5, -4], A_ub=[[6, 4], [1, 2]], b_ub=[24, 6], integrality=[1, 1]), False),
    ("integers, sparse, one code for all", dict(sparse("csc_matrix", c=[-1, -1, -2], A_ub=[[1, 2, 2], [2, 1, 2]],
                                                       b_ub=[7.5, 8.5]), integrality=1), False),
    ("mixed integer with equalities", dict(c=[1, 2, 1], A_eq=[[2, 1, 1]], b_eq=[7.5], bounds=(0, 3),
                                           integrality=[1, 0, 1]), False),
    ("integer infeasible", dict(c=[1], A_eq=[[2]], b_eq=[3], integrality=[1]), False),
    ("unbounded, maximised", dict(c=[1, 1], A_ub=[[-1, 1]], b_ub=[1], sense="max"), False),
]


@pytest.mark.parametrize("problem, unique", [(p, u) for _, p, u in CASES], ids=[n for n, _, _ in CASES])
def test_solve_agrees_with_scipy(problem, unique):
    ours = kestrix.solve(**problem)
    if isinstance(problem.get("bounds"), Bounds):  # linprog takes pairs
        problem = dict(problem, bounds=list(zip(problem["bounds"].lb, problem["bounds"].ub)))
    # linprog minimises: a maximum is its minimum of -c, the objective and
    # every d fun / d b and d fun / d x with their signs turned
    problem = dict(problem)
    sign = -1 if problem.pop("sense", "min") == "max" else 1
    theirs = linprog(**dict(problem, c=sign * np.asarray(problem["c"], dtype=float)))
    assert (ours.status, ours.success) == (theirs.status, theirs.success)
    if theirs.status != 0:
        assert ours.x is None and ours.fun is None
        return
    assert ours.fun == pytest.approx(sign * theirs.fun, rel=1e-7, abs=1e-9)
    if not unique:
        return
    np.testing.assert_allclose(ours.x, theirs.x, rtol=1e-7, atol=1e-9)
    rows_ub = len(problem.get("b_ub", ()))
    np.testing.assert_allclose(ours.duals[:rows_ub], sign * theirs.ineqlin.marginals, rtol=1e-7, atol=1e-9)
    np.testing.assert_allclose(ours.duals[rows_ub:], sign * theirs.eqlin.marginals, rtol=1e-7, atol=1e-9)
    np.testing.assert_allclose(ours.reduced_costs, sign * (theirs.lower.marginals + theirs.upper.marginals),
                               rtol=1e-7, atol=1e-9)
    np.testing.assert_allclose(ours.slack, theirs.slack, rtol=1e-7, atol=1e-9)
    np.testing.assert_allclose(ours.con, theirs.con, rtol=1e-7, atol=1e-9)


def test_the_result_has_scipys_fields_and_the_sensitivity_of_the_production_plan():
    r = kestrix.solve([3, 5], A_ub=PRODUCTION["A_ub"], b_ub=PRODUCTION["b_ub"], sense="max")
    assert list(r) == ["x", "fun", "status", "success", "message", "nit", "mip_node_count", "slack", "con",
                       "duals", "reduced_costs", "rhs_ranges", "obj_ranges", "lp_status", "model"]
    assert (r.fun, r.status, r.success, r.message, r.lp_status, r.mip_node_count) == (
        36.0, 0, True, "OPTIMAL solution", 0, 0)
    assert type(r.nit) is int and r.nit > 0
    np.testing.assert_array_equal(r.x, [2.0, 6.0])
    np.testing.assert_array_equal(r.duals, [0.0, 1.5, 1.0])
    np.testing.assert_array_equal(r.rhs_ranges, [[-np.inf, np.inf], [6.0, 18.0], [12.0, 24.0]])
    np.testing.assert_allclose(r.obj_ranges, [[0.0, 7.5], [2.0, np.inf]], rtol=1e-12, atol=1e-12)
    assert r.x is r["x"] and "x: [2. 6.]" in repr(r)


def test_the_model_solved_is_kept_for_a_change_and_a_new_solve():
    r = kestrix.solve(**PRODUCTION)
    m = r.model
    assert (m.rows, m.columns) == (3, 2)
    m.set_rh(3, 24)  # 3x + 2y <= 24
    assert m.solve() == 0
    again = m.result()
    fresh = linprog(PRODUCTION["c"], A_ub=PRODUCTION["A_ub"], b_ub=[4, 12, 24])
    assert again.fun == pytest.approx(fresh.fun, rel=1e-12)
    np.testing.assert_allclose(again.x, fresh.x, rtol=1e-12)
    np.testing.assert_array_equal(r.x, [2.0, 6.0])  # the first result stays as it was


# max 3x1 + 2x2 + 3.5x3 + x4  s.t.  x1 + x2 + x3 + x4 <= 40,  0 <= x <= 30:
# 135 at (10, 0, 30, 0) free; 125 at (0, 10, 30, 0) when two neighbours of
# the set may be nonzero (SOS2); 105 at (0, 0, 30, 0) when one may (SOS1);
# 115 at (0, 0, 30, 10) when x3 excludes x1 and x2, x4 in no set.
SOS = dict(c=[3, 2, 3.5, 1], A_ub=[[1, 1, 1, 1]], b_ub=[40], bounds=(0, 30), sense="max")


@pytest.mark.parametrize("sets, fun, x", [
    (None, 135, [10, 0, 30, 0]),
    ([(2, [0, 1, 2, 3])], 125, [0, 10, 30, 0]),
    ([(1, [0, 1, 2, 3], [1, 2, 3, 4], 1)], 105, [0, 0, 30, 0]),
    ([(1, [0, 2]), (1, [1, 2])], 115, [0, 0, 30, 10]),
])
def test_special_ordered_sets_reach_their_known_optimum(sets, fun, x):
    r = kestrix.solve(**SOS, sos=sets)
    assert (r.status, r.fun) == (0, pytest.approx(fun, rel=1e-12))
    np.testing.assert_allclose(r.x, x, atol=1e-9)


# min 2x + 3y  s.t.  x + y >= 3,  y <= 10, x 0 or in [5, 10]: 9 at (0, 3);
# continuous, 6 at (3, 0).
@pytest.mark.parametrize("extra, fun, x", [
    ({}, 6, [3, 0]),
    ({"semicontinuous": [0]}, 9, [0, 3]),
    ({"semicontinuous": np.array([True, False])}, 9, [0, 3]),
    ({"integrality": [2, 0]}, 9, [0, 3]),
])
def test_semicontinuous_variables_reach_their_known_optimum(extra, fun, x):
    problem = dict(c=[2, 3], A_ub=[[-1, -1]], b_ub=[-3], bounds=[(5, 10), (0, 10)])
    if not extra:
        problem["bounds"] = [(0, 10), (0, 10)]
    r = kestrix.solve(**problem, **extra)
    assert (r.status, r.fun) == (0, pytest.approx(fun, rel=1e-12))
    np.testing.assert_allclose(r.x, x, atol=1e-9)
    if "integrality" in extra:
        theirs = linprog(**problem, **extra)
        assert theirs.fun == pytest.approx(r.fun, rel=1e-7)


def test_a_large_sparse_matrix_goes_in_without_being_made_dense():
    # 200000 x 200000 would be 320 GB dense; its 200000 nonzeros go in as compressed columns.
    n = 200000
    r = kestrix.solve(np.zeros(n), A_ub=sp.identity(n, format="csr"), b_ub=np.ones(n))
    assert (r.status, r.fun, r.model.rows, r.model.get_nonzeros()) == (0, 0.0, n, n)


def test_defaults_then_options_then_time_limit_set_the_model():
    defaults = dict(kestrix.solve_defaults())
    r = kestrix.solve(**PRODUCTION)
    for setting, value in defaults.items():
        assert r.model.call("get_" + setting) == value, setting
    r = kestrix.solve(**PRODUCTION, options={"epsint": 1e-3, "scaling": 4, "mip_gap": (1, 0.5),
                                             "break_at_first": True}, time_limit=2.5)
    m = r.model
    assert (m.get_epsint(), m.get_scaling(), m.get_mip_gap(1), m.is_break_at_first(), m.get_timeout()) == (
        1e-3, 4, 0.5, 1.0, 3)
    assert m.get_verbose() == 1


def test_a_time_limit_stops_the_search():
    # Market split: four rows whose 40 binary columns must sum to half their
    # totals; branch and bound searches it for many seconds.
    rng = np.random.default_rng(3)
    A = rng.integers(0, 100, (4, 40))
    r = kestrix.solve(np.zeros(40), A_eq=A, b_eq=A.sum(axis=1) // 2, bounds=(0, 1), integrality=1,
                      time_limit=1)
    assert (r.status, r.success, r.lp_status, r.message) == (1, False, 7, "Termination due to timeout")
    assert r.x is None


def test_a_break_at_the_first_solution_answers_it_as_stopped():
    r = kestrix.solve([-5, -4], A_ub=[[6, 4], [1, 2]], b_ub=[24, 6], integrality=1,
                      options={"break_at_first": True})
    assert (r.status, r.success, r.lp_status, r.message, r.fun) == (1, False, 1, "SUB-OPTIMAL solution", -18.0)
    np.testing.assert_array_equal(r.x, [2.0, 2.0])


# lp_solve's answers beyond those a solve above gives: the status each takes,
# and whether a solution is read after it. PROCBREAK (11) and FEASFOUND (12)
# are branch and bound's own codes and vouch for no solution.
@pytest.mark.parametrize("code, status, solution", [
    (0, 0, True), (9, 0, True), (1, 1, True), (6, 1, False), (11, 1, False), (12, 1, False),
    (13, 2, False), (5, 4, False), (10, 4, False), (-2, 4, False),
])
def test_each_answer_of_solve_takes_its_status_and_a_solution_only_where_lp_solve_leaves_one(code, status,
                                                                                             solution):
    r = result_of(kestrix.solve(**PRODUCTION).model, code=code)
    assert (r.status, r.success, r.lp_status, r.x is not None, r.fun is not None) == (
        status, status == 0, code, solution, solution)


@pytest.mark.parametrize("problem, error, message", [
    (dict(c=[1, 1j]), TypeError, "c: complex numbers are not taken"),
    (dict(c=["a", 1]), TypeError, "c: numbers only, not text"),
    (dict(c=[1, None]), TypeError, "c: numbers only, not None"),
    (dict(c=[]), ValueError, "c: needs at least one variable"),
    (dict(c=[[1, 2], [3, 4]]), ValueError, "c: a vector, not an array of shape (2, 2)"),
    (dict(c=[1, np.nan]), ValueError, "c: holds NaN"),
    (dict(c=[1, np.inf]), ValueError, "c: must hold finite numbers"),
    (dict(c=[1, 1], A_ub=[[1, 1], [1]], b_ub=[1, 1]), ValueError, "A_ub: a ragged list: its rows differ in length"),
    (dict(c=[1, 1], A_ub=[[1, 1j]], b_ub=[1]), TypeError, "A_ub: complex numbers are not taken"),
    (dict(c=[1, 1], A_ub=sp.csr_matrix([[1, 1j]]), b_ub=[1]), TypeError, "A_ub: complex numbers are not taken"),
    (dict(c=[1, 1], A_ub=[1, 1], b_ub=[1]), ValueError,
     "A_ub: a matrix of rows and columns, not an array of shape (2,)"),
    (dict(c=[1, 1], A_eq=[[1, 1, 1]], b_eq=[1]), ValueError, "A_eq: 3 columns where c has 2"),
    (dict(c=[1, 1], A_ub=[[1, np.inf]], b_ub=[1]), ValueError, "A_ub: must hold finite numbers"),
    (dict(c=[1, 1], A_ub=[[1, 1]], b_ub=[1, 2]), ValueError,
     "b_ub: 2 numbers where 1 are needed, one for each row of A_ub"),
    (dict(c=[1, 1], A_ub=[[1, 1]], b_ub=[np.inf]), ValueError, "b_ub: must hold finite numbers"),
    (dict(c=[1, 1], b_ub=[1]), ValueError, "b_ub: given without A_ub"),
    (dict(c=[1, 1], A_eq=[[1, 1]]), ValueError, "b_eq: needed with A_eq"),
    (dict(c=[1, 1], bounds=[(0, 1)] * 3), ValueError, "bounds: one (low, high) pair or 2, not an array of shape (3, 2)"),
    (dict(c=[1, 1], bounds=[(0, "a"), (0, 1)]), TypeError, "bounds: numbers or None only"),
    (dict(c=[1, 1], bounds=[("0", "5"), (0, 1)]), TypeError, "bounds: numbers or None only"),
    (dict(c=[1, 1], bounds=(0, b"5")), TypeError, "bounds: numbers or None only"),
    (dict(c=[10**400, 1]), ValueError, "c: an int too large for a double"),
    (dict(c=[1, 1], bounds=[(0, np.nan), (0, 1)]), ValueError, "bounds: holds NaN"),
    (dict(c=[1, 1], bounds=Bounds([0, 0, 0], 1)), ValueError, "bounds: one bound for each of the 2 variables"),
    (dict(c=[1, 1], integrality=[1, 4]), ValueError,
     "integrality: codes 0 (continuous), 1 (integer), 2 (semi-continuous) and 3 (semi-integer) only"),
    (dict(c=[1, 1], integrality=[1]), ValueError, "integrality: 1 codes where 2 are needed, one for each of the 2 variables"),
    (dict(c=[1, 1], semicontinuous=[2]), ValueError, "semicontinuous: variable numbers from 0 to 1"),
    (dict(c=[1, 1], semicontinuous=[0.5]), ValueError, "semicontinuous: variable numbers (from 0), not [0.5]"),
    (dict(c=[1, 1], sos=[(3, [0, 1])]), ValueError, "sos[0]: type 1 or 2, not 3"),
    (dict(c=[1, 1], sos=[(1, [0, 1], [1])]), ValueError,
     "sos[0] weights: 1 weights where 2 are needed, one for each of its variables"),
    (dict(c=[1, 1], sos=[5]), ValueError, "sos[0]: (type, variables[, weights[, priority]]), not 5"),
    (dict(c=[1, 1], sense="maximize"), ValueError, "sense: 'min' or 'max', not 'maximize'"),
    (dict(c=[1, 1], options=[("epsint", 1)]), TypeError, "options: a dict of lp_solve settings, not a list"),
    (dict(c=[1, 1], time_limit=0), ValueError, "time_limit: a number of seconds above 0, not 0"),
    (dict(c=[1, 1], time_limit=float("inf")), ValueError, "time_limit: a finite number of seconds, not inf"),
    (dict(c=[1, 1], racers=-1), ValueError, "racers: 'auto' or a number of racers from 0, not -1"),
    (dict(c=[1, 1], racers="all"), ValueError, "racers: 'auto' or a number of racers from 0, not 'all'"),
    (dict(c=[1, 1], racers=2.0), ValueError, "racers: 'auto' or a number of racers from 0, not 2.0"),
])
def test_what_solve_refuses_itself_names_the_argument(problem, error, message):
    with pytest.raises(error) as caught:
        kestrix.solve(**problem)
    assert type(caught.value) is error and str(caught.value) == message


def test_ints_beyond_int64_are_numbers_like_any_other():
    # NumPy keeps 2**70 as an object; it is a double like 1.18e21.
    big = kestrix.solve([2**70, 1], A_ub=[[-1, -1]], b_ub=[-1])
    assert (big.status, big.fun) == (0, 1.0)
    np.testing.assert_array_equal(big.x, [0.0, 1.0])


def test_an_unknown_setting_is_named_and_the_plugins_refusals_come_through():
    with pytest.raises(ValueError) as caught:
        kestrix.solve([1], options={"obj_fn": 1})
    assert str(caught.value).startswith("options: 'obj_fn' is not an lp_solve setting; these are: anti_degen, ")
    assert "obj_fn" not in kestrix.settings() and {"epsint", "scaling", "presolve", "bb_rule"} <= kestrix.settings()
    with pytest.raises(kestrix.KestrixError, match="^set_epsint requires 2 arguments.$"):
        kestrix.solve([1], options={"epsint": (1, 2)})


# A knapsack whose optimum needs branch and bound: values 10, 13, 7, 8,
# weights 3, 4, 2, 3, capacity 7; the best load is the first two, 23.
@pytest.mark.parametrize("racers", [None, 0, 1, 2, 4, "auto"])
def test_a_race_answers_the_plain_solve_s_optimum_with_every_result(racers):
    problem = dict(c=[-10, -13, -7, -8], A_ub=[[3, 4, 2, 3]], b_ub=[7], bounds=(0, 1), integrality=1)
    plain = kestrix.solve(**problem)
    r = kestrix.solve(**problem, racers=racers)
    assert (r.status, r.fun) == (0, -23)
    np.testing.assert_array_equal(r.x, plain.x)
    np.testing.assert_array_equal(r.x, [1, 1, 0, 0])
    assert r.model.get_bb_rule() == plain.model.get_bb_rule()
    assert r.model.solve(racers=racers) == 0 and r.model.objective == -23
