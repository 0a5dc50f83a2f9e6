// Reading a model back: sizes, the matrix, per-row and per-column values,
// names and the basis, with their shapes, status results and count errors.
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using queries = plugin_test;

// lp_solve's default for an infinite bound. The tests expect it where no upper bound or range was
// set, and pass it negated to take a lower bound away.
const double infinity = 1e30;

// The shape and type of a result.
void expect_shape(const value &v, int rows, int cols, int type) {
    // The three checks are EXPECTs, so a wrong shape reports rows, columns and type together and
    // the calling test goes on. A failure is located here, not at the caller.
    EXPECT_EQ(v.rows(), rows);
    EXPECT_EQ(v.cols(), cols);
    EXPECT_EQ(v.type(), type);
}

// make_model takes rows first, then columns. The two sizes differ so that swapped counts show up,
// and the original counts equal the current ones because no presolve has removed anything.
TEST_F(queries, sizes_and_senses_of_a_fresh_model) {
    double h = make_model(2, 3);
    struct {
        const char *command;
        double expected;
    } const cases[] = {
        {"get_Ncolumns", 3},      {"get_no_cols", 3},    {"get_Nrows", 2},
        {"get_no_rows", 2},       {"get_nonzeros", 0},   {"get_Norig_columns", 3},
        {"get_Norig_rows", 2},    {"is_add_rowmode", 0}, {"is_maxim", 0},
    };
    for (const auto &c : cases) EXPECT_EQ(real({c.command, h}), c.expected) << c.command;
}

// The count in a message leaves out the command name itself: get_no_cols with h and 1 has two
// arguments where one is allowed. Aliases such as get_mat and mat_elm must each repeat the name
// the caller typed.
TEST_F(queries, argument_count_messages_name_the_command_as_called) {
    double h = make_model(1, 1);
    // Commands with an optional index quote their longest form, although h alone is accepted too.
    // mat_elm takes one or three arguments, so both two and four are refused with the same
    // message.
    struct {
        std::vector<value> args;
        const char *message;
    } const cases[] = {
        {{"get_no_cols", h, 1}, "get_no_cols requires 1 argument."},
        {{"is_maxim", h, 1}, "is_maxim requires 1 argument."},
        {{"get_problem_name", h, 1}, "get_problem_name requires 1 argument."},
        {{"get_objective_name", h, 0}, "get_objective_name requires 1 argument."},
        {{"get_obj_fun", h, 0}, "get_obj_fun requires 1 argument."},
        {{"get_lp_index", h}, "get_lp_index requires 2 arguments."},
        {{"get_orig_index", h, 1, 2}, "get_orig_index requires 2 arguments."},
        {{"get_column", h}, "get_column requires 2 arguments."},
        {{"get_row", h, 1, 2}, "get_row requires 2 arguments."},
        {{"get_lowbo", h, 1, 2}, "get_lowbo requires 2 arguments."},
        {{"get_int", h, 1, 2}, "get_int requires 2 arguments."},
        {{"get_rh", h, 1, 2, 3}, "get_rh requires 2 arguments."},
        {{"get_col_names", h, 1, 2}, "get_col_names requires 2 arguments."},
        {{"get_origrow_name", h, 1, 2}, "get_origrow_name requires 2 arguments."},
        {{"get_basis", h, 1, 2}, "get_basis requires 2 arguments."},
        {{"get_mat", h, 1}, "get_mat requires 3 arguments."},
        {{"mat_elm", h, 1}, "mat_elm requires 3 arguments."},
        {{"mat_elm", h, 1, 1, 1}, "mat_elm requires 3 arguments."},
        {{"get_nameindex", h, "C1"}, "get_nameindex requires 3 arguments."},
        {{"is_constr_type", h, 1}, "is_constr_type requires 3 arguments."},
    };
    for (const auto &c : cases) {
        call_result r = host.call(c.args, 1);
        EXPECT_EQ(r.error, c.message);
        // A refused call must leave no result behind, not even an empty one, although the host
        // asked for one.
        EXPECT_EQ(r.created(), 0) << c.message;
    }
}

