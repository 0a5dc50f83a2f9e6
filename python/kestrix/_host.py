"""ctypes view of the host core's C interface (host/host_c.h)."""

import ctypes
import os
import struct
from pathlib import Path

import numpy as np

from . import _reference

VT_CHAR, VT_INT, VT_FLOAT, VT_DOUBLE = 1, 2, 3, 4
RETURNED, RAISED, HOST_FAILED, OUT_OF_MEMORY = 0, 1, 2, 3

# khost_call_header: the host's address, the argument and the result count.
CALL = struct.Struct("Qii")
# khost_exchange (native layout): status, number_first, printed_length,
# number, result_count, printed, message, arena, arena_bytes, capacity; then
# the result descriptors.
EXCHANGE = struct.Struct("iindiPPPnn")
# A result descriptor as the C interface marks it: rows, cols, element 0 of a
# 1x1 number (in the host's bytes), data, type, handed over (the caller's).
if ctypes.sizeof(ctypes.c_void_p) == 8:
    RESULT = struct.Struct("iidPii")
else:
    RESULT = struct.Struct("iid4xPii")
assert RESULT.size == 32
# What every call reads first: status, number_first, printed_length, number.
FIRST = struct.Struct("iind")


_PACKAGE = Path(__file__).resolve().parent


def _installed(stem):
    """The name the system's library search finds an installed library by, its
    SONAME: stem.so.MAJOR, MAJOR of the package's version."""
    return f"{stem}.so.{_reference.packaged()['version'].split('.')[0]}"


def plugin_path():
    """$KESTRIX_LIBRARY, else the plug-in the package carries (a wheel), else
    the one installed beside the system's libraries (a Debian package)."""
    carried = _PACKAGE / "libkestrix.so"
    if os.environ.get("KESTRIX_LIBRARY"):
        return os.environ["KESTRIX_LIBRARY"]
    return str(carried) if carried.exists() else _installed("libkestrix")


def host_library():
    """The host library the package carries (a wheel and the Debian package alike)."""
    carried = _PACKAGE / "libkestrix_host_c.so"
    try:
        return ctypes.CDLL(str(carried))
    except OSError as error:
        raise OSError(f"kestrix: {carried} is missing ({error}): "
                      "install the package with pip (python3 -m pip install ./python)") from None


# The print service: (channel, text), as the plug-in calls it.
PRINT = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_char_p, ctypes.c_char_p)


class Session:
    """A loaded plug-in: the host library, its host and views of the exchange.
    print_text(text) receives what the plug-in prints as it prints it (lp_solve's
    lines as lp_solve writes them); it must return."""

    def __init__(self, library, print_text):
        lib = host_library()
        lib.khost_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t]
        lib.khost_open.restype = ctypes.c_void_p
        lib.khost_close.argtypes = [ctypes.c_void_p]
        lib.khost_close.restype = None
        lib.khost_call.argtypes = [ctypes.c_char_p]
        lib.khost_call.restype = ctypes.c_void_p
        lib.khost_free.argtypes = [ctypes.c_void_p]
        lib.khost_free.restype = None
        reason = ctypes.create_string_buffer(512)
        host = lib.khost_open(os.fsencode(library or plugin_path()), reason, len(reason))
        if not host:
            raise OSError(reason.value.decode("utf-8", "replace"))
        self.lib = lib
        self.host = host
        lib.khost_print_as_written.argtypes = [ctypes.c_void_p, PRINT]
        lib.khost_print_as_written.restype = None
        self._print = PRINT(lambda channel, text: print_text(text) or 0)  # kept alive with the session
        lib.khost_print_as_written(host, self._print)
        # Call headers of the commonest shape: one result, up to 15 arguments.
        self.heads = [CALL.pack(host, arg_count, 1) for arg_count in range(16)]
        self.call = lib.khost_call
        self.free = lib.khost_free
        self.exchange_address = None
        self.exchange = None
        self.arena_address = None

    def view_exchange(self, address):
        """Views of the exchange at address, and of the arena it names."""
        head = EXCHANGE.unpack(ctypes.string_at(address, EXCHANGE.size))
        arena, arena_bytes, capacity = head[7], head[8], head[9]
        self.exchange = memoryview((ctypes.c_char * (EXCHANGE.size + RESULT.size * max(capacity, 1)))
                                   .from_address(address)).cast("B")
        self.exchange_address = address
        if arena != self.arena_address:
            block = (ctypes.c_char * arena_bytes).from_address(arena)
            self.arena_address = arena
            self.arena_bytes = memoryview(block).cast("B")
            self.arena_arrays = {VT_DOUBLE: np.frombuffer(block, np.float64),
                                 VT_INT: np.frombuffer(block, np.int32),
                                 VT_FLOAT: np.frombuffer(block, np.float32)}

    def printed(self, length):
        """What the last call printed."""
        return ctypes.string_at(EXCHANGE.unpack_from(self.exchange)[5], length)

    def message(self):
        """The last call's error message."""
        return ctypes.string_at(EXCHANGE.unpack_from(self.exchange)[6]).decode("utf-8", "replace")

    def results(self, count):
        """The records of results 0 to count - 1."""
        return [RESULT.unpack_from(self.exchange, EXCHANGE.size + RESULT.size * k) for k in range(count)]

    def head(self, arg_count, result_count):
        """The call header for these counts."""
        if result_count == 1 and arg_count < 16:
            return self.heads[arg_count]
        return CALL.pack(self.host, arg_count, result_count)

    def close(self):
        self.lib.khost_close(self.host)
        self.host = None
