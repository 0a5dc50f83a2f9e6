"""kestrix.Model: the handle it owns, its methods, properties and files."""

import gc

import numpy as np
import pytest
import scipy.sparse as sp

import kestrix
from kestrix import _call

call = kestrix.call


def handles():
    return [int(h) for h in np.ravel(call("print_handle"))]


def production():
    """max 3x + 5y  s.t.  x <= 4,  2y <= 12,  3x + 2y <= 18; optimum x = 2, y = 6."""
    m = kestrix.Model(0, 2)
    m.set_obj_fn([3, 5])
    m.set_maxim()
    m.add_constraint([1, 0], "<=", 4)
    m.add_constraint([0, 2], kestrix.LE, 12)
    m.add_constraint([3, 2], 1, 18)
    return m


def test_a_model_owns_its_handle_until_close_with_or_collection():
    m = kestrix.Model(2, 3)
    assert (m.handle, m.rows, m.columns, handles()) == (0, 2, 3, [0])
    m.close()
    m.close()
    assert handles() == []
    with pytest.raises(ValueError, match="^the model is closed$"):
        m.get_Nrows()
    with pytest.raises(ValueError, match="^the model is closed$"):
        m.handle
    assert repr(m) == "<kestrix.Model, closed>"
    with kestrix.Model() as kept:
        assert handles() == [kept.handle]
    assert handles() == []
    kestrix.Model()
    gc.collect()
    assert handles() == []


def test_a_model_let_go_during_a_call_is_deleted_by_the_next_call():
    # The garbage collector may run inside a call, which holds the lock: the
    # model waits for the next call instead of deadlocking.
    m = kestrix.Model()
    with _call._lock:
        del m
        gc.collect()
    assert handles() == []


def test_a_model_of_an_unloaded_plugin_leaves_the_new_ones_alone():
    old = kestrix.Model()
    kestrix.unload()
    new = kestrix.Model()
    assert new.handle == 0
    assert repr(old) == "<kestrix.Model, closed>"
    with pytest.raises(ValueError, match="^the model is closed$"):
        old.set_upbo(1, 5)
    old.close()
    assert handles() == [0]


@pytest.mark.parametrize("end", [
    lambda m: m.delete_lp(),
    lambda m: m.free_lp(),
    lambda m: m.call("delete_lp"),
    lambda m: call("free_lp", np.float32(m.handle)),
    lambda m: kestrix.load(),
], ids=["delete_lp", "free_lp", "m.call", "kestrix.call", "load"])
def test_every_end_of_a_model_closes_its_model(end):
    # The next model takes the freed handle: the ended Model must never
    # touch it, by its methods or by its collection.
    m = kestrix.Model(1, 1)
    end(m)
    other = kestrix.Model(2, 2)
    assert other.handle == 0
    assert repr(m) == "<kestrix.Model, closed>"
    with pytest.raises(ValueError, match="^the model is closed$"):
        m.get_Nrows()
    del m
    gc.collect()
    assert (other.rows, handles()) == (2, [0])


def test_methods_are_the_commands_with_constraint_types_by_name():
    m = production()
    m.add_constraint([1, 1], ">=", 1)
    m.add_constraint([1, -1], "=", -5)
    m.set_constr_type(5, "<=")
    m.set_constr_type(4, kestrix.GE)
    np.testing.assert_array_equal(m.get_constr_type(), [1, 1, 1, 2, 1])
    m.set_constr_type(["<=", "<=", "<=", ">=", "="])
    np.testing.assert_array_equal(m.get_constr_type(), [1, 1, 1, 2, 3])
    assert m.solve() == 0
    obj, x = m.get_solution(nout=2)
    assert obj == pytest.approx(33.0, rel=1e-12)
    np.testing.assert_allclose(x, [1.0, 6.0], rtol=1e-12)
    assert m.call("get_Nrows") == m.rows == 5
    with pytest.raises(ValueError) as caught:
        m.set_constr_type(1, "<")
    assert str(caught.value) == ("type: a constraint type is '<=', '>=', '=' or lp_solve's "
                                 "LE (1), GE (2), EQ (3), not '<'")
    with pytest.raises(ValueError, match="^types: a constraint type is .*, not '=>'$"):
        m.set_constr_type(["<=", "=>"])
    with pytest.raises(kestrix.KestrixError, match=r"^invalid constraint type\.$"):
        m.add_constraint([1, 1], 4, 1)


