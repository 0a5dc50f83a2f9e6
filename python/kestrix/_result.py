"""SolveResult: the answers of a model's last solve, under SciPy's names."""

import functools
from collections.abc import Mapping

import numpy as np

from . import _reference
from ._call import call

INFINITY = 1e30  # lp_solve's infinity: bounds and ranges at or beyond it are infinite

# How the command table says each answer of solve ended it, and whether it
# left a solution; the ending as SciPy's status: 0 optimal, 1 stopped at a
# limit, 2 infeasible, 3 unbounded, 4 anything else.
_ENDINGS = _reference.solve_endings(_reference.packaged())
_SCIPY_STATUS = {"optimal": 0, "stopped": 1, "infeasible": 2, "unbounded": 3, "failed": 4}
_STATUS = {code: _SCIPY_STATUS[ending] for code, (ending, _) in _ENDINGS.items()}
_SOLVED = frozenset(code for code, (_, solution) in _ENDINGS.items() if solution)


class SolveResult(Mapping):
    """The answers of a solve, under SciPy's names; each is also an attribute.

    x              the variables (None without a solution)
    fun            the objective value (None without a solution)
    status         0 optimal, 1 stopped at a limit (time, break) with or
                   without a solution, 2 infeasible, 3 unbounded, 4 other
    success        status == 0
    message        lp_solve's text for its answer
    nit            simplex iterations
    mip_node_count branch-and-bound nodes
    slack, con     b_ub - A_ub @ x and b_eq - A_eq @ x (kestrix.solve only)
    duals          d fun / d b of every constraint row: A_ub's rows, then
                   A_eq's (a MIP: of its last linear relaxation)
    reduced_costs  d fun / d x of every variable (m.result(): lp_solve's own,
                   which are of the other sign for a variable bounded above
                   only and 0 for a column in no row; kestrix.solve gives
                   c - A'y for those)
    rhs_ranges     rows x 2: for each row, the right-hand sides between which
                   its dual value holds (-inf, inf for a row that does not bind)
    obj_ranges     columns x 2: for each variable, the costs between which
                   the solution stays optimal
    lp_status      lp_solve's own answer of solve (0 OPTIMAL, 2 INFEASIBLE, ...)
    model          the kestrix.Model solved: change it, m.solve(), m.result()
    progress       after a solve with progress=True: its improvements, one
                   Event (event, time, incumbent, bound, gap, nodes) each

    lp_solve's sensitivity analysis takes time that grows with the square of
    the model's size, so rhs_ranges and obj_ranges are computed when first
    read, from the model as its solve left it.
    """

    __slots__ = ("_fields", "_later")

    def __init__(self, fields, later=None):
        object.__setattr__(self, "_fields", fields)
        object.__setattr__(self, "_later", later)

    def __getitem__(self, key):
        value = self._fields[key]
        if value is _LATER:
            self._later()
            value = self._fields[key]
        return value

    def __iter__(self):
        return iter(self._fields)

    def __len__(self):
        return len(self._fields)

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __setattr__(self, name, value):
        self._fields[name] = value

    def __dir__(self):
        return list(self._fields)

    def __repr__(self):
        width = max(map(len, self._fields))
        return "\n".join(f"{key:>{width}}: {_shown(value, width + 2)}" for key, value in self._fields.items())


_LATER = object()  # a field computed when first read


def _shown(value, indent):
    if value is _LATER:
        return "(computed when read)"
    if isinstance(value, np.ndarray):
        return np.array2string(value, threshold=12, edgeitems=3, prefix=" " * indent)
    return repr(value)


def result_of(model, code=None, ub=None, eq=None):
    """The SolveResult of model's last solve, whose answer was code."""
    h = model.handle
    if code is None:
        code = int(call("get_status", h))
    status = _STATUS.get(code, 4)
    fields = dict(x=None, fun=None, status=status, success=status == 0,
                  message=call("get_statustext", h, code), nit=int(call("get_total_iter", h)),
                  mip_node_count=int(call("get_total_nodes", h)))
    if ub is not None:
        fields.update(slack=None, con=None)
    fields.update(duals=None, reduced_costs=None, rhs_ranges=None, obj_ranges=None)
    later = None
    x = _column(call("get_variables", h)) if code in _SOLVED else None
    if x is not None and np.any(np.abs(x) >= INFINITY):
        # lp_solve answers OPTIMAL for a variable that nothing bounds, at its infinity.
        fields.update(status=3, success=False, message="UNBOUNDED: a variable is at lp_solve's infinity")
    elif x is not None:
        rows = model.rows
        fields.update(x=x, fun=call("get_objective", h))
        if ub is not None:
            activities = _column(call("get_constraints", h)) if rows else np.zeros(0)
            fields.update(slack=ub.b - activities[:ub.rows], con=eq.b - activities[ub.rows:])
        duals = _column(call("get_dual_solution", h))
        fields.update(duals=duals[:rows], reduced_costs=duals[rows:], rhs_ranges=_LATER, obj_ranges=_LATER)
        later = functools.partial(_sensitivity, fields, model, model.solves, rows)
    fields.update(lp_status=code, model=model)
    if model.progress is not None:
        fields.update(progress=model.progress)
    return SolveResult(fields, later)


def _sensitivity(fields, model, solves, rows):
    if model.solves != solves or model._handle is None:
        raise RuntimeError("rhs_ranges, obj_ranges: the model has been solved again or closed since; "
                           "model.result() answers for its last solve")
    h = model.handle
    low, high = (_column(v) for v in call("get_sensitivity_rhs", h, nout=3)[1:])
    cost_low, cost_high = (_column(v) for v in call("get_sensitivity_obj", h, nout=2))
    fields.update(rhs_ranges=_infinite(np.column_stack((low[:rows], high[:rows]))),
                  obj_ranges=_infinite(np.column_stack((cost_low, cost_high))))


def _column(value):
    # A vector result of one element comes back as a number.
    return np.asarray(value, dtype=np.float64).reshape(-1)


def _infinite(values):
    values[values >= INFINITY] = np.inf
    values[values <= -INFINITY] = -np.inf
    return values
