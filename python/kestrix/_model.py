"""kestrix.Model: one lp_solve model, with every command as a method."""

import inspect
import keyword
import os

from . import _call, _progress, _reference
from ._call import KestrixError, call
from ._result import result_of
from ._values import compressed_columns, is_sequence, is_sparse, racers as racer_count, sparse_row

# lp_solve's CRITICAL verbosity: a model made here reports errors only.
QUIET = 1
# Constraint types by the names a model takes beside lp_solve's codes.
CONSTRAINT_TYPES = {"<=": 1, ">=": 2, "=": 3}
_FORMATS = {"lp": ("read_lp", "write_lp"), "mps": ("read_mps", "write_mps"),
            "freemps": ("read_freemps", "write_freemps")}
_SUFFIXES = {".lp": "lp", ".mps": "mps"}
# Each format's text reader, and its text writer with the writer's arguments.
_TEXT_FORMATS = {"lp": ("read_lpex", ("write_lpex",)), "mps": ("read_mpsex", ("MPS_writefileex", 1)),
                 "freemps": ("read_freempsex", ("MPS_writefileex", 2))}
_CLOSED = "the model is closed"
# name -> {argument count: positions of lp_solve's true/false answers}.
_FLAGS = _reference.flag_results(_reference.packaged())
# lp_solve's IMPORTANT verbosity: where it says why it refused a setting.
_REASONS = 3


