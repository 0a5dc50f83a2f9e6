"""kestrix.solve: a linear or mixed-integer program in one call, as SciPy's
linprog and milp take it."""

import functools
import json
from pathlib import Path

import numpy as np

from . import _reference
from ._call import call
from ._model import Model
from ._result import INFINITY, result_of
from ._values import compressed_columns, is_sequence, is_sparse, racers as racer_count, timeout

# SciPy's integrality codes: 0 continuous, 1 integer, 2 semi-continuous, 3 semi-integer.
_INTEGRALITY = (0, 1, 2, 3)


def solve(c, A_ub=None, b_ub=None, A_eq=None, b_eq=None, bounds=None, *, integrality=None,
          sos=None, semicontinuous=None, sense="min", options=None, time_limit=None, progress=False,
          racers=None):
    """solve(c, A_ub=None, b_ub=None, A_eq=None, b_eq=None, bounds=None, *,
          integrality=None, sos=None, semicontinuous=None, sense='min',
          options=None, time_limit=None, progress=False, racers=None)

    Minimises c @ x subject to A_ub @ x <= b_ub, A_eq @ x == b_eq and the
    bounds, as scipy.optimize.linprog and milp take them, and returns a
    SolveResult (x, fun, status, success, message, nit, duals, sensitivity
    ranges and the Model, ready to change and solve again).

    c              the n costs
    A_ub, A_eq     matrices of n columns: lists of rows, NumPy arrays, or
                   scipy.sparse matrices of any format (they go in as compressed
                   columns in one call, never made dense)
    b_ub, b_eq     one right-hand side for each of their rows
    bounds         (low, high) for every variable, or a sequence of n such
                   pairs, or scipy.optimize.Bounds; None is no bound. Without
                   bounds every variable is at least 0, as in linprog.
    integrality    n codes (or one for all), as milp: 0 continuous, 1 integer,
                   2 semi-continuous, 3 semi-integer
    sos            special ordered sets: a sequence of (type, variables) or
                   (type, variables, weights) or (type, variables, weights,
                   priority); type 1 or 2, variables numbered from 0
    semicontinuous the variables that are 0 or between their bounds: their
                   numbers (from 0) or a boolean mask of n
    sense          'min' or 'max'
    options        lp_solve settings by name, {'epsint': 1e-9, 'bb_rule': 1,
                   'mip_gap': (1, 1e-11)}: each calls set_<name> on the model
                   (a tuple gives several arguments), after the one-call
                   defaults (kestrix.solve_defaults()) and overriding them
    time_limit     seconds, rounded up to whole seconds (lp_solve's timeout)
    progress       True: a live line on a terminal (incumbent, bound, gap,
                   nodes, time) and the improvements in res.progress
    racers         copies solved at once on threads, each with other
                   branching and pricing settings, the first trusted answer
                   winning (Model.solve); 'auto': one on every core

    Variables are numbered from 0 here, as in x; the Model's commands number
    rows and columns as lp_solve does, from 1.
    """
    c = _vector(c, "c")
    n = len(c)
    if n == 0:
        raise ValueError("c: needs at least one variable")
    if not np.all(np.isfinite(c)):
        raise ValueError("c: must hold finite numbers")
    ub = _constraints(A_ub, b_ub, "A_ub", "b_ub", n)
    eq = _constraints(A_eq, b_eq, "A_eq", "b_eq", n)
    lower, upper = _bounds(bounds, n)
    kinds = _integrality(integrality, n)
    semicontinuous = _columns_mask(semicontinuous, n, "semicontinuous")
    sets = _sos(sos, n)
    if sense not in ("min", "max"):
        raise ValueError(f"sense: 'min' or 'max', not {sense!r}")
    settings = _options(options)
    racer_count(racers)  # refused before the model is made
    if time_limit is not None:
        settings.append(("timeout", (timeout(time_limit, "time_limit"),)))

    m = ub.rows + eq.rows
    model = Model(m, n)
    h = model.handle
    if m and not call("set_mat", h, *_stacked_columns(ub, eq), 0):
        raise RuntimeError("lp_solve refused the constraint matrix")
    call("set_obj_fn", h, c)
    if m:
        call("set_constr_type", h, np.array([1] * ub.rows + [3] * eq.rows, dtype=np.int32))
        call("set_rh_vec", h, np.concatenate((ub.b, eq.b)))
    if np.any(lower != 0) or np.any(upper < INFINITY):
        call("set_bounds", h, lower, upper)
    integer = (kinds == 1) | (kinds == 3)
    if integer.any():
        call("set_int", h, integer.astype(np.int32))
    semicontinuous |= kinds >= 2
    if semicontinuous.any():
        call("set_semicont", h, semicontinuous.astype(np.int32))
    for k, (kind, numbers, weights, priority) in enumerate(sets):
        if not call("add_SOS", h, f"SOS{k + 1}", kind, priority, numbers, weights):
            raise ValueError(f"sos: lp_solve refused set {k}")
    if sense == "max":
        call("set_maxim", h)
    for name, values in list(_defaults()) + settings:
        call("set_" + name, h, *values)

    if np.any(lower > upper):
        # lp_solve answers such bounds with an internal error; SciPy with infeasible.
        result = result_of(model, code=2, ub=ub, eq=eq)
        result.message = "a variable's lower bound is above its upper bound: infeasible"
        return result
    result = result_of(model, code=model.solve(racers=racers, progress=progress), ub=ub, eq=eq)
    if result.reduced_costs is not None and (model.rows, model.columns) == (m, n):  # nothing presolved away
        _sound_reduced_costs(result.reduced_costs, result.duals, c, lower, upper, ub, eq)
    return result


