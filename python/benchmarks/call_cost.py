"""Per-call cost of kestrix.call('get_Nrows', h) against a trivial ctypes call,
and the resident memory that 10,000 make_lp/delete_lp pairs leave behind."""

import ctypes
import os
import timeit

import kestrix
from kestrix import _host, _values


def per_call_ns(statement, number):
    # Best of several runs: the least disturbed by the rest of the machine.
    best = min(timeit.repeat(statement, number=number, repeat=7))
    return best / number * 1e9


def resident_kib():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * os.sysconf("SC_PAGE_SIZE") // 1024


def main():
    libc = ctypes.CDLL(None)
    libc.abs.argtypes = [ctypes.c_int]
    libc.abs.restype = ctypes.c_int

    h = kestrix.call("make_lp", 3, 4)
    assert kestrix.call("get_Nrows", h) == 3.0

    # The host call alone: descriptors built once, no conversion either way.
    lib, plugin = kestrix._session
    values = [_values.to_host(v, k) for k, v in enumerate(("get_Nrows", h))]
    descriptors = (_host.Argument * 2)()
    for d, (rows, cols, host_type, data) in zip(descriptors, values):
        d.rows, d.cols, d.type, d.data = rows, cols, host_type, data

    def host_call():
        lib.khost_release(lib.khost_call(plugin, 2, descriptors, 1))

    n = 200_000
    rows = [
        ("ctypes call of libc abs(-3)", per_call_ns(lambda: libc.abs(-3), n)),
        ("host C interface, get_Nrows", per_call_ns(host_call, n)),
        ("kestrix.call('get_Nrows', h)", per_call_ns(lambda: kestrix.call("get_Nrows", h), n)),
    ]
    for name, ns in rows:
        print(f"{name:32s} {ns:8.0f} ns/call")

    def pairs(count):
        for _ in range(count):
            kestrix.call("delete_lp", kestrix.call("make_lp", 2, 3))

    pairs(10_000)  # warm-up: allocator pools and the handle table reach their size
    before = resident_kib()
    pairs(10_000)
    print(f"resident memory after 10,000 make_lp/delete_lp pairs: {resident_kib() - before:+d} KiB")


if __name__ == "__main__":
    main()