// Texts are not converted to numbers, so the index "1" is refused just like "x". A name must in
// turn be text and have exactly one row; a number and a two-row matrix get different messages.
TEST_F(queries, bad_index_flag_and_name_arguments_end_the_call) {
    double h = make_model(1, 1);
    EXPECT_EQ(error({"get_lowbo", h, "1"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"get_col_name", h, std::vector<double>{1, 2}}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"get_basis", h, "x"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"mat_elm", h, 1, "1"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"get_nameindex", h, 1, 0}), "Expecting a character element.");
    EXPECT_EQ(error({"get_nameindex", h, value::char_rows({"C1", "C2"}), 0}),
              "Expecting a single row string.");
    EXPECT_EQ(error({"get_nameindex", h, "C1", "x"}), "Expecting a scalar argument.");
}

// Each vector form answers an n x 1 column whose elements are the single
// form's answers, in index order.
TEST_F(queries, vector_forms_agree_with_their_single_forms) {
    double h = make_model(2, 3);
    // The index belonging to element 0 is in first. Rows and columns count from 1, but get_rh also
    // lists the objective row, so two rows give three elements and element 0 is compared with the
    // single form at index 0.
    struct {
        const char *command;
        int first;
        std::vector<double> expected;
    } const cases[] = {
        {"get_lowbo", 1, {0, 0, 0}},
        {"get_upbo", 1, {infinity, infinity, infinity}},
        {"get_var_branch", 1, {2, 2, 2}},
        {"get_var_priority", 1, {1, 2, 3}},
        {"is_int", 1, {0, 0, 0}},
        {"get_int", 1, {0, 0, 0}},
        {"is_binary", 1, {0, 0, 0}},
        {"is_free", 1, {0, 0, 0}},
        {"is_negative", 1, {0, 0, 0}},
        {"is_semicont", 1, {0, 0, 0}},
        {"is_SOS_var", 1, {0, 0, 0}},
        {"get_constr_type", 1, {0, 0}},
        {"get_constr_types", 1, {0, 0}},
        {"get_rh_range", 1, {infinity, infinity}},
        {"get_rh", 0, {0, 0, 0}},
    };
    for (const auto &c : cases) {
        call_result all = ok({c.command, h});
        expect_shape(all[0], static_cast<int>(c.expected.size()), 1, VT_DOUBLE);
        EXPECT_EQ(all[0].reals(), c.expected) << c.command;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(real({c.command, h, c.first + static_cast<int>(i)}), c.expected[i])
                << c.command << " " << i;
    }
}

TEST_F(queries, a_model_without_rows_answers_the_objective_row_alone) {
    // Row 0, the objective, exists even when there are no constraints. That is why get_rh and
    // get_column still have one element here, while the commands that list constraints have none.
    double h = make_model(0, 2);
    call_result rh = ok({"get_rh", h});
    expect_shape(rh[0], 1, 1, VT_DOUBLE);
    EXPECT_EQ(rh[0].real(), 0);
    for (const char *command : {"get_rh_range", "get_constr_type", "get_constr_types", "get_basis"})
        expect_shape(ok({command, h})[0], 0, 1, VT_DOUBLE);
    // An empty list of names is 0x0 text, unlike the empty number columns above, which keep their
    // width of 1.
    expect_shape(ok({"get_row_names", h})[0], 0, 0, VT_CHAR);
    expect_shape(ok({"get_origrow_name", h})[0], 0, 0, VT_CHAR);
    // The matrix leaves the objective row out, so it is 0x2 here: no rows, but the column count is
    // kept. Reading nothing still counts as success, status 1.
    call_result matrix = ok({"get_mat", h}, 2);
    expect_shape(matrix[0], 0, 2, VT_DOUBLE);
    EXPECT_EQ(matrix[1].real(), 1);
    call_result column = ok({"get_column", h, 2}, 2);
    expect_shape(column[0], 1, 1, VT_DOUBLE);
    EXPECT_EQ(column[1].real(), 1);
}