def solve_defaults():
    """The lp_solve settings kestrix.solve makes before the caller's options,
    as (setting, value) pairs: the README's table tells how they were chosen."""
    return [(name, values[0] if len(values) == 1 else values) for name, values in _defaults()]


@functools.lru_cache(maxsize=None)
def _defaults():
    with open(Path(__file__).with_name("solve-defaults.json"), encoding="utf-8") as file:
        settings = json.load(file)["settings"]
    return tuple((entry["setting"], _arguments(entry["value"])) for entry in settings)


@functools.lru_cache(maxsize=None)
def settings():
    """The names options= takes: every lp_solve setting with a set_ command."""
    reference = _reference.packaged()
    group = next(command["group"] for command in reference["commands"] if command["name"] == "set_epsel")
    return frozenset(command["name"][4:] for command in reference["commands"]
                     if command["group"] == group and command["name"].startswith("set_"))


def _options(options):
    if options is None:
        return []
    if not isinstance(options, dict):
        raise TypeError(f"options: a dict of lp_solve settings, not a {type(options).__name__}")
    chosen = []
    for name, value in options.items():
        if name not in settings():
            raise ValueError(f"options: {name!r} is not an lp_solve setting; "
                             f"these are: {', '.join(sorted(settings()))}")
        chosen.append((name, _arguments(value)))
    return chosen


def _arguments(value):
    values = tuple(value) if isinstance(value, (tuple, list)) else (value,)
    return tuple(int(v) if isinstance(v, bool) else v for v in values)


def _vector(value, name, length=None, unit="numbers", why=""):
    array = _numbers(value, name)
    if array.ndim > 1 and sum(d != 1 for d in array.shape) <= 1:
        array = array.reshape(-1)
    if array.ndim == 0:
        array = array.reshape(1)
    if array.ndim != 1:
        raise ValueError(f"{name}: a vector, not an array of shape {array.shape}")
    if length is not None and len(array) != length:
        raise ValueError(f"{name}: {len(array)} {unit} where {length} are needed{why}")
    if np.isnan(array).any():
        raise ValueError(f"{name}: holds NaN")
    return array


