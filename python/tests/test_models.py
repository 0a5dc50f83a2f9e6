"""Whole models through the Python layer: LP, MIP, names, matrices, files, output."""

import numpy as np
import pytest

import kestrix

call = kestrix.call


def production(vector=list):
    """max 3x + 5y  s.t.  x <= 4,  2y <= 12,  3x + 2y <= 18; optimum x = 2, y = 6."""
    h = call("make_lp", 0, 2)
    call("set_obj_fn", h, vector([3, 5]))
    call("set_maxim", h)
    for row, rh in (([1, 0], 4), ([0, 2], 12), ([3, 2], 18)):
        call("add_constraint", h, vector(row), 1, rh)
    return h


def test_the_production_lp_solves_to_its_known_optimum():
    h = kestrix.call('make_lp', 0, 2)
    kestrix.call('set_obj_fn', h, [3, 5])
    kestrix.call('set_maxim', h)
    for row, rh in (([1, 0], 4), ([0, 2], 12), ([3, 2], 18)):
        kestrix.call('add_constraint', h, row, 1, rh)
    assert kestrix.call('solve', h) == 0.0
    obj, x, duals = kestrix.call('get_solution', h, nout=3)
    assert type(obj) is float and obj == 36.0
    assert x.shape == (2,) and x.dtype == np.float64
    np.testing.assert_array_equal(x, [2.0, 6.0])
    np.testing.assert_array_equal(duals, [0.0, 1.5, 1.0])
    assert call("get_Nrows", h) == 3.0


def test_the_production_lp_answers_its_sensitivity():
    h = production()
    call("solve", h)
    duals, lower, upper, status = call("get_sensitivity_rhs", h, nout=4)
    assert status == 1.0
    np.testing.assert_array_equal(duals, [0.0, 1.5, 1.0, 0.0, 0.0])
    np.testing.assert_array_equal(lower, [-1e30, 6.0, 12.0, -1e30, -1e30])
    np.testing.assert_array_equal(upper, [1e30, 18.0, 24.0, 1e30, 1e30])
    obj_from, obj_till, obj_from_value, zeros = call("get_sensitivity_obj", h, nout=4)
    assert obj_from.shape == (1, 2) and zeros.shape == (1, 2)
    np.testing.assert_allclose(obj_from, [[0.0, 2.0]], rtol=0, atol=1e-12)
    np.testing.assert_allclose(obj_till, [[7.5, 1e30]], rtol=1e-12)
    np.testing.assert_array_equal(obj_from_value, [[-1e30, -1e30]])
    np.testing.assert_array_equal(zeros, [[0.0, 0.0]])


@pytest.mark.parametrize("vector", [
    lambda v: np.array(v, dtype=np.int32),
    lambda v: np.array(v, dtype=np.float32),
    lambda v: np.array(v, dtype=np.int64),
    lambda v: np.array([v], dtype=np.float64),
    tuple,
], ids=["int32", "float32", "int64", "float64 row", "tuple"])
def test_numpy_vectors_of_every_kind_build_the_same_model(vector):
    h = production(vector)
    call("solve", h)
    np.testing.assert_array_equal(call("get_variables", h), [2.0, 6.0])


def test_a_mip_takes_its_integer_optimum_not_the_relaxation():
    # max 5x + 4y  s.t.  6x + 4y <= 24,  x + 2y <= 6: relaxed 21 at (3, 1.5), integer 20 at (4, 0)
    h = call("make_lp", 0, 2)
    call("set_obj_fn", h, [5, 4])
    call("set_maxim", h)
    call("add_constraint", h, [6, 4], 1, 24)
    call("add_constraint", h, [1, 2], 1, 6)
    call("solve", h)
    assert call("get_objective", h) == 21.0
    call("set_int", h, np.array([1, 1], dtype=np.int32))
    assert call("solve", h) == 0.0
    obj, x = call("get_solution", h, nout=2)
    assert obj == pytest.approx(20.0, abs=1e-9)
    np.testing.assert_allclose(x, [4.0, 0.0], rtol=0, atol=1e-9)


def test_name_lists_go_in_as_lists_and_come_back_blank_padded():
    h = production()
    assert call("set_col_name", h, ["x", "yield"]) == 1.0
    assert call("set_row_name", h, ["cap_x", "cap_y", "shared"]) == 1.0
    assert call("get_col_name", h) == ["x    ", "yield"]
    assert call("get_row_name", h) == ["cap_x ", "cap_y ", "shared"]
    assert call("get_col_name", h, 2) == "yield"
    # UTF-8 crosses as bytes: a list is padded to the widest name in bytes
    call("set_col_name", h, 1, "größe")
    assert call("get_col_name", h, 1) == "größe"
    assert call("get_col_name", h) == ["größe", "yield  "]
    assert call("get_nameindex", h, "shared", 1) == 3.0