TEST_F(queries, a_model_without_columns_answers_empty_rows) {
    double h = make_model(2, 0);
    for (const char *command : {"get_obj_fn", "get_obj_fun"}) {
        // The second requested result is the status. A row of no elements keeps its single row,
        // 1x0, and is still a success.
        call_result objective = ok({command, h}, 2);
        expect_shape(objective[0], 1, 0, VT_DOUBLE);
        EXPECT_EQ(objective[1].real(), 1) << command;
    }
    call_result row = ok({"get_row", h, 2}, 2);
    expect_shape(row[0], 1, 0, VT_DOUBLE);
    EXPECT_EQ(row[1].real(), 1);
    call_result matrix = ok({"mat_elm", h}, 2);
    expect_shape(matrix[0], 2, 0, VT_DOUBLE);
    expect_shape(matrix[1], 1, 1, VT_DOUBLE);
    EXPECT_EQ(matrix[1].real(), 1);
    for (const char *command : {"get_lowbo", "is_int", "is_free", "get_var_priority"})
        expect_shape(ok({command, h})[0], 0, 1, VT_DOUBLE);
    expect_shape(ok({"get_col_names", h})[0], 0, 0, VT_CHAR);
    // With flag 1 the basis lists rows and columns together, here 2 + 0 elements.
    expect_shape(ok({"get_basis", h, 1})[0], 2, 1, VT_DOUBLE);
}

TEST_F(queries, status_results_report_what_lp_solve_refused) {
    double h = make_model(2, 3);
    // A refused index still gets a result of full size, filled with zeros, and status 0. Columns
    // run from 1 to 3, so get_column refuses 0 and 4; rows run from 0 to 2 because row 0 is the
    // objective, so get_row refuses -1 and 3. A column has 1 + 2 elements, the objective
    // coefficient first.
    struct {
        std::vector<value> args;
        int rows, cols;
        double status;
    } const cases[] = {
        {{"get_column", h, 3}, 3, 1, 1},  {{"get_column", h, 4}, 3, 1, 0},
        {{"get_column", h, 0}, 3, 1, 0},  {{"get_row", h, 2}, 1, 3, 1},
        {{"get_row", h, 0}, 1, 3, 1},     {{"get_row", h, 3}, 1, 3, 0},
        {{"get_row", h, -1}, 1, 3, 0},    {{"get_obj_fn", h}, 1, 3, 1},
        {{"get_mat", h}, 2, 3, 1},
    };
    for (const auto &c : cases) {
        call_result with_status = host.call(c.args, 2);
        ASSERT_TRUE(with_status.ok()) << with_status.error;
        expect_shape(with_status[0], c.rows, c.cols, VT_DOUBLE);
        // The model holds no coefficients, so accepted and refused reads both give zeros here. The
        // status is what tells them apart.
        EXPECT_EQ(with_status[0].reals(), std::vector<double>(c.rows * c.cols, 0.0));
        expect_shape(with_status[1], 1, 1, VT_DOUBLE);
        EXPECT_EQ(with_status[1].real(), c.status);
        // The same call asking for one result must create just the values, without a status.
        call_result without = host.call(c.args, 1);
        EXPECT_EQ(without.created(), 1);
    }
    // Single values lp_solve rejects come back as lp_solve answers them.
    EXPECT_EQ(real({"mat_elm", h, 3, 1}), 0);
    EXPECT_EQ(real({"get_lowbo", h, 4}), 0);
    // Row 3 lies past the two rows and answers -1, which differs from the 0 of a fresh row. The
    // lower bound 0 above has no such mark: column 4 answers the same as a real column whose bound
    // is 0.
    EXPECT_EQ(real({"get_constr_type", h, 3}), -1);
    EXPECT_EQ(real({"is_constr_type", h, 3, 1}), 0);
}