def _numbers(value, name):
    # A real array of value, refusing complex numbers, text and ragged lists.
    if is_sparse(value):
        raise TypeError(f"{name}: a vector, not a sparse matrix")
    try:
        array = np.asarray(value)
    except ValueError:
        raise ValueError(f"{name}: a ragged list: its rows differ in length") from None
    if array.dtype.kind == "c":
        raise TypeError(f"{name}: complex numbers are not taken")
    if array.dtype.kind == "O" and array.ndim > 0 and any(is_sequence(v) for v in array.ravel()):
        raise ValueError(f"{name}: a ragged list: its rows differ in length")
    if array.dtype.kind == "O" and _kind_of(array) == "object":  # ints beyond int64
        try:
            array = array.astype(np.float64)
        except OverflowError:
            raise ValueError(f"{name}: an int too large for a double") from None
    if array.dtype.kind not in "biuf":
        raise TypeError(f"{name}: numbers only, not {_kind_of(array)}")
    return array.astype(np.float64, copy=False)


def _kind_of(array):
    if array.dtype.kind in "US":
        return "text"
    for item in array.ravel():
        if isinstance(item, str):
            return "text"
        if item is None:
            return "None"
        if not isinstance(item, (int, float, np.number)):
            return type(item).__name__
    return str(array.dtype)


class _Rows:
    """One block of constraint rows: column by column (CSC) and its right-hand sides."""

    def __init__(self, rows, indptr, indices, data, b):
        self.rows, self.indptr, self.indices, self.data, self.b = rows, indptr, indices, data, b


def _constraints(A, b, a_name, b_name, n):
    if A is None:
        if b is not None:
            raise ValueError(f"{b_name}: given without {a_name}")
        return _Rows(0, np.zeros(n + 1, dtype=np.int64), np.zeros(0, dtype=np.int32), np.zeros(0), np.zeros(0))
    if is_sparse(A):
        shape = A.shape
        data, indices, indptr = compressed_columns(A, a_name)
    else:
        dense = _numbers(A, a_name)
        if dense.ndim != 2:
            raise ValueError(f"{a_name}: a matrix of rows and columns, not an array of shape {dense.shape}")
        shape = dense.shape
        columns, indices = np.nonzero(dense.T)  # column by column, rows ascending
        data = dense.T[columns, indices]
        indptr = np.concatenate(([0], np.cumsum(np.bincount(columns, minlength=shape[1]))))
    if shape[1] != n:
        raise ValueError(f"{a_name}: {shape[1]} columns where c has {n}")
    if not np.all(np.isfinite(data)):
        raise ValueError(f"{a_name}: must hold finite numbers")
    if b is None:
        raise ValueError(f"{b_name}: needed with {a_name}")
    b = _vector(b, b_name, shape[0], why=f", one for each row of {a_name}")
    if not np.all(np.isfinite(b)):
        raise ValueError(f"{b_name}: must hold finite numbers")
    return _Rows(shape[0], indptr, indices, data, b)


def _sound_reduced_costs(reduced_costs, duals, c, lower, upper, ub, eq):
    """d fun / d x, c - A'y, in place of lp_solve's reduced costs where they
    are not: for a variable bounded above only, whose column lp_solve negates
    inside, and for a column in no row, where it answers 0."""
    negated = (lower <= -INFINITY) & (upper < INFINITY)
    empty = (_nonzeros_per_column(ub) + _nonzeros_per_column(eq)) == 0
    wrong = negated | empty
    if wrong.any():
        sound = c - _transposed_times(ub, duals[:ub.rows]) - _transposed_times(eq, duals[ub.rows:])
        reduced_costs[wrong] = sound[wrong]


def _nonzeros_per_column(rows):
    return np.bincount(_column_of_each_entry(rows), weights=rows.data != 0, minlength=len(rows.indptr) - 1)


def _transposed_times(rows, y):
    """A' y for the rows' matrix A."""
    return np.bincount(_column_of_each_entry(rows), weights=rows.data * y[rows.indices],
                       minlength=len(rows.indptr) - 1)


def _column_of_each_entry(rows):
    return np.repeat(np.arange(len(rows.indptr) - 1), np.diff(rows.indptr))


def _stacked_columns(ub, eq):
    """A_ub over A_eq as compressed columns, rows from 0: values, rows, starts."""
    if not eq.rows:
        return ub.data, ub.indices.astype(np.int32, copy=False), ub.indptr.astype(np.int32, copy=False)
    columns = np.concatenate((_column_of_each_entry(ub), _column_of_each_entry(eq)))
    order = np.argsort(columns, kind="stable")
    rows = np.concatenate((ub.indices.astype(np.int32), eq.indices.astype(np.int32) + ub.rows))
    starts = (ub.indptr + eq.indptr).astype(np.int32)
    return np.concatenate((ub.data, eq.data))[order], rows[order], starts


