"""Python values to packed host values and results back to Python.

Host values are matrices stored column by column: float64, int32 and float32
arrays keep their type, other real arrays become float64, and text is one
byte per character, rows padded with blanks. An argument is packed as the
host's C interface takes it (khost_packed_arg): four int32 (type, rows, cols,
outside), then the elements inline, padded to 8 bytes, or the address of an
array that is passed where it lies.
"""

import ctypes
import math
import struct
import sys
import weakref

import numpy as np

from ._host import VT_CHAR, VT_DOUBLE, VT_FLOAT, VT_INT

# Text crosses as UTF-8; undecodable bytes survive a round trip.
_ENCODING = "utf-8"
_ERRORS = "surrogateescape"

_INT32_MAX = 2**31 - 1
# Arrays up to this size are copied into the packed arguments; larger ones are
# passed where they lie when their layout allows.
_INLINE_BYTES = 4096

_HEADER = struct.Struct("iiii")
NUMBER = struct.Struct("iiiid")
_OUTSIDE = struct.Struct("iiiiQ")
_PADDING = [b"\0" * (-n % 8) for n in range(8)]

_HOST_TYPES = {np.dtype(np.float64): VT_DOUBLE, np.dtype(np.int32): VT_INT,
               np.dtype(np.float32): VT_FLOAT}
_NUMPY_TYPES = {VT_DOUBLE: np.float64, VT_INT: np.int32, VT_FLOAT: np.float32}
_ELEMENT_SIZES = {VT_CHAR: 1, VT_INT: 4, VT_FLOAT: 4, VT_DOUBLE: 8}
_SHIFTS = (0, 0, 2, 2, 3)  # log2 of the element size, by type code

_LIST_MESSAGE = "a list must hold numbers, rows of numbers or strings only"


def pack(value, position, keep):
    """The packed bytes of one argument. Arrays passed where they lie are
    appended to keep, which the caller holds until the call returns."""
    kind = type(value)
    if kind is float:
        return NUMBER.pack(VT_DOUBLE, 1, 1, 0, value)
    if kind is np.ndarray and value.ndim == 1 and value.nbytes <= _INLINE_BYTES:
        host_type = _HOST_TYPES.get(value.dtype)
        if host_type is not None:  # a short vector of a host type, as a column
            data = value.tobytes()
            return _HEADER.pack(host_type, len(value), 1, 0) + data + _PADDING[len(data) % 8]
    if kind is str:
        return _text(value, position)
    if isinstance(value, (int, float)):
        try:
            return NUMBER.pack(VT_DOUBLE, 1, 1, 0, value)
        except struct.error:
            raise OverflowError(f"argument {position}: int too large to convert to float") from None
    if isinstance(value, (list, tuple)):
        return _sequence(value, position, keep)
    if isinstance(value, (np.ndarray, np.generic)):
        array = np.asarray(value)
        return _array(array.reshape(-1, 1) if array.ndim < 2 else array, position, keep)
    raise TypeError(f"argument {position}: cannot pass a {type(value).__name__}")


def _shape(rows, cols, position):
    if rows > _INT32_MAX or cols > _INT32_MAX:
        raise ValueError(f"argument {position}: more than {_INT32_MAX} rows or columns")


def _text(text, position):
    data = text.encode(_ENCODING, _ERRORS)
    _shape(1, len(data), position)
    return _HEADER.pack(VT_CHAR, 1, len(data), 0) + data + _PADDING[len(data) % 8]


def _sequence(items, position, keep):
    count = len(items)
    _shape(1, count, position)
    try:
        return struct.pack(f"iiii{count}d", VT_DOUBLE, 1, count, 0, *items)
    except struct.error:
        pass
    if all(type(item) is str for item in items):
        return _char_matrix(items, position)
    # Rows of numbers, each as long as the first; None is no number.
    if not all(isinstance(row, (list, tuple, np.ndarray)) for row in items):
        _refuse_numbers(items, position)
        raise TypeError(f"argument {position}: {_LIST_MESSAGE}")
    width = len(items[0])
    if any(len(row) != width for row in items):
        raise TypeError(f"argument {position}: {_LIST_MESSAGE}")
    _shape(count, width, position)
    by_columns = [row[j] for j in range(width) for row in items]
    try:
        return struct.pack(f"iiii{len(by_columns)}d", VT_DOUBLE, count, width, 0, *by_columns)
    except struct.error:
        _refuse_numbers(by_columns, position)
        raise TypeError(f"argument {position}: {_LIST_MESSAGE}") from None


def _refuse_numbers(items, position):
    # An int too large for a double is an overflow, not a wrong kind.
    for item in items:
        if isinstance(item, int) and not isinstance(item, bool):
            try:
                float(item)
            except OverflowError:
                raise OverflowError(f"argument {position}: int too large to convert to float") from None


def _char_matrix(rows, position):
    encoded = [r.encode(_ENCODING, _ERRORS) for r in rows]
    width = max(len(r) for r in encoded)
    _shape(len(rows), width, position)
    padded = b"".join(r.ljust(width, b" ") for r in encoded)
    by_rows = np.frombuffer(padded, dtype=np.uint8).reshape(len(rows), width)
    data = by_rows.tobytes(order="F")
    return _HEADER.pack(VT_CHAR, len(rows), width, 0) + data + _PADDING[len(data) % 8]