TEST_F(queries, automatic_names_come_back_as_blank_padded_rows) {
    // Ten columns make the names differ in length: C10 has three characters, so C1 to C9 get one
    // blank each to fill the 10x3 text matrix. R1 and R2 are equally long and need none.
    double h = make_model(2, 10);
    call_result columns = ok({"get_col_names", h});
    expect_shape(columns[0], 10, 3, VT_CHAR);
    EXPECT_EQ(columns[0].text_rows(),
              (std::vector<std::string>{"C1 ", "C2 ", "C3 ", "C4 ", "C5 ", "C6 ", "C7 ", "C8 ",
                                        "C9 ", "C10"}));
    EXPECT_EQ(ok({"get_col_name", h})[0].text_rows(), columns[0].text_rows());
    EXPECT_EQ(ok({"get_origcol_name", h})[0].text_rows(), columns[0].text_rows());
    EXPECT_EQ(ok({"get_row_names", h})[0].text_rows(), (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(ok({"get_origrow_name", h})[0].text_rows(), (std::vector<std::string>{"R1", "R2"}));
    // A name asked for by index comes back without padding: column 3 is "C3", not "C3 ". Row 0 is
    // the objective and shares its name R0 with get_objective_name.
    struct {
        std::vector<value> args;
        std::string name;
    } const single[] = {
        {{"get_col_names", h, 10}, "C10"}, {{"get_col_name", h, 3}, "C3"},
        {{"get_origcol_name", h, 1}, "C1"}, {{"get_row_name", h, 2}, "R2"},
        {{"get_row_names", h, 0}, "R0"},   {{"get_origrow_name", h, 1}, "R1"},
        {{"get_objective_name", h}, "R0"}, {{"get_lp_name", h}, ""},
        {{"get_problem_name", h}, ""},
    };
    for (const auto &c : single) {
        call_result r = host.call(c.args, 1);
        ASSERT_TRUE(r.ok()) << r.error;
        // An unset model name is one row of no characters, 1x0, and not the 0x0 of an empty list
        // of names.
        expect_shape(r[0], 1, static_cast<int>(c.name.size()), VT_CHAR);
        EXPECT_EQ(r[0].text(), c.name);
    }
}

TEST_F(queries, a_name_lp_solve_refuses_is_the_empty_name) {
    double h = make_model(2, 3);
    for (double index : {0.0, -1.0, 1000.0}) {
        expect_shape(ok({"get_col_name", h, index})[0], 1, 0, VT_CHAR);
        // Row 0 has a name, the objective's, so it is no refused index for rows; -1 takes its
        // place when the loop reaches 0.
        expect_shape(ok({"get_row_name", h, index == 0 ? -1.0 : index})[0], 1, 0, VT_CHAR);
    }
}

TEST_F(queries, automatic_names_have_no_name_index) {
    // The names C2 and R1 can be read back, but a lookup finds names that were set, so these
    // answer -1.
    double h = make_model(2, 3);
    EXPECT_EQ(real({"get_nameindex", h, "C2", 0}), -1);
    EXPECT_EQ(real({"get_nameindex", h, "R1", 1}), -1);
    EXPECT_EQ(real({"get_nameindex", h, "R1", 256}), -1);
}

TEST_F(queries, the_basis_flag_counts_its_low_byte_after_truncation) {
    double h = make_model(2, 3);
    // The flag is first cut to a whole number, then its low byte decides: 0.9 becomes 0, and 256
    // has a low byte of 0, so both list the 2 basic variables. 257 leaves 1 and -1 leaves 255, so
    // both list 2 rows + 3 columns = 5 elements.
    struct {
        std::vector<value> args;
        int rows;
    } const cases[] = {
        {{"get_basis", h}, 2},      {{"get_basis", h, 0}, 2}, {{"get_basis", h, 0.9}, 2},
        {{"get_basis", h, 256}, 2}, {{"get_basis", h, 1}, 5}, {{"get_basis", h, -1}, 5},
        {{"get_basis", h, 257}, 5},
    };
    for (const auto &c : cases) {
        call_result r = host.call(c.args, 2);
        ASSERT_TRUE(r.ok()) << r.error;
        expect_shape(r[0], c.rows, 1, VT_DOUBLE);
        EXPECT_EQ(r.created(), 1) << "get_basis has no status result";
    }
}

TEST_F(queries, indices_without_presolve_are_their_own_originals) {
    // One numbering covers rows and then columns: with 2 rows, index 5 is column 3.
    double h = make_model(2, 3);
    EXPECT_EQ(real({"get_orig_index", h, 2}), 2);
    EXPECT_EQ(real({"get_orig_index", h, 5}), 5);
    EXPECT_EQ(real({"get_lp_index", h, 4}), 4);
}

// The work buffers and name copies live in the call's scratch memory, so a
// host that leaves the call while a result is being allocated loses nothing
// (the leak checker of the sanitizer build watches this).
TEST_F(queries, a_host_that_leaves_during_result_allocation_loses_nothing) {
    double h = make_model(3, 12);
    const std::vector<std::vector<value>> calls = {
        {"get_col_names", h}, {"get_row_names", h}, {"get_row", h, 1}, {"get_obj_fn", h},
        {"get_mat", h},       {"get_basis", h, 1},  {"get_column", h, 1}, {"get_lowbo", h},
    };
    for (const auto &args : calls) {
        // Makes the first result allocation of the next call fail the way a host error does.
        // Setting it back to 0 below lets the same call run again, which shows that the model and
        // the plug-in are still usable after being left halfway.
        host.fail_alloc_at(1);
        call_result r = host.call(args, 2);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error_name, "host");
        host.fail_alloc_at(0);
        EXPECT_TRUE(host.call(args, 2).ok()) << args[0].text();
    }
}

}  // namespace

