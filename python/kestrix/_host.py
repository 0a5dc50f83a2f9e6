"""ctypes view of the host library's C interface (host/host_c.h)."""

import ctypes
import os
from pathlib import Path

VT_CHAR, VT_INT, VT_FLOAT, VT_DOUBLE = 1, 2, 3, 4

_POINTER_SIZE = ctypes.sizeof(ctypes.c_void_p)


def _descriptor_fields(data_type):
    return [
        ("rows", ctypes.c_int32),
        ("cols", ctypes.c_int32),
        ("_reserved_a", ctypes.c_ubyte * (24 - 8 - _POINTER_SIZE)),
        ("data", data_type),
        ("type", ctypes.c_int32),
        ("_reserved_b", ctypes.c_ubyte * 4),
    ]


class Descriptor(ctypes.Structure):
    """The host's 32-byte value record; data is stored column by column."""

    _fields_ = _descriptor_fields(ctypes.c_void_p)


class Argument(ctypes.Structure):
    """A Descriptor whose data is a bytes object, which the record keeps alive."""

    _fields_ = _descriptor_fields(ctypes.c_char_p)


assert ctypes.sizeof(Descriptor) == ctypes.sizeof(Argument) == 32


class Outcome(ctypes.Structure):
    _fields_ = [
        ("failed", ctypes.c_int32),
        ("error_name", ctypes.c_char_p),
        ("error", ctypes.c_char_p),
        ("printed", ctypes.c_char_p),
        ("result_count", ctypes.c_int32),
        ("results", ctypes.POINTER(Descriptor)),
    ]


def _build_dir():
    # The package sits in python/kestrix/ of the source tree; CMake builds in build/.
    return Path(__file__).resolve().parents[2] / "build"


def host_library_path():
    """$KESTRIX_HOST_LIBRARY, else the host library of the source tree's build."""
    return os.environ.get("KESTRIX_HOST_LIBRARY") or str(_build_dir() / "libkestrix_host_c.so")


def load_host_library(path=None):
    lib = ctypes.CDLL(path or host_library_path())
    lib.khost_open.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t]
    lib.khost_open.restype = ctypes.c_void_p
    lib.khost_close.argtypes = [ctypes.c_void_p]
    lib.khost_close.restype = None
    lib.khost_call.argtypes = [ctypes.c_void_p, ctypes.c_int32, ctypes.POINTER(Argument),
                               ctypes.c_int32]
    lib.khost_call.restype = ctypes.POINTER(Outcome)
    lib.khost_release.argtypes = [ctypes.POINTER(Outcome)]
    lib.khost_release.restype = None
    return lib