@pytest.mark.parametrize("row", [
    sp.csr_matrix([[0, 3, 0, 2]]),
    sp.coo_matrix(([2.0, 1.0, 2.0], ([0, 0, 0], [3, 1, 1])), shape=(1, 4)),  # duplicates add up
    sp.csc_matrix([[0, 3, 0, 2]]).astype(np.int32),
], ids=["csr", "coo with a duplicate", "csc int32"])
def test_a_sparse_row_goes_in_as_its_values_and_columns(row):
    m = kestrix.Model(0, 4)
    assert m.add_constraint(row, "<=", 7) == 1
    assert m.add_constraintex(row, ">=", 1) == 1
    np.testing.assert_array_equal(m.get_mat(), [[0, 3, 0, 2], [0, 3, 0, 2]])
    np.testing.assert_array_equal(m.get_rh(), [0, 7, 1])
    with pytest.raises(ValueError, match="^row: a sparse row has one row, not 2$"):
        m.add_constraint(sp.csr_matrix(np.ones((2, 4))), "<=", 1)


def test_lp_solve_s_true_and_false_are_bools():
    m = production()
    answers = [m.is_maxim(), m.set_upbo(1, 4), m.add_constraint([1, 1], ">=", 1), m.set_constr_type(4, "<="),
               m.is_negative(2), m.is_int(1)]
    assert answers == [True, True, True, True, False, False]
    assert all(type(answer) is bool for answer in answers)
    m.set_int(2, True)
    flags = m.is_int()
    assert flags.dtype == bool and flags.tolist() == [False, True]
    m.solve()
    values, status = m.get_variables(nout=2)
    assert status is True
    np.testing.assert_array_equal(values, [0.0, 1.0])  # with x + y <= 1 and y integer
    assert call("is_maxim", m.handle) == 1.0  # the raw call keeps lp_solve's numbers


@pytest.mark.parametrize("refused, message", [
    (lambda m: m.set_upbo(5, 3), "set_upbo: Column 5 out of range"),
    (lambda m: m.set_int(3, True), "set_int: Column 3 out of range"),
    (lambda m: m.set_constr_type(7, "<="), "set_constr_type: Row 7 out of range"),
    (lambda m: m.set_outputfile("/nonexistent/folder/log"),
     "set_outputfile: refused by lp_solve, which gave no reason"),
], ids=["set_upbo", "set_int", "set_constr_type", "no reason"])
def test_a_refused_setter_raises_lp_solve_s_reason(printed, refused, message):
    m = production()
    with pytest.raises(kestrix.KestrixError) as caught:
        refused(m)
    assert str(caught.value) == message
    assert (m.get_verbose(), printed) == (1, [])  # asked at a verbosity of its own, and not printed


def test_properties_and_repr_tell_the_size_name_and_objective():
    m = production()
    assert repr(m) == "<kestrix.Model: 3 rows, 2 columns>"
    m.name = "production"
    assert m.name == "production"
    assert repr(m) == "<kestrix.Model 'production': 3 rows, 2 columns>"
    m.solve()
    assert m.objective == 36.0


# lp_solve writes a maximisation to fixed MPS as the minimisation of the negated objective.
@pytest.mark.parametrize("file, format, objective", [
    ("plan.lp", None, 36.0),
    ("plan.mps", None, -36.0),
    ("plan.mps", "freemps", 36.0),
    ("plan.txt", "lp", 36.0),
])
def test_a_model_written_reads_back_by_its_suffix_or_format(tmp_path, file, format, objective):
    m = production()
    m.set_col_name(["x", "y"])
    path = tmp_path / file
    assert m.write(path, format) is None
    copy = kestrix.Model.read(path, format)
    assert copy.get_col_name() == ["x", "y"]
    assert copy.solve() == 0
    assert copy.objective == objective
    np.testing.assert_array_equal(copy.get_variables(), [2.0, 6.0])


def test_files_that_cannot_be_read_or_written_raise(tmp_path, printed):
    m = production()
    with pytest.raises(ValueError) as caught:
        m.write(tmp_path / "plan.xml")
    assert str(caught.value) == (f"format: cannot tell the format of {str(tmp_path / 'plan.xml')!r} "
                                 "from its suffix; give format='lp', 'mps' or 'freemps'")
    with pytest.raises(ValueError, match="^format: 'lp', 'mps' or 'freemps', not 'xml'$"):
        kestrix.Model.read(tmp_path / "plan.lp", "xml")
    missing = tmp_path / "no" / "plan.lp"
    with pytest.raises(OSError) as caught:
        m.write(missing)
    assert str(caught.value) == f"lp_solve could not write {str(missing)!r}"
    with pytest.raises(FileNotFoundError) as caught:
        kestrix.Model.read(missing)
    assert str(caught.value) == f"[Errno 2] No such file or directory: {str(missing)!r}"
    with pytest.raises(IsADirectoryError):
        kestrix.Model.read(tmp_path, "lp")
    (tmp_path / "bad.lp").write_text("max: 3x + 2y;\nc1: x <= 4;\nc2: x + ;\n")
    with pytest.raises(kestrix.KestrixError) as caught:
        kestrix.Model.read(tmp_path / "bad.lp")
    assert str(caught.value) == "read_LP can't read file. syntax error on line 3"
    assert (handles(), printed) == ([0], [])  # the reader's message is the error's, not printed too
    (tmp_path / "warned.lp").write_text("max: 3x;\nc1: x <= 4;\nint y;\n")
    kestrix.Model.read(tmp_path / "warned.lp", verbose=4).close()
    assert printed == ["Unknown variable y declared integer, ignored on line 3\n"]  # a read that succeeds prints


