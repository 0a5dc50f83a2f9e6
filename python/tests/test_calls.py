"""The call layer: what goes in, what comes back, errors, loading, threads."""

import threading

import numpy as np
import pytest

import kestrix


def message_of(*args, **kwargs):
    with pytest.raises(kestrix.KestrixError) as caught:
        kestrix.call(*args, **kwargs)
    assert caught.value.args == (str(caught.value),)
    return str(caught.value)


@pytest.mark.parametrize("args, message", [
    (("delete_lp", 99), "delete_lp: Invalid lp handle."),
    (("delete_lp",), "An lp handle is required."),
    (("make_lp", 1), "make_lp requires 2 arguments."),
    (("lp_solve_version", 1), "lp_solve_version requires 0 arguments."),
    (("delete_lp", [0, 1]), "Expecting a scalar argument."),
    (("delete_lp", "0"), "Expecting a scalar argument."),
    ((3.0,), "Expecting a character element."),
    ((["make_lp", "make_lp"],), "Expecting a single row string."),
    (("READ_LP",), "READ_LP: Unimplemented."),
    (("",), ": Unimplemented."),
])
def test_a_refused_call_raises_the_plugins_message(args, message):
    assert message_of(*args) == message


@pytest.mark.parametrize("name, note", [
    ("add_constrant", ["did you mean add_constraint?"]),
    ("READ_LP", ["did you mean read_lp?"]),
    ("gte_Nrows", ["did you mean get_Nrows?"]),
    ("no_such", []),
    ("", []),
])
def test_a_mistyped_command_gets_the_name_it_was_meant_to_be(name, note):
    with pytest.raises(kestrix.KestrixError) as caught:
        kestrix.call(name)
    assert str(caught.value) == f"{name}: Unimplemented."
    assert getattr(caught.value, "__notes__", []) == note



def test_results_come_back_in_python_kinds():
    version = kestrix.call("lp_solve_version")
    assert type(version) is str and version == "5.5.2.5"
    first = kestrix.call("make_lp", 0, 0)
    assert type(first) is int and first == 0
    assert type(kestrix.call("get_infinite", first)) is float
    # print_handle: an Nx1 column of handles, 1x1 for one model, 0x0 for none
    assert kestrix.call("print_handle") == 0
    kestrix.call("make_lp", 0, 0)
    handles = kestrix.call("print_handle")
    assert handles.dtype == np.int64 and handles.shape == (2,)
    np.testing.assert_array_equal(handles, [0, 1])
    handles[0] = 7  # a result is the caller's own array
    kestrix.call("delete_lp", 0)
    kestrix.call("delete_lp", 1)
    assert kestrix.call("print_handle").shape == (0, 0)


@pytest.mark.parametrize("handle", [
    np.int32(1), np.float32(1.5), np.array([1], dtype=np.int32),
    np.array([[1.9]], dtype=np.float32), np.array(1, dtype=np.int64), True, 1,
])
def test_numbers_of_every_kind_name_a_handle(handle):
    kestrix.call("make_lp", np.int32(0), np.float32(0))
    kestrix.call("make_lp", 0, 0)
    kestrix.call("delete_lp", handle)
    assert kestrix.call("print_handle") == 0.0


def test_nout_asks_for_that_many_results():
    assert kestrix.call("make_lp", 0, 0, nout=3) == (0.0, None, None)
    assert kestrix.call("make_lp", 0, 0, nout=0) == 1.0
    assert kestrix.call("delete_lp", 0) is None
    for bad in (-1, 2**31, 1.0, True, "2"):
        with pytest.raises(ValueError, match="^nout must be an integer from 0 to 2147483647$"):
            kestrix.call("make_lp", 0, 0, nout=bad)
    assert kestrix.call("print_handle") == 1.0


LIST_MESSAGE = "argument 1: a list must hold numbers, rows of numbers or strings only"