// A small model built through the building commands, read back whole.
class built_model : public plugin_test {
protected:
    // Handles start at 0, so -1 names no model until SetUp has made one.
    double h = -1;

    // The model starts with four columns and no rows, so the constraints become rows 1, 2 and 3 in
    // the order they are added. The expected values in the tests below depend on these numbers and
    // on each setting made here; a change to one line usually changes several tests.
    void SetUp() override {
        h = make_model(0, 4);
        build({"set_obj_fn", h, std::vector<double>{1, 2, 0, -3}});
        build({"add_constraint", h, std::vector<double>{1, 0, 2, 0}, 1, 4});
        build({"add_constraint", h, std::vector<double>{0, 3, 0, 1}, 2, 2});
        build({"add_constraint", h, std::vector<double>{1, 1, 1, 1}, 3, 5});
        build({"set_rh_range", h, 1, 3});
        build({"set_bounds", h, 1, -1, 5});
        build({"set_upbo", h, 2, 0});
        // With the upper bound 0 set just before, column 2 now runs from -infinity to 0. It is the
        // one column that is_negative answers 1 for.
        build({"set_lowbo", h, 2, -infinity});
        build({"set_upbo", h, 3, 10});
        build({"set_semicont", h, 3, 1});
        build({"set_int", h, 1, 1});
        // Making column 4 binary also makes it an integer column with bounds 0 and 1, which the
        // bound and is_int tests rely on.
        build({"set_binary", h, 4, 1});
        build({"set_var_branch", h, 1, 1});
        build({"add_SOS", h, "s1", 1, 1, std::vector<double>{1, 2}, std::vector<double>{1, 2}});
        build({"set_col_name", h, value::char_rows({"x", "y", "z", "w"})});
        build({"set_row_name", h, 2, "cap"});
        build({"set_lp_name", h, "demo"});
        // This goes through ok and not build, so no result of 1 is demanded of it. It comes after
        // the objective was set, and the tests expect the coefficients to read back with the signs
        // they were given.
        ok({"set_maxim", h});
    }