def test_a_model_is_quiet_unless_asked(printed):
    m = production()
    m.solve()
    assert printed == []
    m.set_verbose(4)
    m.solve()
    assert "Optimal solution" in "".join(printed)


def test_result_gathers_the_last_solve_of_a_model_read_from_a_file(tmp_path):
    (tmp_path / "plan.lp").write_text("/* plan */\nmax: 3x + 5y;\nc1: x <= 4;\nc2: 2y <= 12;\nc3: 3x + 2y <= 18;\n")
    m = kestrix.Model.read(tmp_path / "plan.lp")
    m.solve()
    r = m.result()
    assert (r.status, r.success, r.fun, r.lp_status, r.message) == (0, True, 36.0, 0, "OPTIMAL solution")
    np.testing.assert_array_equal(r.x, [2.0, 6.0])
    np.testing.assert_array_equal(r.duals, [0.0, 1.5, 1.0])
    np.testing.assert_array_equal(r.rhs_ranges, [[-np.inf, np.inf], [6.0, 18.0], [12.0, 24.0]])
    assert r.model is m and "slack" not in r


def test_set_mat_takes_a_sparse_matrix_as_its_compressed_columns():
    m = kestrix.Model(2, 3)
    m.set_obj_fn([1, 0, 2])
    # COO with a duplicate, which adds up, and a stored zero, left out.
    A = sp.coo_matrix(([1.0, 2.0, 4.0, 0.0, 5.0], ([0, 0, 1, 1, 0], [0, 0, 0, 1, 2])), shape=(2, 3))
    assert m.set_mat(A) is True
    np.testing.assert_array_equal(m.get_mat(), [[3, 0, 5], [4, 0, 0]])
    assert m.get_nonzeros() == 3
    np.testing.assert_array_equal(m.get_obj_fn(), [[1, 0, 2]])
    with pytest.raises(kestrix.KestrixError, match=r"^invalid argument\.$"):
        m.set_mat(sp.csc_matrix((3, 2)))
    np.testing.assert_array_equal(m.get_mat(), [[3, 0, 5], [4, 0, 0]])


@pytest.mark.parametrize("format, suffix", [("lp", ".lp"), ("mps", ".mps"), ("freemps", ".fmps")])
def test_a_model_as_text_is_its_file_and_reads_back_to_the_same_model(tmp_path, format, suffix):
    with production() as m:
        path = tmp_path / ("model" + suffix)
        m.write(path, format)
        text = m.to_text(format)
        assert text == path.read_text()
        with kestrix.Model.from_text(text, format) as back, kestrix.Model.read(path, format) as read:
            assert back.to_text() == read.to_text()
            assert (back.solve(), read.solve(), back.objective) == (0, 0, read.objective)
            assert abs(back.objective) == 36


def test_a_text_lp_solve_cannot_read_raises_the_readers_message():
    with pytest.raises(kestrix.KestrixError, match=r"^read_LP can't read file\. .*line 2"):
        kestrix.Model.from_text("max: 3x;\nc1: x <= ;\n")
    with pytest.raises(ValueError, match="^format: 'lp', 'mps' or 'freemps', not 'xli'$"):
        kestrix.Model.from_text("", "xli")
    assert handles() == []


def test_a_copy_is_a_model_of_its_own_that_solves_as_the_original():
    with production() as m:
        m.set_epsint(1e-5)
        with m.copy() as c:
            assert c.handle == m.handle + 1
            assert (c.to_text(), c.get_epsint()) == (m.to_text(), 1e-5)
            c.set_upbo(1, 1)
            assert (c.solve(), c.objective, m.get_upbo(1)) == (0, 33, 1e30)
        assert handles() == [m.handle]


def test_rows_columns_and_the_matrix_come_sparse_from_their_nonzeros():
    with production() as m:
        values, columns = m.row(3)
        assert (values.tolist(), columns.tolist()) == ([3, 2], [1, 2])
        values, rows = m.column(2)
        assert (values.tolist(), rows.tolist()) == ([5, 2, 2], [0, 2, 3])
        matrix = m.matrix()
        assert isinstance(matrix, sp.csc_array)
        assert (matrix.shape, matrix.nnz) == ((3, 2), 4)
        assert matrix.toarray().tolist() == [[1, 0], [0, 2], [3, 2]]
        assert kestrix.Model(0, 0).matrix().shape == (0, 0)