@pytest.mark.parametrize("value, error, message", [
    (None, TypeError, "argument 1: cannot pass a NoneType"),
    ({}, TypeError, "argument 1: cannot pass a dict"),
    (np.zeros(2, dtype=np.complex128), TypeError, "argument 1: cannot pass an array of complex128"),
    (np.array([1.0, None]), TypeError, "argument 1: cannot pass an array of object"),
    (np.zeros((1, 1, 1)), TypeError, "argument 1: arrays of more than two dimensions cannot be passed"),
    ([1, "a"], TypeError, LIST_MESSAGE),
    ([1, None], TypeError, LIST_MESSAGE),
    ([[1, None]], TypeError, LIST_MESSAGE),
    ([[1, 2], [3]], TypeError, LIST_MESSAGE),
    (10**400, OverflowError, "argument 1: int too large to convert to float"),
    ([1, 10**400], OverflowError, "argument 1: int too large to convert to float"),
    ([[10**400]], OverflowError, "argument 1: int too large to convert to float"),
])
def test_values_python_cannot_pass_fail_before_the_call(value, error, message):
    kestrix.call("make_lp", 0, 0)
    with pytest.raises(error) as caught:
        kestrix.call("delete_lp", value)
    assert type(caught.value) is error and str(caught.value) == message
    assert kestrix.call("print_handle") == 0.0  # the plug-in was not called


def test_a_command_name_with_a_nul_is_refused_before_the_call():
    # The plug-in reads a name up to its first NUL: "get_N\0rows" would be get_N.
    kestrix.call("make_lp", 0, 0)
    with pytest.raises(ValueError) as caught:
        kestrix.call("make_lp\0", 0, 0)
    assert str(caught.value) == "name: a command name holds no NUL character, not 'make_lp\\x00'"
    assert kestrix.call("print_handle") == 0.0  # one model: the plug-in was not called


def test_a_large_result_is_an_array_of_its_own_that_outlives_the_plugin():
    # 400 x 400 doubles, beyond the host's arena: the array takes over its block.
    h = kestrix.call("make_lp", 400, 400)
    kestrix.call("set_mat", h, 400, 399, 2.5)
    first = kestrix.call("get_mat", h)
    second = kestrix.call("get_mat", h)
    first[0, 0] = 7.0
    kestrix.unload()
    assert first.shape == (400, 400) and first.flags.writeable
    assert (first[399, 398], first[398, 399], first[0, 0]) == (2.5, 0.0, 7.0)
    assert second[0, 0] == 0.0 and np.count_nonzero(second) == 1


def test_a_result_too_large_for_memory_is_a_memory_error_and_the_plugin_goes_on():
    # 80 GB: more than the machine has, which Linux refuses by default.
    h = kestrix.call("make_lp", 100000, 100000)
    with pytest.raises(MemoryError) as caught:
        kestrix.call("get_mat", h)
    assert str(caught.value) == "out of memory: a 100000 x 100000 result needs 80000000000 bytes"
    assert kestrix.call("get_Nrows", h) == 100000.0


def test_ten_thousand_models_made_and_deleted_reuse_handle_zero():
    for _ in range(10000):
        assert kestrix.call("make_lp", 2, 3) == 0.0
        kestrix.call("delete_lp", 0)
    assert kestrix.call("print_handle").shape == (0, 0)


def test_unload_frees_every_model_and_load_reports_a_missing_library():
    kestrix.call("make_lp", 0, 0)
    kestrix.unload()
    assert kestrix.call("make_lp", 0, 0) == 0.0
    with pytest.raises(OSError) as caught:
        kestrix.load("/nonexistent/libkestrix.so")
    assert str(caught.value) == ("cannot load the plug-in: /nonexistent/libkestrix.so: "
                                 "cannot open shared object file: No such file or directory")
    assert kestrix.call("print_handle").shape == (0, 0)


def test_calls_from_many_threads_are_made_one_at_a_time():
    failures = []

    def make_and_delete():
        try:
            for _ in range(300):
                h = kestrix.call("make_lp", 0, 0)
                kestrix.call("delete_lp", h)
        except Exception as error:  # noqa: BLE001 - reported below
            failures.append(error)

    threads = [threading.Thread(target=make_and_delete) for _ in range(8)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert failures == []
    assert kestrix.call("print_handle").shape == (0, 0)
