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


def test_results_come_back_in_python_kinds():
    version = kestrix.call("lp_solve_version")
    assert type(version) is str and version == "5.5.2.5"
    first = kestrix.call("make_lp", 0, 0)
    assert type(first) is float and first == 0.0
    # print_handle: an Nx1 column of handles, 1x1 for one model, 0x0 for none
    assert kestrix.call("print_handle") == 0.0
    kestrix.call("make_lp", 0, 0)
    handles = kestrix.call("print_handle")
    assert handles.dtype == np.float64 and handles.shape == (2,)
    np.testing.assert_array_equal(handles, [0.0, 1.0])
    handles[0] = 7.0  # a result is the caller's own array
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
    for bad in (-1, 1.0, True, "2"):
        with pytest.raises(ValueError, match="^nout must be a non-negative integer$"):
            kestrix.call("make_lp", 0, 0, nout=bad)
    assert kestrix.call("print_handle") == 1.0


@pytest.mark.parametrize("value, message", [
    (None, "argument 1: cannot pass a NoneType"),
    ({}, "argument 1: cannot pass a dict"),
    (np.zeros(2, dtype=np.complex128), "argument 1: cannot pass an array of complex128"),
    (np.zeros((1, 1, 1)), "argument 1: arrays of more than two dimensions cannot be passed"),
    ([1, "a"], "argument 1: a list must hold numbers, rows of numbers or strings only"),
    ([[1, 2], [3]], "argument 1: a list must hold numbers, rows of numbers or strings only"),
])
def test_values_python_cannot_pass_fail_before_the_call(value, message):
    with pytest.raises(TypeError) as caught:
        kestrix.call("delete_lp", value)
    assert str(caught.value) == message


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