class Model:
    """Model(rows=0, columns=0)

    One lp_solve model, made empty with rows x columns (make_lp) or read from
    a file with Model.read. It owns its handle: close(), the end of a with
    block or the garbage collector deletes the model. Once the model has
    ended (closed, deleted by delete_lp, or its plug-in unloaded) the Model is
    closed, and its methods raise ValueError.

    Every lp_solve command that works on a model is a method of the same
    name taking the command's arguments after the handle, with the same
    row and column numbers (from 1; row 0 is the objective) and the same
    results as kestrix.call: m.add_constraint([3, 2], '<=', 18),
    m.set_int(2, True), m.solve(), m.get_variables(). Ask for several
    results with nout=N: obj, x, duals = m.get_solution(nout=3). lp_solve's
    true and false come back as bool (an array of bool for one per
    column). A set_ command that lp_solve refuses raises KestrixError with
    lp_solve's reason ("set_upbo: Column 5 out of range").
    help(kestrix.Model.<command>) shows each command's arguments and results.

    A model starts quiet (lp_solve's verbosity 1, errors only); m.set_verbose(4)
    brings back lp_solve's report on every solve. m.result() gathers the last
    solve's answers, as kestrix.solve returns them; m.solves counts the solves.
    m.solve(progress=True) watches the solve: on a terminal a live line shows
    the incumbent, bound, gap, nodes and time, and m.progress keeps the
    improvements (kestrix.plot_progress draws them).
    """

    __module__ = "kestrix"  # as help() and tracebacks should name it
    __slots__ = ("_handle", "_session", "solves", "progress", "__weakref__")

    def __init__(self, rows=0, columns=0):
        self._own("make_lp", rows, columns)
        call("set_verbose", self._handle, QUIET)

    def _own(self, command, *args):
        # The model that command makes, and the plug-in it lives in.
        self._handle = None
        self.solves = 0
        self.progress = None
        self._session = _call.current_session()
        self._handle = call(command, *args)
        _call.own(self._handle, self)

    @classmethod
    def read(cls, path, format=None, verbose=QUIET):
        """Model.read(path, format=None, verbose=1)

        Reads a model file. format is 'lp', 'mps' (fixed MPS) or 'freemps'
        (free MPS); without it the suffix chooses: .lp or .mps. verbose is
        lp_solve's verbosity while reading and after (1: errors only, 4:
        lp_solve's report). A file that is not there, or cannot be opened,
        raises the OSError of opening it (FileNotFoundError, ...); one lp_solve
        cannot read raises KestrixError with the reader's message ("syntax
        error on line 3").
        """
        reader = _FORMATS[_format(path, format)][0]
        model = cls.__new__(cls)
        with _call.collected_printing() as texts:
            try:
                model._own(reader, os.fspath(path), verbose)
            except KestrixError as error:
                refused = error
            else:
                refused = None
        if refused is not None:
            with open(path, "rb"):  # the system's reason, where there is one
                pass
            raise KestrixError(" ".join([str(refused)] + _lines(texts))) from None
        for text in texts:
            _call.write_printed(text)
        return model

    @classmethod
    def from_text(cls, text, format="lp", verbose=QUIET):
        """Model.from_text(text, format='lp', verbose=1)

        A model read from its file text, without a file: format 'lp',
        'mps' (fixed MPS) or 'freemps' (read_lpex, read_mpsex,
        read_freempsex). A text lp_solve cannot read raises KestrixError
        with the reader's message, as Model.read does.
        """
        reader = _TEXT_FORMATS[_text_format(format)][0]
        model = cls.__new__(cls)
        with _call.collected_printing() as texts:
            try:
                model._own(reader, text, verbose)
            except KestrixError as error:
                refused = error
            else:
                refused = None
        if refused is not None:
            raise KestrixError(" ".join([str(refused)] + _lines(texts))) from None
        for printed in texts:
            _call.write_printed(printed)
        return model

    def to_text(self, format="lp"):
        """m.to_text(format='lp')

        The model's file text, byte for byte what m.write writes: format
        'lp', 'mps' or 'freemps' (write_lpex, MPS_writefileex). Raises
        OSError when lp_solve cannot write the model.
        """
        writer, *args = _TEXT_FORMATS[_text_format(format)][1]
        text, written = call(writer, self.handle, *args, nout=2)
        if not written:
            raise OSError(f"lp_solve could not write the model as {format!r}")
        return text

    def copy(self):
        """m.copy()

        A new Model holding a copy of the model (copy_lp): its rows,
        columns, bounds, names and settings; not its basis or last solution.
        """
        model = type(self).__new__(type(self))
        model._own("copy_lp", self.handle)
        return model

    def row(self, i):
        """m.row(i)

        Row i's nonzero coefficients and their columns, as two arrays
        (get_rowex); row 0 is the objective.
        """
        values, columns = call("get_rowex", self.handle, i, nout=2)
        return values.ravel(), columns.ravel().astype(int)

    def column(self, j):
        """m.column(j)

        Column j's nonzero coefficients and their rows, as two arrays
        (get_columnex); row 0, the objective, first.
        """
        values, rows = call("get_columnex", self.handle, j, nout=2)
        return values.ravel(), rows.ravel().astype(int)

    def matrix(self):
        """m.matrix()

        The constraint matrix, rows x columns without the objective, as a
        scipy.sparse.csc_array built column by column from get_columnex,
        never dense.
        """
        import numpy
        from scipy import sparse

        values, rows, starts = [], [], [0]
        for j in range(1, self.columns + 1):
            column_values, column_rows = self.column(j)
            constraints = column_rows > 0
            values.append(column_values[constraints])
            rows.append(column_rows[constraints] - 1)
            starts.append(starts[-1] + int(constraints.sum()))
        data = numpy.concatenate(values) if values else numpy.zeros(0)
        indices = numpy.concatenate(rows) if rows else numpy.zeros(0, dtype=int)
        return sparse.csc_array((data, indices, numpy.array(starts)), shape=(self.rows, self.columns))

    def write(self, path, format=None):
        """m.write(path, format=None)

        Writes the model to a file: format 'lp', 'mps' or 'freemps', else by
        the suffix (.lp or .mps). Raises OSError when lp_solve cannot write it.
        """
        writer = _FORMATS[_format(path, format)][1]
        if not call(writer, self.handle, os.fspath(path)):
            raise OSError(f"lp_solve could not write {os.fspath(path)!r}")

    @property
    def handle(self):
        """The model's handle, for kestrix.call."""
        if self._handle is None:
            raise ValueError(_CLOSED)
        return self._handle

    @property
    def rows(self):
        """The number of constraint rows."""
        return int(call("get_Nrows", self.handle))

    @property
    def columns(self):
        """The number of columns (variables)."""
        return int(call("get_Ncolumns", self.handle))

    @property
    def objective(self):
        """The objective value of the last solve."""
        return call("get_objective", self.handle)

    @property
    def name(self):
        """The model's name; assign to rename it."""
        return call("get_lp_name", self.handle)

    @name.setter
    def name(self, name):
        call("set_lp_name", self.handle, name)

    def call(self, name, *args, nout=1):
        """m.call(name, *args, nout=1): kestrix.call(name, m.handle, *args, nout=nout)."""
        return call(name, self.handle, *args, nout=nout)

    def result(self):
        """The answers of the last solve: a SolveResult as kestrix.solve
        returns, for every row and column of the model."""
        return result_of(self)

    def solve(self, *args, racers=None, nout=1, progress=False):
        """m.solve(racers=None, progress=False): lp_solve's solve. racers=N
        solves N copies at once on threads, each with other branching and
        pricing settings, the first with the model's own; the first answer
        that can be trusted is the model's, as if a plain solve had found it.
        racers='auto' is one racer on every core; None, 0 and 1 a plain solve.
        progress=True shows a live line on a terminal and keeps the
        improvements in m.progress."""
        self.solves += 1  # before: an interrupted solve changes the model too
        self.progress = None
        count = racer_count(racers)
        if count:
            args = (*args, count)
        if not progress:
            return call("solve", self.handle, *args, nout=nout)
        with _progress.watching(self.handle) as events:
            self.progress = events
            return call("solve", self.handle, *args, nout=nout)

    def close(self):
        """Deletes the model; the Model cannot be used after. Closing twice
        does nothing."""
        handle, self._handle = self._handle, None
        if handle is not None:
            _call.release_model(self._session, handle, wait=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def __del__(self):
        handle = getattr(self, "_handle", None)  # None too when made without __init__
        if handle is not None:
            _call.release_model(self._session, handle, wait=False)

    def __repr__(self):
        if self._handle is None:
            return "<kestrix.Model, closed>"
        name = self.name
        named = f" {name!r}" if name else ""
        return f"<kestrix.Model{named}: {self.rows} rows, {self.columns} columns>"

    # Constraint types as '<=', '>=', '=' beside lp_solve's codes, and rows
    # as scipy.sparse matrices of one row.
    def add_constraint(self, *args, nout=1):
        return self._add_constraint("add_constraint", args, nout)

    def add_constraintex(self, *args, nout=1):
        return self._add_constraint("add_constraintex", args, nout)

    def _add_constraint(self, name, args, nout):
        name, _, *args = _constraint(name, self.handle, args)
        return _flagged(self, name, _FLAGS[name], args, nout)

    def set_mat(self, *args, nout=1):
        # A scipy.sparse matrix goes in as its compressed columns, in one call.
        if len(args) == 1 and is_sparse(args[0]):
            if args[0].shape != (self.rows, self.columns):
                raise KestrixError("invalid argument.")  # the dense form's answer to another shape
            args = compressed_columns(args[0], "matrix") + (0,)
        return _flagged(self, "set_mat", _FLAGS["set_mat"], args, nout)

    def set_constr_type(self, *args, nout=1):
        if len(args) == 2:
            args = (args[0], constraint_type(args[1], "type"))
        elif len(args) == 1 and is_sequence(args[0]):
            args = ([constraint_type(t, "types") for t in args[0]],)
        return _flagged(self, "set_constr_type", _FLAGS["set_constr_type"], args, nout)


def _lines(texts):
    """The lines of text lp_solve printed, stripped, blank ones left out."""
    return [line.strip() for text in texts for line in text.splitlines() if line.strip()]


def _flagged(model, name, flags, args, nout):
    """The results of command name on model (its arguments after the handle),
    lp_solve's true and false among them as bool (an array of bool for one
    per column); a set_ command's false raises KestrixError."""
    handle = model._handle
    if handle is None:
        raise ValueError(_CLOSED)
    results = call(name, handle, *args, nout=nout)
    positions = flags.get(len(args) + 1)
    if positions is None:
        return results
    if nout <= 1:
        if 0 in positions and results is not None:
            results = results != 0
        first = results
    else:
        results = tuple(result != 0 if k in positions and result is not None else result
                        for k, result in enumerate(results))
        first = results[0]
    if first is False and name.startswith("set_"):
        raise _refused(model, name, args)
    return results


def _refused(model, name, args):
    """The KestrixError of a set_ command lp_solve refused, with its reason:
    lp_solve says it at its IMPORTANT verbosity only, so the command is made
    once more there (a setting made twice is the same setting)."""
    handle = model.handle
    verbosity = call("get_verbose", handle)
    call("set_verbose", handle, max(verbosity, _REASONS))
    try:
        with _call.collected_printing() as texts:
            call(name, handle, *args)
    finally:
        call("set_verbose", handle, verbosity)
    lines = _lines(texts)
    return KestrixError("; ".join(lines) if lines else f"{name}: refused by lp_solve, which gave no reason")


def constraint_type(value, argument):
    """lp_solve's code of a constraint type given as '<=', '>=', '=' or a code."""
    if isinstance(value, str):
        try:
            return CONSTRAINT_TYPES[value]
        except KeyError:
            raise ValueError(f"{argument}: a constraint type is '<=', '>=', '=' or lp_solve's "
                             f"LE (1), GE (2), EQ (3), not {value!r}") from None
    return value


# The pairs form a sparse row of add_constraint(ex)'s dense form goes to.
_CONSTRAINT_PAIRS = {name: _reference.pairs_form(_reference.packaged(), name, 4)
                     for name in ("add_constraint", "add_constraintex")}


def _constraint(name, handle, args):
    # (row, type, rh) or (values, columns, type, rh): the type may be text,
    # and a scipy.sparse row of one row goes in as its values and columns,
    # to the dense form's pairs form.
    if len(args) == 3:
        row, kind, rh = args
        if is_sparse(row):
            values, columns = sparse_row(row, "row")
            return _CONSTRAINT_PAIRS[name], handle, values, columns, constraint_type(kind, "type"), rh
        return name, handle, row, constraint_type(kind, "type"), rh
    if len(args) == 4:
        return name, handle, args[0], args[1], constraint_type(args[2], "type"), args[3]
    return (name, handle) + args


def _format(path, format):
    if format is None:
        suffix = os.path.splitext(os.fspath(path))[1].lower()
        if suffix not in _SUFFIXES:
            raise ValueError(f"format: cannot tell the format of {os.fspath(path)!r} from its suffix; "
                             "give format='lp', 'mps' or 'freemps'")
        return _SUFFIXES[suffix]
    if format not in _FORMATS:
        raise ValueError(f"format: 'lp', 'mps' or 'freemps', not {format!r}")
    return format


def _text_format(format):
    if format not in _TEXT_FORMATS:
        raise ValueError(f"format: 'lp', 'mps' or 'freemps', not {format!r}")
    return format


def _parameter_name(name):
    return name + "_" if keyword.iskeyword(name) or not name.isidentifier() else name


def _signature(command):
    # The arguments after the handle when the command has one form; *args
    # when its forms differ (help lists them).
    forms = command["forms"]
    nout = inspect.Parameter("nout", inspect.Parameter.KEYWORD_ONLY, default=1)
    self = inspect.Parameter("self", inspect.Parameter.POSITIONAL_ONLY)
    if len(forms) == 1:
        names = [_parameter_name(a["name"]) for a in forms[0]["arguments"][1:]]
        if len(set(names)) == len(names):
            return inspect.Signature([self] + [inspect.Parameter(n, inspect.Parameter.POSITIONAL_ONLY)
                                               for n in names] + [nout])
    return inspect.Signature([self, inspect.Parameter("args", inspect.Parameter.VAR_POSITIONAL), nout])


def _command_method(name):
    flags = _FLAGS.get(name)
    if flags is None:
        def method(self, *args, nout=1):
            handle = self._handle
            if handle is None:
                raise ValueError(_CLOSED)
            return call(name, handle, *args, nout=nout)
        return method

    def flag_method(self, *args, nout=1):
        return _flagged(self, name, flags, args, nout)
    return flag_method


_EXTENDED = {
    "add_constraint": "The type may also be '<=', '>=' or '=', and the row a scipy.sparse "
                      "matrix of one row.",
    "set_constr_type": "A type may also be '<=', '>=' or '='.",
}
_EXTENDED["add_constraintex"] = _EXTENDED["add_constraint"]


def add_commands(cls, reference):
    """Gives cls a method for every command of reference that takes a handle."""
    for command in reference["commands"]:
        name = command["name"]
        if not command["needs_handle"]:
            continue
        method = cls.__dict__.get(name) or _command_method(name)
        method.__name__ = name
        method.__qualname__ = f"{cls.__name__}.{name}"
        method.__module__ = cls.__module__
        method.__doc__ = command["help"]
        if name in _EXTENDED:
            method.__doc__ += "\n" + _EXTENDED[name] + "\n"
        method.__signature__ = _signature(command)
        setattr(cls, name, method)


add_commands(Model, _reference.packaged())
