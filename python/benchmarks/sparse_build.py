"""A large sparse model built whole from Python, beside lp_solve's fastest
direct build of the same matrix in C (bench/test_model.c, through ctypes).

The model is n x n with 5 nonzeros a row, n = 1k, 10k, 100k and 1M, given as
a scipy.sparse CSC matrix. Timed, build only, each ending with the model
deleted:

- C: make_lp(n, 0), resize_lp(n, n) and add_columnex for each column;
- kestrix.Model(n, n).set_mat(A): the matrix's compressed columns in one
  call, as kestrix.solve hands A_ub and A_eq over.

Rounds run the two one after the other, so a busy machine slows both alike;
each figure is the median over the rounds, the ratio the median of the
rounds' ratios.
"""

import ctypes
import os
import statistics
import sys
import time

import numpy as np
import scipy.sparse as sp

import kestrix

SIZES = ((1000, 21), (10_000, 15), (100_000, 9), (1_000_000, 5))  # n, rounds


def test_model_library():
    lib = ctypes.CDLL(os.environ["KESTRIX_TEST_MODEL"])
    lib.test_model_sparse_columns.argtypes = [ctypes.c_int] + [ctypes.c_void_p] * 3
    lib.test_model_sparse_columns.restype = None
    lib.direct_build_columns.argtypes = [ctypes.c_int, ctypes.c_int] + [ctypes.c_void_p] * 3
    return lib


def large_sparse_model(lib, n):
    values, rows, starts = np.empty(5 * n), np.empty(5 * n, dtype=np.int32), np.empty(n + 1, dtype=np.int32)
    lib.test_model_sparse_columns(n, values.ctypes.data, rows.ctypes.data, starts.ctypes.data)
    return sp.csc_matrix((values, rows, starts), shape=(n, n))


def main():
    lib = test_model_library()
    print(f"{'n':>9s} {'nonzeros':>10s} {'C direct':>12s} {'Model.set_mat':>14s} {'ratio':>7s}   (ns a nonzero)")
    for n, rounds in SIZES:
        A = large_sparse_model(lib, n)
        assert A.has_canonical_format
        with kestrix.Model(n, n) as m:
            assert m.set_mat(A) and m.get_nonzeros() == A.nnz
            np.testing.assert_array_equal(m.get_column(n)[1:], A[:, n - 1].toarray().ravel())

        def direct():
            assert lib.direct_build_columns(n, n, A.data.ctypes.data, A.indices.ctypes.data, A.indptr.ctypes.data)

        def through_kestrix():
            with kestrix.Model(n, n) as m:
                m.set_mat(A)

        times = {direct: [], through_kestrix: []}
        for _ in range(rounds):
            for build in times:
                start = time.perf_counter()
                build()
                times[build].append((time.perf_counter() - start) / A.nnz)
        ratio = statistics.median(k / d for k, d in zip(times[through_kestrix], times[direct]))
        print(f"{n:9,d} {A.nnz:10,d} {statistics.median(times[direct]) * 1e9:12.1f} "
              f"{statistics.median(times[through_kestrix]) * 1e9:14.1f} {ratio:6.2f}x")
        sys.stdout.flush()


if __name__ == "__main__":
    sys.exit(main())
