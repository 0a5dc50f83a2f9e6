"""What calls cost from Python, each beside its baseline in the same run.

- kestrix.call('get_Nrows', h) (an integer result) and kestrix.call(
  'get_infinite', h) (a float) against a trivial ctypes call (libc's abs),
  and the same query as a method of a kestrix.Model;
- a whole get_mat of the n x n test model, and get_row / get_column of every
  row / column, against the same lp_solve calls made in C (the benchmarks'
  test model library, bench/test_model.c), into a buffer kept from call to
  call and, for get_mat, into a new matrix every time;
- the resident memory over a million calls of every kind of result.

Rounds run the variants one after another, so a busy machine slows both sides
of a ratio alike; each figure is the median over the rounds, each ratio the
median of the rounds' ratios.
"""

import ctypes
import os
import statistics
import sys
import time

import numpy as np

import kestrix

ROUNDS = 11
N = 3000


def resident_kib():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def seconds(function, repeat):
    start = time.perf_counter()
    for _ in range(repeat):
        function()
    return (time.perf_counter() - start) / repeat


def test_model_library():
    lib = ctypes.CDLL(os.environ["KESTRIX_TEST_MODEL"])
    lib.test_model_build.argtypes = [ctypes.c_int]
    lib.test_model_build.restype = ctypes.c_void_p
    lib.test_model_pool.argtypes = [ctypes.c_int]
    lib.test_model_dense_line.argtypes = [ctypes.c_int, ctypes.c_int, ctypes.c_void_p]
    lib.test_model_dense_line.restype = None
    for name in ("direct_get_mat", "direct_get_row_each", "direct_get_column_each"):
        getattr(lib, name).argtypes = [ctypes.c_void_p] + [ctypes.c_void_p] * (2 if name == "direct_get_mat" else 1)
    lib.direct_get_mat_fresh.argtypes = [ctypes.c_void_p]
    return lib


def kestrix_model(model, n):
    """The test model, built through kestrix from the same dense rows."""
    pool = model.test_model_pool(n)
    rows = np.zeros((pool, n))
    for i in range(pool):
        model.test_model_dense_line(n, i, rows[i].ctypes.data)
    h = kestrix.call("make_lp", 0, n)
    kestrix.call("set_add_rowmode", h, 1)
    for i in range(n):
        kestrix.call("add_constraint", h, rows[i % pool], 1, 10.0)
    kestrix.call("set_add_rowmode", h, 0)
    return h


def measure(cases):
    """cases: name -> (function, calls it makes, times to run it, baseline
    names). Prints the median time of one call of each case, and the median
    ratio against each baseline."""
    times = {name: [] for name in cases}
    for _ in range(ROUNDS):
        for name, (function, calls, repeat, _) in cases.items():
            times[name].append(seconds(function, repeat) / calls)
    for name, (_, _, _, baselines) in cases.items():
        line = f"{name:46s} {statistics.median(times[name]) * 1e9:12,.0f} ns"
        for base in baselines:
            ratio = statistics.median(t / b for t, b in zip(times[name], times[base]))
            line += f"   {ratio:6.2f}x {base}"
        print(line)


def main():
    libc = ctypes.CDLL(None)
    libc.abs.argtypes = [ctypes.c_int]
    libc.abs.restype = ctypes.c_int
    model = test_model_library()

    m = kestrix.Model(3, 4)
    h = m.handle
    assert kestrix.call("get_Nrows", h) == m.get_Nrows() == 3
    calls = 100_000

    def abs_calls():
        for _ in range(calls):
            libc.abs(-3)

    def get_Nrows_calls():
        for _ in range(calls):
            kestrix.call("get_Nrows", h)

    def get_infinite_calls():
        for _ in range(calls):
            kestrix.call("get_infinite", h)

    def method_calls():
        for _ in range(calls):
            m.get_Nrows()

    base = "ctypes call of libc abs(-3)"
    print(f"one call ({calls:,} calls a round, {ROUNDS} rounds):")
    measure({
        base: (abs_calls, calls, 1, []),
        "kestrix.call('get_Nrows', h)": (get_Nrows_calls, calls, 1, [base]),
        "kestrix.call('get_infinite', h)": (get_infinite_calls, calls, 1, [base]),
        "m.get_Nrows(), m a kestrix.Model": (method_calls, calls, 1, [base, "kestrix.call('get_Nrows', h)"]),
    })

    big = kestrix_model(model, N)
    direct = model.test_model_build(N)
    matrix = np.empty((N, N), order="F")  # column by column, as the C baseline writes it
    line = np.empty(N + 1)
    assert np.array_equal(kestrix.call("get_mat", big), kestrix.call("get_mat", big))
    model.direct_get_mat(direct, matrix.ctypes.data, line.ctypes.data)
    np.testing.assert_array_equal(kestrix.call("get_mat", big), matrix)

    def rows():
        for i in range(1, N + 1):
            kestrix.call("get_row", big, i)

    def columns():
        for j in range(1, N + 1):
            kestrix.call("get_column", big, j)

    print(f"\nthe {N} x {N} test model, one call of each (get_row, get_column: per row or column):")
    measure({
        "C: get_mat into a kept matrix": (lambda: model.direct_get_mat(direct, matrix.ctypes.data,
                                                                        line.ctypes.data), 1, 3, []),
        "C: get_mat into a new matrix": (lambda: model.direct_get_mat_fresh(direct), 1, 3, []),
        "kestrix.call('get_mat', h)": (lambda: kestrix.call("get_mat", big), 1, 3,
                                       ["C: get_mat into a kept matrix", "C: get_mat into a new matrix"]),
        "C: get_row of every row": (lambda: model.direct_get_row_each(direct, line.ctypes.data), N, 3, []),
        "kestrix.call('get_row', h, i), every row": (rows, N, 1, ["C: get_row of every row"]),
        "C: get_column of every column": (lambda: model.direct_get_column_each(direct, line.ctypes.data),
                                          N, 3, []),
        "kestrix.call('get_column', h, j), every column": (columns, N, 1, ["C: get_column of every column"]),
    })
    kestrix.call("delete_lp", big)

    # A million calls: numbers, text, small and large arrays, refusals, and
    # models made and deleted. A leak grows with the calls; the warm-up lets
    # the allocators' pools reach their size first.
    wide = kestrix.call("make_lp", 400, 400)
    kestrix.call("set_col_name", wide, 1, "first")

    def mixed(rounds):
        for r in range(rounds):
            kestrix.call("get_Nrows", wide)
            kestrix.call("get_col_name", wide, 1)
            kestrix.call("get_row", wide, 1 + r % 400)
            try:
                kestrix.call("get_Nrows", 99)
            except kestrix.KestrixError:
                pass
            kestrix.call("delete_lp", kestrix.call("make_lp", 2, 3))
            kestrix.call("get_mat", wide, 1, 1)
            kestrix.call("get_upbo", wide)
            kestrix.call("lp_solve_version")
            kestrix.call("get_mat" if r % 100 == 0 else "get_Ncolumns", wide)

    mixed(10_000)
    start = resident_kib()
    growth = []
    for _ in range(5):
        mixed(20_000)
        growth.append(f"{resident_kib() - start:+,d}")
    print(f"\nresident memory after each further 200,000 calls, against the start: {' '.join(growth)} KiB")


if __name__ == "__main__":
    sys.exit(main())
