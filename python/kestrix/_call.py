"""The exact host call, kestrix.call, and the plug-in's loading."""

import contextlib
import struct
import sys
import threading
import weakref

import numpy as np

from . import _host, _reference, _values
from ._host import VT_DOUBLE


class KestrixError(Exception):
    """A call the plug-in refused; str(error) is its message exactly. For a
    command it does not know, a note names the one most likely meant."""


_UNKNOWN = ": Unimplemented."


def _refusal(message):
    error = KestrixError(message)
    if message.endswith(_UNKNOWN) and hasattr(error, "add_note"):  # notes: Python 3.11 and up
        meant = _reference.closest_command(message[:-len(_UNKNOWN)], _reference.packaged())
        if meant:
            error.add_note(f"did you mean {meant}?")
    return error


# The plug-in keeps one call's state in globals, and a call's results lie in
# the host's exchange until the next call: one call at a time.
_lock = threading.Lock()
_acquire, _release = _lock.acquire, _lock.release
_session = None
_output = None
_MAX_RESULTS = 2**31 - 1
# name -> {argument count: positions of its integer results}, from the reference.
_integers = _reference.integer_results(_reference.packaged())
# The commands that end the model of their handle.
_ENDING = frozenset(command["name"] for command in _reference.packaged()["commands"]
                    if "delete_lp" in (command["name"], command["alias_of"]))
# name -> (packed name, its entry of _integers or None, whether it ends a
# model): most calls name one of a few commands.
_names = {}
# (session, handle) of models let go while a call was being made, deleted
# by the next call.
_doomed = []
# handle -> weak reference to the kestrix.Model that owns it in the loaded
# plug-in: a model's end by any call, or the plug-in's, marks it closed, so
# that it never touches the model given its handle next.
_owners = {}
# thread -> the texts its calls printed, where it collects them (anything
# with append).
_collected = {}
# The threads whose call is printing now, inside the print service, and what
# the writes of the running call raised.
_printing = set()
_print_failures = []
_pack_number = _values.NUMBER.pack
_names_delete = _values.pack("delete_lp", 0, [])
_FIRST = _host.FIRST.unpack_from
_RESULT = _host.RESULT.unpack_from
_RESULTS_AT = _host.EXCHANGE.size


def load(library=None):
    """load(library=None)

    Loads the plug-in from library (a path to libkestrix.so), unloading the
    one loaded before. The first call loads the default one by itself:
    $KESTRIX_LIBRARY, else the plug-in inside the package.
    """
    with _lock:
        _unload_locked()
        _load_locked(library)


def unload():
    """unload()

    Unloads the plug-in, which frees every model it holds; the next call
    loads it afresh. Results already returned stay valid.
    """
    with _lock:
        _unload_locked()


def set_output(write=None):
    """set_output(write=None)

    Sends the text the plug-in prints (lp_solve's log, solve messages,
    put_msgfunc's lines) to write(text) as it is printed: during a solve,
    a line at a time as lp_solve writes it. None sends it to sys.stdout.
    write must not call kestrix (that call raises KestrixError).
    """
    global _output
    _output = write


def call(name, *args, nout=1):
    """call(name, *args, nout=1)

    [r1, r2, ...] = kestrix(name, args...) of the host language: calls the
    plug-in's command name with args, asking for nout results (0 to
    2147483647). Returns the first result when nout is 0 or 1 (None if the
    command made none), else a tuple of nout results (None for those the
    command did not make).

    Arguments: numbers go as 1x1 doubles, lists as row vectors (a list of
    rows as a matrix), NumPy arrays of float64, int32 and float32 as they are
    (a 1-D array as a column), other real arrays as float64, a str as one row
    of text and a list of str as a blank-padded text matrix.

    Results: where the command answers a count, an index, a code or a handle
    (as the command reference says), an int or an int64 array; other numbers
    as floats, column vectors as 1-D arrays, other matrices as 2-D arrays in
    the plug-in's shapes, text as a str (one row) or a list of str (one per
    row, trailing blanks kept). A refused call raises KestrixError with the
    plug-in's message. help(kestrix.Model.<name>) describes each command.
    """
    if nout.__class__ is not int or not 0 <= nout <= _MAX_RESULTS:
        _check_nout(nout)
    if _printing and threading.get_ident() in _printing:
        raise KestrixError("kestrix is already running a call.")
    keep = []  # arrays passed where they lie, alive until the call returns
    try:
        head, integers, ends = _names[name]
    except (KeyError, TypeError):
        head, integers, ends = _name(name, keep)
    parts = [None, head]
    try:
        for value in args:
            if value.__class__ is float or value.__class__ is int:
                parts.append(_pack_number(VT_DOUBLE, 1, 1, 0, value))
            else:
                parts.append(_values.pack(value, len(parts) - 1, keep))
    except struct.error:  # an int beyond a double
        raise OverflowError(f"argument {len(parts) - 1}: int too large to convert to float") from None

    _acquire()
    try:
        session = _session or _load_locked(None)
        if _doomed:
            _delete_doomed()
        arg_count = len(parts) - 1
        parts[0] = session.heads[arg_count] if nout == 1 and arg_count < 16 else session.head(arg_count, nout)
        address = session.call(b"".join(parts))
        if address != session.exchange_address:
            session.view_exchange(address)
        status, number_first, printed_length, number = _FIRST(session.exchange)
        printed = session.printed(printed_length) if printed_length else None
        if status:
            message = session.message()
        elif nout > 1:
            results = tuple(_values.result(session, *record) for record in session.results(nout))
        elif number_first:
            results = number
        else:
            results = _values.result(session, *_RESULT(session.exchange, _RESULTS_AT))
        if ends and not status:
            _ended(args[0])
    finally:
        failures = _print_failures[:]
        del _print_failures[:]
        _release()

    if failures:
        raise failures[0]
    if printed:
        _printed(printed.decode("utf-8", "replace"))
    if status:
        if status == _host.RAISED:
            raise _refusal(message)
        if status == _host.OUT_OF_MEMORY:
            raise MemoryError(message)
        raise RuntimeError(f"the host could not make the call: {message}")
    if integers is not None:
        positions = integers.get(len(args))
        if positions:
            if results.__class__ is float and nout <= 1:  # the commonest: one count or code
                return int(results) if 0 in positions else results
            return _as_integers(results, positions, nout)
    return results