def _array(array, position, keep):
    if array.ndim != 2:
        raise TypeError(f"argument {position}: arrays of more than two dimensions cannot be passed")
    host_type = _HOST_TYPES.get(array.dtype)
    if host_type is None:
        if array.dtype.kind not in "biuf":
            raise TypeError(f"argument {position}: cannot pass an array of {array.dtype}")
        array, host_type = array.astype(np.float64), VT_DOUBLE
    rows, cols = array.shape
    _shape(rows, cols, position)
    if array.nbytes <= _INLINE_BYTES:
        data = array.tobytes(order="F")
        return _HEADER.pack(host_type, rows, cols, 0) + data + _PADDING[len(data) % 8]
    if not array.flags.f_contiguous:
        array = np.asfortranarray(array)
    keep.append(array)
    return _OUTSIDE.pack(host_type, rows, cols, 1, array.ctypes.data)


def result(session, rows, cols, number, data, host_type, handed_over):
    """The Python value of one result; None when the call did not create it.
    A block handed over becomes the array's own, released with the array."""
    if host_type == VT_CHAR:
        return _text_result(session, rows, cols, data, handed_over)
    if host_type == 0:
        return None
    if rows == 1 and cols == 1:
        if handed_over:
            session.free(data)
        return number
    if handed_over:
        values = _adopt(session, data, rows * cols, host_type)
    else:  # copied out of the arena, which the next call reuses
        start = (data - session.arena_address) >> _SHIFTS[host_type]
        values = session.arena_arrays[host_type][start:start + rows * cols].copy()
    # Column vectors come back 1-D, the rest in the host's shape, column by column.
    if cols == 1:
        return values
    if rows == 1:
        return values.reshape(1, cols)
    return values.reshape(cols, rows).T


def _text_result(session, rows, cols, data, handed_over):
    count = rows * cols
    if handed_over:
        raw = _adopt(session, data, count, VT_CHAR)
    else:
        offset = data - session.arena_address
        raw = session.arena_bytes[offset:offset + count]
    if rows == 1:
        return str(raw, _ENCODING, _ERRORS)
    by_rows = np.frombuffer(raw, dtype=np.uint8).reshape((rows, cols), order="F")
    return [by_rows[i].tobytes().decode(_ENCODING, _ERRORS) for i in range(rows)]


def _adopt(session, data, count, host_type):
    block = (ctypes.c_char * (count * _ELEMENT_SIZES[host_type])).from_address(data)
    weakref.finalize(block, session.free, data)
    if host_type == VT_CHAR:
        return memoryview(block).cast("B")
    return np.frombuffer(block, _NUMPY_TYPES[host_type], count)


def timeout(seconds, argument):
    """lp_solve's timeout for a time limit of seconds: whole seconds, rounded up."""
    if isinstance(seconds, bool) or not isinstance(seconds, (int, float)) or not seconds > 0:
        raise ValueError(f"{argument}: a number of seconds above 0, not {seconds!r}")
    if seconds == math.inf:
        raise ValueError(f"{argument}: a finite number of seconds, not inf")
    return math.ceil(seconds)


def racers(count, argument="racers"):
    """solve's racer count for racers=count: 'auto' is one on every core
    (-1); None, 0 and 1 a plain solve."""
    if count is None:
        return 0
    if count == "auto":
        return -1
    if isinstance(count, bool) or not isinstance(count, int) or count < 0:
        raise ValueError(f"{argument}: 'auto' or a number of racers from 0, not {count!r}")
    return count


def sparse_row(row, argument):
    """The values and columns (from 1) of a scipy.sparse matrix of one row."""
    if row.shape[0] != 1:
        raise ValueError(f"{argument}: a sparse row has one row, not {row.shape[0]}")
    row = row.tocoo()
    order = np.argsort(row.col, kind="stable")
    columns, values = row.col[order], row.data[order]
    if len(columns) > 1 and np.any(columns[1:] == columns[:-1]):  # duplicates add up
        row = row.tocsr()
        row.sum_duplicates()
        columns, values = row.indices, row.data
    return np.asarray(values, dtype=np.float64), np.asarray(columns, dtype=np.int32) + 1


def compressed_columns(matrix, argument):
    """The values, rows and column starts (rows and starts from 0) of a
    scipy.sparse matrix, duplicates summed, as set_mat's compressed form takes them."""
    columns = matrix.tocsc()
    if not columns.has_canonical_format:
        columns = columns.copy() if columns is matrix else columns  # the caller's matrix stays as it is
        columns.sum_duplicates()
    if columns.dtype.kind == "c":
        raise TypeError(f"{argument}: complex numbers are not taken")
    return (columns.data.astype(np.float64, copy=False), columns.indices.astype(np.int32, copy=False),
            columns.indptr.astype(np.int32, copy=False))


def is_sparse(value):
    """A scipy.sparse matrix or array (when scipy is in use at all)."""
    sparse = sys.modules.get("scipy.sparse")
    return sparse is not None and sparse.issparse(value)


def is_sequence(value):
    return isinstance(value, (list, tuple, np.ndarray))