@pytest.mark.parametrize("matrix", [
    np.array([[1, 2, 3], [4, 5, 6]], dtype=np.float64),
    np.asfortranarray(np.array([[1, 2, 3], [4, 5, 6]], dtype=np.float64)),
    np.array([[1, 2, 3], [4, 5, 6]], dtype=np.int32),
    np.array([[1, 2, 3], [4, 5, 6]], dtype=np.float32),
    [[1, 2, 3], [4, 5, 6]],
], ids=["float64 C order", "float64 F order", "int32", "float32", "list of rows"])
def test_matrices_go_in_and_come_back_in_row_column_order(matrix):
    h = call("make_lp", 2, 3)
    assert call("set_mat", h, matrix) == 1.0
    assert call("get_mat", h, 1, 3) == 3.0
    assert call("get_mat", h, 2, 1) == 4.0
    whole = call("get_mat", h)
    assert whole.shape == (2, 3)
    np.testing.assert_array_equal(whole, [[1, 2, 3], [4, 5, 6]])


BIG = np.arange(1.0, 60 * 70 + 1).reshape(60, 70)


# Arrays beyond a few KiB are passed where they lie when their layout allows.
@pytest.mark.parametrize("matrix", [
    BIG, np.asfortranarray(BIG), BIG.astype(np.int32), BIG.astype(np.float32),
    np.repeat(BIG, 2, axis=1)[:, ::2], BIG.astype(np.int64),
], ids=["float64 C order", "float64 F order", "int32", "float32", "strided", "int64"])
def test_large_matrices_of_every_layout_go_in_whole(matrix):
    h = call("make_lp", 60, 70)
    assert call("set_mat", h, matrix) == 1.0
    np.testing.assert_array_equal(call("get_mat", h), BIG)
    np.testing.assert_array_equal(call("get_mat", h, 60, 70), BIG[59, 69])


# lp_solve writes a maximisation to fixed MPS as the minimisation of the negated objective.
@pytest.mark.parametrize("write, read, maxim, objective", [
    ("write_lp", "read_lp", 1.0, 36.0),
    ("write_mps", "read_mps", 0.0, -36.0),
    ("write_freemps", "read_freemps", 1.0, 36.0),
])
def test_a_model_written_to_a_file_reads_back_the_same(tmp_path, write, read, maxim, objective):
    h = production()
    call("set_col_name", h, ["x", "y"])
    path = str(tmp_path / "model")
    assert call(write, h, path) == 1.0
    copy = call(read, path, 1)
    assert copy == 1.0
    assert call("get_col_name", copy) == ["x", "y"]
    assert call("is_maxim", copy) == maxim
    np.testing.assert_array_equal(call("get_mat", copy), call("get_mat", h))
    call("solve", copy)
    assert call("get_objective", copy) == objective
    np.testing.assert_array_equal(call("get_variables", copy), [2.0, 6.0])


@pytest.mark.parametrize("args, message", [
    (("get_Nrows", 99), "get_Nrows: Invalid lp handle."),
    (("set_obj_fn", 0, [1, 2, 3]), "invalid vector."),
    (("add_constraint", 0, [1, 1], 4, 1), "invalid constraint type."),
    (("set_mat", 0, np.zeros((2, 2))), "invalid argument."),
    (("set_col_name", 0, ["a", "b", "c"]), "invalid vector."),
    (("read_lp", "/nonexistent/model.lp"), "read_LP can't read file."),
    (("get_mat", 0, 1), "get_mat requires 3 arguments."),
])
def test_model_commands_raise_their_exact_messages(args, message):
    production()
    with pytest.raises(kestrix.KestrixError) as caught:
        call(*args)
    assert str(caught.value) == message


def test_printed_text_goes_to_stdout_or_to_the_callable(capsys):
    h = call("make_lp", 0, 1)
    call("add_constraint", h, [1], 3, 2)
    call("set_upbo", h, 1, 1)
    call("set_verbose", h, 4)
    assert call("solve", h) == 2.0
    out = capsys.readouterr().out
    assert "\nThe model is INFEASIBLE\n" in out  # lp_solve's log at verbosity 4
    assert out.count("This problem is infeasible\n") == 1
    texts = []
    kestrix.set_output(texts.append)
    call("solve", h)
    # lp_solve's lines as it writes them, the outcome's message after them.
    assert len(texts) > 1 and texts[-1] == "This problem is infeasible\n"
    assert "\nThe model is INFEASIBLE\n" in "".join(texts[:-1])
    assert "This problem is infeasible\n" not in "".join(texts[:-1])
    assert capsys.readouterr().out == ""
