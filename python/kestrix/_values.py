"""Python values to host values and back.

Host values are matrices stored column by column: float64, int32 and float32
arrays keep their type, other real arrays become float64, and text is one
byte per character, rows padded with blanks.
"""

import ctypes
import struct

import numpy as np

from ._host import VT_CHAR, VT_DOUBLE, VT_FLOAT, VT_INT

# Text crosses as UTF-8; undecodable bytes survive a round trip.
_ENCODING = "utf-8"
_ERRORS = "surrogateescape"

_HOST_TYPES = {np.dtype(np.float64): VT_DOUBLE, np.dtype(np.int32): VT_INT,
               np.dtype(np.float32): VT_FLOAT}
_NUMPY_TYPES = {VT_DOUBLE: np.float64, VT_INT: np.int32, VT_FLOAT: np.float32}
_SCALAR_TYPES = {VT_DOUBLE: ctypes.c_double, VT_INT: ctypes.c_int32, VT_FLOAT: ctypes.c_float}


def to_host(value, position):
    """(rows, cols, type, data) for one argument; data is a bytes object
    holding the elements column by column."""
    if isinstance(value, str):
        data = value.encode(_ENCODING, _ERRORS)
        return 1, len(data), VT_CHAR, data
    if isinstance(value, (int, float)):
        return 1, 1, VT_DOUBLE, struct.pack("d", value)
    if isinstance(value, (list, tuple)):
        if value and all(isinstance(v, str) for v in value):
            return _char_matrix(value)
        try:
            array = np.asarray(value, dtype=np.float64)
        except (TypeError, ValueError):
            raise TypeError(f"argument {position}: a list must hold numbers, rows of numbers "
                            f"or strings only") from None
        return _matrix(array[np.newaxis] if array.ndim == 1 else array, position)
    if isinstance(value, (np.ndarray, np.generic)):
        array = np.asarray(value)
        return _matrix(array.reshape(-1, 1) if array.ndim < 2 else array, position)
    raise TypeError(f"argument {position}: cannot pass a {type(value).__name__}")


def _char_matrix(rows):
    encoded = [r.encode(_ENCODING, _ERRORS) for r in rows]
    width = max(len(r) for r in encoded)
    padded = b"".join(r.ljust(width, b" ") for r in encoded)
    by_rows = np.frombuffer(padded, dtype=np.uint8).reshape(len(rows), width)
    return len(rows), width, VT_CHAR, by_rows.tobytes(order="F")


def _matrix(array, position):
    if array.ndim != 2:
        raise TypeError(f"argument {position}: arrays of more than two dimensions cannot be passed")
    host_type = _HOST_TYPES.get(array.dtype)
    if host_type is None:
        if array.dtype.kind not in "biuf":
            raise TypeError(f"argument {position}: cannot pass an array of {array.dtype}")
        array, host_type = array.astype(np.float64), VT_DOUBLE
    rows, cols = array.shape
    return rows, cols, host_type, array.tobytes(order="F")


def from_host(d):
    """The Python value of one result descriptor; None when not created."""
    if d.type == 0:
        return None
    rows, cols = d.rows, d.cols
    if d.type == VT_CHAR:
        raw = ctypes.string_at(d.data, rows * cols) if rows * cols else b""
        if rows == 1:
            return raw.decode(_ENCODING, _ERRORS)
        by_rows = np.frombuffer(raw, dtype=np.uint8).reshape((rows, cols), order="F")
        return [by_rows[i].tobytes().decode(_ENCODING, _ERRORS) for i in range(rows)]
    if rows == 1 and cols == 1:
        return _SCALAR_TYPES[d.type].from_address(d.data).value
    # Column vectors come back 1-D, the rest in the host's shape.
    array = np.empty((rows,) if cols == 1 else (rows, cols), _NUMPY_TYPES[d.type], order="F")
    if array.nbytes:
        ctypes.memmove(array.ctypes.data, d.data, array.nbytes)
    return array
