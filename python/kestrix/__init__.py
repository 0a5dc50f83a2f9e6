"""lp_solve from Python through the kestrix plug-in.

Every lp_solve command is one call, ``kestrix.call(name, arg1, ...)``::

    import kestrix
    h = kestrix.call('make_lp', 0, 2)
    kestrix.call('set_obj_fn', h, [3, 5])
    kestrix.call('set_maxim', h)
    for row, rh in (([1, 0], 4), ([0, 2], 12), ([3, 2], 18)):
        kestrix.call('add_constraint', h, row, 1, rh)
    kestrix.call('solve', h)
    obj, x, duals = kestrix.call('get_solution', h, nout=3)

Arguments: Python numbers go as 1x1 doubles, lists as row vectors (a list of
rows as a matrix), NumPy arrays of float64, int32 and float32 as they are (a
1-D array as a column), other real arrays as float64, a str as one row of
text and a list of str as a blank-padded text matrix.

Results: 1x1 results as Python numbers, column vectors as 1-D arrays, other
matrices as 2-D arrays in the plug-in's shapes, text as a str (one row) or a
list of str (one per row, trailing blanks kept). A refused call raises
KestrixError with the plug-in's message.

The plug-in is libkestrix.so from $KESTRIX_LIBRARY, else the one the source
tree's build made; it is reached through the host library from
$KESTRIX_HOST_LIBRARY, else the build's libkestrix_host_c.so.
"""

import ctypes
import os
import sys
import threading

from . import _host, _values

__all__ = ["KestrixError", "call", "load", "unload", "set_output"]


class KestrixError(Exception):
    """A call the plug-in refused; str(error) is its message exactly."""


# The plug-in keeps one call's state in globals: one call at a time.
_lock = threading.Lock()
_session = None  # (host library, loaded plug-in)
_output = None


def load(library=None, host_library=None):
    """load(library=None, host_library=None)

    Loads the plug-in from library (a path to libkestrix.so) through
    host_library, unloading the one loaded before. The first call loads the
    default ones by itself.
    """
    with _lock:
        _unload_locked()
        _load_locked(library, host_library)


def unload():
    """unload()

    Unloads the plug-in, which frees every model it holds; the next call
    loads it afresh.
    """
    with _lock:
        _unload_locked()


def set_output(write=None):
    """set_output(write=None)

    Sends the text the plug-in prints (lp_solve's log, solve messages) to
    write(text) once the call that printed it returns; None sends it to
    sys.stdout.
    """
    global _output
    _output = write


def call(name, *args, nout=1):
    """call(name, *args, nout=1)

    [r1, r2, ...] = kestrix(name, args...) of the host language: calls the
    plug-in's command name with args, asking for nout results. Returns the
    first result when nout is 0 or 1 (None if the command made none), else a
    tuple of nout results (None for those the command did not make).
    """
    if isinstance(nout, bool) or not isinstance(nout, int) or nout < 0:
        raise ValueError("nout must be a non-negative integer")
    values = [_values.to_host(v, k) for k, v in enumerate((name,) + args)]
    descriptors = (_host.Argument * len(values))()
    for d, (rows, cols, host_type, data) in zip(descriptors, values):
        d.rows, d.cols, d.type, d.data = rows, cols, host_type, data

    with _lock:
        if _session is None:
            _load_locked(None, None)
        lib, plugin = _session
        outcome = lib.khost_call(plugin, len(descriptors), descriptors, nout)
        if not outcome:
            raise MemoryError("the host could not make the call")
        try:
            o = outcome.contents
            printed = o.printed.decode("utf-8", "replace")
            failed, error_name = o.failed, o.error_name
            error = o.error.decode("utf-8", "replace")
            results = [] if failed else [_values.from_host(o.results[k])
                                         for k in range(o.result_count)]
        finally:
            lib.khost_release(outcome)

    if printed:
        _write(printed)
    if failed:
        if error_name == b"kestrix":
            raise KestrixError(error)
        raise RuntimeError(f"the host could not make the call: {error}")
    return tuple(results[:nout]) if nout > 1 else results[0]


def _write(text):
    if _output is not None:
        _output(text)
    elif sys.stdout is not None:
        sys.stdout.write(text)


def _load_locked(library, host_library):
    global _session
    lib = _host.load_host_library(host_library)
    reason = ctypes.create_string_buffer(512)
    path = None if library is None else os.fsencode(library)
    plugin = lib.khost_open(path, reason, len(reason))
    if not plugin:
        raise OSError(reason.value.decode("utf-8", "replace"))
    _session = (lib, plugin)


def _unload_locked():
    global _session
    if _session is not None:
        lib, plugin = _session
        _session = None
        lib.khost_close(plugin)