    void build(std::initializer_list<value> args) {
        call_result r = ok(args);
        // The building commands used with this helper answer 1 on success. ASSERT_EQ leaves just
        // this helper, so after a failure the caller carries on with its next command.
        ASSERT_EQ(r[0].real(), 1) << r.error;
    }
};

TEST_F(built_model, the_matrix_reads_back_whole_by_row_by_column_and_by_element) {
    // The constraint rows hold 2 + 2 + 4 = 8 nonzeros; the three in the objective are not counted.
    EXPECT_EQ(real({"get_nonzeros", h}), 8);
    call_result matrix = ok({"get_mat", h}, 2);
    expect_shape(matrix[0], 3, 4, VT_DOUBLE);
    // Elements are listed column by column: column 1 is 1 0 1, column 2 is 0 3 1, and so on.
    EXPECT_EQ(matrix[0].reals(), (std::vector<double>{1, 0, 1, 0, 3, 1, 2, 0, 1, 0, 1, 1}));
    EXPECT_EQ(matrix[1].real(), 1);
    call_result column = ok({"get_column", h, 2}, 2);
    expect_shape(column[0], 4, 1, VT_DOUBLE);
    // A column starts with its objective coefficient, 2, followed by rows 1 to 3. This makes it
    // one element longer than a column of the matrix above.
    EXPECT_EQ(column[0].reals(), (std::vector<double>{2, 0, 3, 1}));
    call_result row = ok({"get_row", h, 2});
    expect_shape(row[0], 1, 4, VT_DOUBLE);
    EXPECT_EQ(row[0].reals(), (std::vector<double>{0, 3, 0, 1}));
    for (const char *command : {"get_obj_fn", "get_obj_fun"})
        EXPECT_EQ(reals({command, h}), (std::vector<double>{1, 2, 0, -3})) << command;
    EXPECT_EQ(reals({"get_row", h, 0}), (std::vector<double>{1, 2, 0, -3}));
    EXPECT_EQ(real({"mat_elm", h, 2, 4}), 1);
    EXPECT_EQ(real({"get_mat", h, 1, 3}), 2);
    // Row 0 reaches the objective by element too, although the whole matrix leaves it out.
    EXPECT_EQ(real({"get_mat", h, 0, 4}), -3);
}