def _bounds(bounds, n):
    lower, upper = np.zeros(n), np.full(n, np.inf)
    if bounds is None:
        return lower, upper
    if hasattr(bounds, "lb") and hasattr(bounds, "ub"):  # scipy.optimize.Bounds
        low, high = bounds.lb, bounds.ub
    else:
        try:
            pairs = np.array(bounds, dtype=object)
        except ValueError:
            raise ValueError("bounds: a ragged list: (low, high) pairs only") from None
        if pairs.shape == (2,):
            low, high = pairs
        elif pairs.shape == (n, 2):
            low, high = pairs[:, 0], pairs[:, 1]
        else:
            raise ValueError(f"bounds: one (low, high) pair or {n}, not an array of shape {pairs.shape}")
    lower, upper = _bound(low, n, -np.inf), _bound(high, n, np.inf)
    return np.maximum(lower, -INFINITY), np.minimum(upper, INFINITY)


def _bound(values, n, none):
    try:
        items = np.broadcast_to(np.asarray(values, dtype=object), (n,))
    except ValueError:
        raise ValueError(f"bounds: one bound for each of the {n} variables") from None
    try:
        if any(isinstance(v, (str, bytes)) for v in items):  # which NumPy would read as numbers
            raise TypeError
        array = np.array([none if v is None else v for v in items], dtype=np.float64)
    except (TypeError, ValueError):
        raise TypeError("bounds: numbers or None only") from None
    if np.isnan(array).any():
        raise ValueError("bounds: holds NaN")
    return array


def _integrality(integrality, n):
    if integrality is None:
        return np.zeros(n, dtype=np.int64)
    codes = _numbers(integrality, "integrality")
    codes = _vector(np.full(n, codes) if codes.ndim == 0 else codes, "integrality", n, "codes",
                    f", one for each of the {n} variables")
    if not np.isin(codes, _INTEGRALITY).all():
        raise ValueError("integrality: codes 0 (continuous), 1 (integer), 2 (semi-continuous) "
                         "and 3 (semi-integer) only")
    return codes.astype(np.int64)


def _columns_mask(columns, n, name):
    mask = np.zeros(n, dtype=bool)
    if columns is None:
        return mask
    array = np.asarray(columns)
    if array.dtype == bool:
        if array.shape != (n,):
            raise ValueError(f"{name}: a mask of {n}, not of shape {array.shape}")
        return array.copy()
    mask[_numbers_of_variables(array, n, name)] = True
    return mask


def _numbers_of_variables(values, n, name):
    array = np.asarray(values)
    if array.ndim != 1 or (array.size and array.dtype.kind not in "iu"):
        raise ValueError(f"{name}: variable numbers (from 0), not {array.tolist()!r}")
    if array.size and (array.min() < 0 or array.max() >= n):
        raise ValueError(f"{name}: variable numbers from 0 to {n - 1}")
    return array.astype(np.int64)


def _sos(sets, n):
    if sets is None:
        return []
    chosen = []
    for k, entry in enumerate(sets):
        name = f"sos[{k}]"
        if not isinstance(entry, (tuple, list)) or not 2 <= len(entry) <= 4:
            raise ValueError(f"{name}: (type, variables[, weights[, priority]]), not {entry!r}")
        kind, variables = entry[0], _numbers_of_variables(entry[1], n, name + " variables")
        if kind not in (1, 2):
            raise ValueError(f"{name}: type 1 or 2, not {kind!r}")
        weights = entry[2] if len(entry) > 2 and entry[2] is not None else np.arange(1.0, len(variables) + 1)
        weights = _vector(weights, name + " weights", len(variables), "weights",
                          ", one for each of its variables")
        priority = entry[3] if len(entry) > 3 else k + 1
        chosen.append((kind, (variables + 1).astype(np.int32), weights, priority))
    return chosen