def _name(name, keep):
    if type(name) is str and "\0" in name:
        raise ValueError(f"name: a command name holds no NUL character, not {name!r}")
    head = _values.pack(name, 0, keep)
    integers = _integers.get(name) if type(name) is str else None
    entry = head, integers, (name in _ENDING if type(name) is str else False)
    if type(name) is str and len(_names) < 1024:
        _names[name] = entry
    return entry


def _as_integers(results, positions, nout):
    if nout <= 1:
        return _integer(results) if 0 in positions else results
    return tuple(_integer(result) if k in positions else result for k, result in enumerate(results))


def _integer(result):
    if result.__class__ is float:
        return int(result)
    if result is None:
        return None
    return result.astype(np.int64)


def own(handle, model):
    """Makes model the owner of handle, in the loaded plug-in."""
    _owners[handle] = weakref.ref(model)


def _ended(handle):
    # Under the lock: the owner of a model just deleted is closed.
    owner = _owners.pop(float(np.ravel(handle)[0]), None)
    model = owner and owner()
    if model is not None:
        model._handle = None


def release_model(session, handle, wait):
    """Deletes the model of handle when the plug-in that made it is still the
    one loaded. Without wait, a model let go while a call is being made (by
    this thread's garbage collector, say) is deleted by the next call."""
    if session is _session:
        _owners.pop(handle, None)
    if not _acquire(wait):
        _doomed.append((session, handle))
        return
    try:
        if session is _session:
            _delete_model(handle)
    finally:
        _release()


def _delete_doomed():
    while _doomed:
        session, handle = _doomed.pop()
        if session is _session:
            _delete_model(handle)


def _delete_model(handle):
    # Under the lock: one host call whose outcome and printed text go unread.
    session = _session
    address = session.call(session.heads[2] + _names_delete + _pack_number(VT_DOUBLE, 1, 1, 0, handle))
    if address != session.exchange_address:
        session.view_exchange(address)


def current_session():
    """The loaded plug-in, loading it when none is: what a model's handle belongs to."""
    with _lock:
        return _session or _load_locked(None)


def _check_nout(nout):
    if isinstance(nout, bool) or not isinstance(nout, int) or not 0 <= nout <= _MAX_RESULTS:
        raise ValueError(f"nout must be an integer from 0 to {_MAX_RESULTS}")


@contextlib.contextmanager
def collected_printing(texts=None):
    """Collects the text that this thread's calls print inside the block, in
    a list of texts (or texts.append of the one given), in place of writing it."""
    thread = threading.get_ident()
    outer = _collected.get(thread)
    _collected[thread] = texts = [] if texts is None else texts
    try:
        yield texts
    finally:
        if outer is None:
            del _collected[thread]
        else:
            _collected[thread] = outer


def write_printed(text):
    """Writes text as the plug-in's printing goes: to set_output's write, else sys.stdout."""
    if _output is not None:
        _output(text)
    elif sys.stdout is not None:
        sys.stdout.write(text)


def _print_live(text):
    # The plug-in's print service, inside its call, which it must not leave:
    # what the write raises is raised once the call has returned.
    thread = threading.get_ident()
    _printing.add(thread)
    try:
        _printed(text.decode("utf-8", "replace"))
    except BaseException as error:  # noqa: B036 - handed to the caller after the call
        _print_failures.append(error)
    finally:
        _printing.discard(thread)


def _printed(text):
    if _collected:
        texts = _collected.get(threading.get_ident())
        if texts is not None:
            texts.append(text)
            return
    write_printed(text)


def _load_locked(library):
    global _session
    _session = _host.Session(library, _print_live)
    return _session


def _unload_locked():
    global _owners, _session
    if _session is not None:
        session, _session = _session, None
        session.close()
    owners, _owners = _owners, {}
    for owner in owners.values():
        model = owner()
        if model is not None:
            model._handle = None