TEST_F(built_model, rows_read_back_their_types_sides_and_ranges) {
    EXPECT_EQ(reals({"get_constr_type", h}), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(reals({"get_rh", h}), (std::vector<double>{0, 4, 2, 5}));
    // Row 1 has the range set in SetUp, row 2 has none and answers infinity, and row 3, the
    // equality, answers 0. Unlike get_rh there is no element for the objective.
    EXPECT_EQ(reals({"get_rh_range", h}), (std::vector<double>{3, infinity, 0}));
    EXPECT_EQ(real({"is_constr_type", h, 2, 2}), 1);
    EXPECT_EQ(real({"is_constr_type", h, 2, 1}), 0);
    EXPECT_EQ(real({"is_maxim", h}), 1);
}

TEST_F(built_model, columns_read_back_their_bounds_and_kinds) {
    // Column 1 has a negative lower bound but is not negative, since it reaches up to 5. Column 2
    // has no lower limit but is not free, since its upper bound is 0. Columns 1 and 2 are the
    // members of the set added in SetUp.
    struct {
        const char *command;
        std::vector<double> expected;
    } const cases[] = {
        {"get_lowbo", {-1, -infinity, 0, 0}},
        {"get_upbo", {5, 0, 10, 1}},
        {"is_int", {1, 0, 0, 1}},
        {"get_int", {1, 0, 0, 1}},
        {"is_binary", {0, 0, 0, 1}},
        {"is_semicont", {0, 0, 1, 0}},
        {"is_negative", {0, 1, 0, 0}},
        {"is_free", {0, 0, 0, 0}},
        {"is_SOS_var", {1, 1, 0, 0}},
        {"get_var_branch", {1, 2, 2, 2}},
    };
    for (const auto &c : cases) EXPECT_EQ(reals({c.command, h}), c.expected) << c.command;
}

TEST_F(built_model, names_read_back_and_are_found_by_name) {
    EXPECT_EQ(ok({"get_col_names", h})[0].text_rows(), (std::vector<std::string>{"x", "y", "z", "w"}));
    // One name was set, so the other rows keep their automatic names in the same list, and "cap"
    // sets the width of 3.
    EXPECT_EQ(ok({"get_row_names", h})[0].text_rows(),
              (std::vector<std::string>{"R1 ", "cap", "R3 "}));
    EXPECT_EQ(ok({"get_origrow_name", h, 2})[0].text(), "cap");
    EXPECT_EQ(ok({"get_origcol_name", h, 3})[0].text(), "z");
    EXPECT_EQ(ok({"get_lp_name", h})[0].text(), "demo");
    EXPECT_EQ(ok({"get_problem_name", h})[0].text(), "demo");
    EXPECT_EQ(real({"get_nameindex", h, "z", 0}), 3);
    EXPECT_EQ(real({"get_nameindex", h, "cap", 1}), 2);
    // Columns and rows are searched apart, the last argument choosing columns with 0 and rows with
    // 1, so a row name is not found among the columns.
    EXPECT_EQ(real({"get_nameindex", h, "cap", 0}), -1);
    // The low byte of 256 is 0, so this searches the columns as 0 does.
    EXPECT_EQ(real({"get_nameindex", h, "z", 256}), 3);
}

TEST_F(built_model, a_long_name_is_looked_up_by_its_first_199_characters) {
    // The name set is 203 characters long and 199 of them are kept. A lookup cuts its text the
    // same way, so a different tail still finds column 1. The 198 characters tried last find
    // nothing: the cut names must be equal, a shared beginning is not enough.
    const std::string name(199, 'n');
    build({"set_col_name", h, 1, name + "tail"});
    EXPECT_EQ(ok({"get_col_name", h, 1})[0].text(), name);
    EXPECT_EQ(real({"get_nameindex", h, name + "other tail", 0}), 1);
    EXPECT_EQ(real({"get_nameindex", h, name.substr(1), 0}), -1);
}

// With names in use lp_solve would read far outside its name arrays for an
// original number beyond the model: such a number answers no name.
TEST_F(built_model, original_names_far_outside_the_model_are_no_names) {
    // 5 is the first number past the 4 columns, and it is past the 3 rows as well. The last two
    // are the limits of a 32-bit integer; the lowest has no positive counterpart, so its size
    // cannot be taken by negating it.
    for (double index : {5.0, -5.0, 1e7, -1e7, 2147483647.0, -2147483648.0}) {
        expect_shape(ok({"get_origcol_name", h, index})[0], 1, 0, VT_CHAR);
        expect_shape(ok({"get_origrow_name", h, index})[0], 1, 0, VT_CHAR);
    }
    // Numbers within the model still reach lp_solve, which reads a negative
    // one by its size.
    EXPECT_EQ(ok({"get_origcol_name", h, 4})[0].text(), "w");
    EXPECT_EQ(ok({"get_origcol_name", h, -3})[0].text(), "z");
    EXPECT_EQ(ok({"get_origrow_name", h, -2})[0].text(), "cap");
    EXPECT_EQ(ok({"get_origrow_name", h, 3})[0].text(), "R3");
}

TEST_F(built_model, indices_outside_the_model_have_no_counterpart) {
    // 3 rows and 4 columns: indices 0..7 are the model's. lp_solve answers
    // index 7, the last column, by its column number.
    EXPECT_EQ(real({"get_orig_index", h, 7}), 4);
    EXPECT_EQ(real({"get_lp_index", h, 7}), 4);
    // -1 and 8 are the nearest numbers on either side of 0..7. They answer 0 and raise no error.
    for (double index : {-1.0, 8.0, 1e9, -2147483648.0}) {
        EXPECT_EQ(real({"get_orig_index", h, index}), 0) << index;
        EXPECT_EQ(real({"get_lp_index", h, index}), 0) << index;
    }
}

TEST_F(built_model, the_basis_reads_back_as_it_was_set) {
    // The 3 basic variables come first, then the 4 nonbasic ones, in one numbering: 5 is column 2,
    // as 5 - 3 rows. The signs must survive the round trip, and without the flag just the basic
    // part is listed.
    build({"set_basis", h, std::vector<double>{-1, -5, -3, 2, 4, 6, 7}, 1});
    EXPECT_EQ(reals({"get_basis", h, 1}), (std::vector<double>{-1, -5, -3, 2, 4, 6, 7}));
    EXPECT_EQ(reals({"get_basis", h}), (std::vector<double>{-1, -5, -3}));
    ok({"default_basis", h});
    // The default basis consists of the three rows themselves.
    EXPECT_EQ(reals({"get_basis", h}), (std::vector<double>{-1, -2, -3}));
}

// Presolve drops the last row, a bound in disguise; the original numbering
// and names stay readable.
TEST_F(queries, presolve_leaves_the_original_numbering_readable) {
    double h = make_model(0, 4);
    ok({"add_constraint", h, std::vector<double>{1, 0, 2, 0}, 1, 4});
    ok({"add_constraint", h, std::vector<double>{0, 3, 0, 1}, 2, 2});
    ok({"add_constraint", h, std::vector<double>{1, 1, 1, 1}, 3, 5});
    // This row holds a single coefficient, column 1 at most 3, which is what lets presolve turn it
    // into a bound and drop it.
    ok({"add_constraint", h, std::vector<double>{1, 0, 0, 0}, 1, 3});
    ok({"set_row_name", h, 2, "cap"});
    ok({"set_presolve", h, 7});
    call_result solved = host.call({"solve", h});
    if (solved.error == "solve: Unimplemented.") GTEST_SKIP() << "needs the solve command";
    ASSERT_TRUE(solved.ok()) << solved.error;
    ASSERT_EQ(solved[0].real(), 0);

    EXPECT_EQ(real({"get_Nrows", h}), 3);
    EXPECT_EQ(real({"get_Norig_rows", h}), 4);
    EXPECT_EQ(real({"get_Ncolumns", h}), 4);
    EXPECT_EQ(real({"get_Norig_columns", h}), 4);
    std::vector<double> orig, current;
    for (int i = 0; i <= 7; ++i) orig.push_back(real({"get_orig_index", h, i}));
    for (int i = 0; i <= 8; ++i) current.push_back(real({"get_lp_index", h, i}));
    // Of the 3 remaining rows and 4 columns, indices 0 to 3 are rows and keep their numbers; 4 to
    // 7 are columns and answer the column numbers 1 to 4.
    EXPECT_EQ(orig, (std::vector<double>{0, 1, 2, 3, 1, 2, 3, 4}));
    // Here the input counts the original 4 rows: the dropped row 4 answers 0, and the columns, now
    // at 5 to 8, answer 1 to 4.
    EXPECT_EQ(current, (std::vector<double>{0, 1, 2, 3, 0, 1, 2, 3, 4}));
    EXPECT_EQ(ok({"get_row_names", h})[0].text_rows(), (std::vector<std::string>{"R1 ", "cap", "R3 "}));
    // The list form covers the 3 rows still in the model. The dropped row's name is reached by its
    // original number, 4.
    EXPECT_EQ(ok({"get_origrow_name", h})[0].text_rows(),
              (std::vector<std::string>{"R1 ", "cap", "R3 "}));
    EXPECT_EQ(ok({"get_origrow_name", h, 4})[0].text(), "R4");

    // lp_solve's index maps would be read outside their bounds.
    for (double index : {-1.0, -1000.0, 9.0, 1e9, -2147483648.0}) {
        // 9 is the first number past the original 4 rows + 4 columns.
        EXPECT_EQ(real({"get_orig_index", h, index}), 0) << index;
        EXPECT_EQ(real({"get_lp_index", h, index}), 0) << index;
    }
}
