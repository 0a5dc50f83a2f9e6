// Filling and changing a model, read back through the query commands.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "command_scenarios.h"
#include "test_support.h"

namespace {

using reals_t = std::vector<double>;

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = 1e30;  // lp_solve's infinity
// lp_solve's constraint types for "at most" and "at least", as doubles because that is how the
// tests pass and read numbers. A plain 3 in the tests is its equality type.
constexpr double LE = 1, GE = 2;

class building : public plugin_test {
protected:
    // Calls a command with `extra` arguments of 1 after the handle.
    std::string count_error(const std::string &command, int extra) {
        // The handle counts as an argument too, so the command receives extra + 1. For a command
        // that takes n, passing n here is one too many and n - 2 is one too few.
        std::vector<value> args{command, 0};
        for (int i = 0; i < extra; ++i) args.push_back(1);
        call_result r = host.call(args, 1);
        EXPECT_FALSE(r.ok()) << command << " with " << extra;
        return r.error;
    }
};

// ---- NaN never reaches the model

// A NaN anywhere in what a command would store is refused as lp_solve
// refuses a value: answer 0 (no result for set_rh_vec), the model as it was,
// in double and float values alike. Infinite bounds and ranges are lp_solve's
// infinity and stay.
TEST_F(building, a_nan_in_a_coefficient_bound_or_right_hand_side_is_refused) {
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<value>> refused = {
        {"add_constraint", 0, reals_t{1, nan, 0}, 1, 3},
        {"add_constraintex", 0, value::floats(1, 3, {1, fnan, 0}), 1, 3},
        {"add_constraint", 0, reals_t{1, 1, 1}, 1, nan},
        {"add_column", 0, reals_t{0, nan, 1}},
        {"set_column", 0, 1, reals_t{0, 1, nan}},
        {"set_row", 0, 1, reals_t{nan, 0, 0}},
        {"set_obj_fn", 0, reals_t{1, nan, 1}},
        {"set_obj", 0, reals_t{1, 1, nan}},
        {"set_obj", 0, 2, nan},
        {"set_lowbo", 0, 1, nan},
        {"set_lowbo", 0, reals_t{0, nan, 0}},
        {"set_upbo", 0, 3, nan},
        {"set_upbo", 0, value::floats(3, 1, {5, 5, fnan})},
        {"set_bounds", 0, 1, nan, 4},
        {"set_bounds", 0, 1, 0, nan},
        {"set_bounds", 0, reals_t{0, 0, 0}, reals_t{1, nan, 1}},
        {"set_rh", 0, 1, nan},
        {"set_rh", 0, reals_t{0, nan, 1}},
        {"set_rh_range", 0, 2, nan},
        {"set_rh_range", 0, reals_t{nan, 1}},
        {"set_mat", 0, 1, 1, nan},
        {"set_mat", 0, value::reals(2, 3, {1, 2, 3, nan, 5, 6})},
        {"set_mat", 0, reals_t{1, nan}, reals_t{0, 1}, reals_t{0, 1, 2, 2}, 0},
        {"add_SOS", 0, "s", 1, 1, reals_t{1, 2}, reals_t{1, nan}},
        {"set_var_weights", 0, reals_t{1, nan, 2}},
        // lp_solve's own sparse form: values and their numbers
        {"add_constraintex", 0, reals_t{1, nan}, reals_t{1, 2}, 1, 3},
        {"add_constraintex", 0, reals_t{1}, reals_t{1}, 1, nan},
        {"add_columnex", 0, reals_t{nan}, reals_t{1}},
        {"set_columnex", 0, 1, reals_t{2, nan}, reals_t{0, 2}},
        {"set_rowex", 0, 2, reals_t{nan}, reals_t{3}},
        {"set_obj_fnex", 0, reals_t{4, nan}, reals_t{1, 3}},
    };
    make_model(0, 3);
    ok({"set_obj_fn", 0, reals_t{1, 2, 3}});
    ok({"add_constraint", 0, reals_t{1, 1, 0}, 1, 4});
    ok({"add_constraint", 0, reals_t{0, 1, 1}, 2, 1});
    ok({"set_upbo", 0, reals_t{5, 5, 5}});
    auto model_now = [&] {
        std::string text;
        for (const char *query : {"get_mat", "get_obj_fn", "get_rh", "get_rh_range", "get_lowbo", "get_upbo",
                                  "is_SOS_var", "get_Ncolumns"})
            for (double v : reals({query, 0})) text += std::to_string(v) + " ";
        return text;
    };
    const std::string before = model_now();
    for (const auto &args : refused) {
        call_result r = host.call(args);
        ASSERT_TRUE(r.ok()) << args[0].text() << ": " << r.error;
        EXPECT_EQ(r[0].real(), 0) << args[0].text() << " with " << args.size() - 1 << " arguments";
        EXPECT_EQ(model_now(), before) << args[0].text() << " with " << args.size() - 1 << " arguments";
    }
    EXPECT_EQ(ok({"set_rh_vec", 0, reals_t{nan, 1}}).created(), 0);
    EXPECT_EQ(model_now(), before);
    // The model still solves, to its own optimum.
    ok({"set_verbose", 0, 1});
    EXPECT_EQ(real({"solve", 0}), 0);
    EXPECT_NEAR(real({"get_objective", 0}), 2, 1e-9);

    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(real({"set_lowbo", 0, 1, -infinity}), 1);
    EXPECT_EQ(real({"set_upbo", 0, 2, infinity}), 1);
    EXPECT_EQ(real({"set_bounds", 0, 3, -infinity, infinity}), 1);
    EXPECT_EQ(real({"set_rh_range", 0, 1, infinity}), 1);
    EXPECT_EQ(reals({"get_lowbo", 0}), (reals_t{-inf, 0, -inf}));
    EXPECT_EQ(reals({"get_upbo", 0}), (reals_t{5, inf, inf}));
}

// ---- argument counts and form choice

TEST_F(building, every_command_checks_its_count_and_two_form_commands_report_the_single_form) {
    make_model(2, 3);
    struct expected_count {
        const char *command;
        int count;
    };
    const expected_count counts[] = {
        {"add_column", 2},      {"add_constraint", 4}, {"set_column", 3},
        {"set_row", 3},         {"set_obj_fn", 2},     {"add_SOS", 6},       {"set_basis", 3},
        {"column_in_lp", 2},    {"set_rh_vec", 2},    {"set_var_weights", 2},
        {"del_column", 2},      {"del_constraint", 2}, {"set_add_rowmode", 2},
        {"set_free", 2},        {"set_lp_name", 2},   {"set_sense", 2},
        {"set_maxim", 1},       {"set_minim", 1},     {"default_basis", 1},
    };
    for (auto [command, n] : counts) {
        std::string message = std::string(command) + " requires " + std::to_string(n) +
                              (n == 1 ? " argument." : " arguments.");
        EXPECT_EQ(count_error(command, n), message);
        if (n > 1) {
            EXPECT_EQ(count_error(command, n - 2), message);
        }
    }
    // The ex names take lp_solve's sparse form at one argument more; every
    // other count is measured against the dense form.
    const expected_count ex_names[] = {
        {"add_columnex", 2}, {"add_constraintex", 4}, {"set_columnex", 3}, {"set_rowex", 3}, {"set_obj_fnex", 2},
    };
    for (auto [command, n] : ex_names) {
        std::string message = std::string(command) + " requires " + std::to_string(n) + " arguments.";
        EXPECT_EQ(count_error(command, n - 2), message);
        EXPECT_EQ(count_error(command, n + 1), message);
    }
    // Only the handle and one value selects the vector form; every other count
    // is measured against the single form.
    const expected_count two_forms[] = {
        {"set_obj", 3},         {"set_lowbo", 3},   {"set_upbo", 3},   {"set_binary", 3},
        {"set_int", 3},         {"set_semicont", 3}, {"set_var_branch", 3},
        {"set_constr_type", 3}, {"set_rh", 3},      {"set_rh_range", 3},
        {"set_col_name", 3},    {"set_row_name", 3}, {"set_bounds", 4},
    };
    for (auto [command, n] : two_forms) {
        std::string message = std::string(command) + " requires " + std::to_string(n) + " arguments.";
        EXPECT_EQ(count_error(command, 0), message);
        EXPECT_EQ(count_error(command, n), message);
    }
    // set_bounds takes its vector form at two vectors, so one is a count error.
    EXPECT_EQ(error({"set_bounds", 0, reals_t{1, 2, 3}}), "set_bounds requires 4 arguments.");
}

// Three results are asked for, so that none being created is the command's doing and not the
// caller's.
TEST_F(building, commands_without_an_answer_create_no_result) {
    make_model(2, 3);
    const std::vector<std::vector<value>> calls = {
        {"set_rh_vec", 0, reals_t{1, 2}},
        {"set_sense", 0, 1},
        {"set_maxim", 0},
        {"set_minim", 0},
        {"default_basis", 0},
    };
    for (const auto &args : calls) {
        call_result r = host.call(args, 3);
        EXPECT_TRUE(r.ok()) << r.error;
        EXPECT_EQ(r.created(), 0) << args[0].text();
    }
}

// ---- sparse vector commands

TEST_F(building, add_constraint_checks_the_type_before_the_row_vector) {
    // With three columns a row vector must hold three elements, so short_row is wrong by one.
    make_model(0, 3);
    const reals_t good{1, 2, 3};
    const reals_t short_row{1, 2};
    struct bad_call {
        value type;
        value row;
        const char *message;
    };
    // The first two cases have both a bad type and a bad row, and the type is what gets reported.
    // 0.9 is refused because it loses its fraction and becomes 0. The later cases have the valid
    // type 2, so the check reaches the row.
    const bad_call cases[] = {
        {0, short_row, "invalid constraint type."},
        {4, short_row, "invalid constraint type."},
        {-1, good, "invalid constraint type."},
        {0.9, good, "invalid constraint type."},
        {"x", short_row, "Expecting a scalar argument."},
        {2, short_row, "invalid vector."},
        {2, reals_t{1, 2, 3, 4}, "invalid vector."},
        {2, value::reals(3, 3, reals_t(9, 1.0)), "invalid vector."},
        {2, "abc", "invalid vector."},
    };
    for (const bad_call &c : cases)
        EXPECT_EQ(error({"add_constraint", 0, c.row, c.type, 5}), c.message);
    EXPECT_EQ(error({"add_constraintex", 0, good, 1, "rh"}), "Expecting a scalar argument.");
    // None of the refused calls left a row behind.
    EXPECT_EQ(real({"get_Nrows", 0}), 0);

    // 3.9 is cut to 3, the equality type, as the query below shows.
    EXPECT_EQ(real({"add_constraint", 0, good, 3.9, 5}), 1);
    EXPECT_EQ(real({"add_constraintex", 0, value::column({0, 4, 0}), 1, -2}), 1);
    EXPECT_EQ(reals({"get_constr_type", 0}), (reals_t{3, 1}));
    // The first element belongs to row 0, the objective, so the two constraints' values start at
    // the second.
    EXPECT_EQ(reals({"get_rh", 0}), (reals_t{0, 5, -2}));
    EXPECT_EQ(reals({"get_row", 0, 2}), (reals_t{0, 4, 0}));
}

// Negative zero compares equal to zero, so it must be dropped as well. Rows, objective, floats and
// integers are tried because dense vectors come in all of these forms.
TEST_F(building, zeros_and_negative_zeros_never_reach_lp_solve) {
    make_model(0, 4);
    EXPECT_EQ(real({"add_constraint", 0, reals_t{0, -0.0, 0, 5}, 2, 1}), 1);
    EXPECT_EQ(real({"add_constraint", 0, reals_t{0, 0, 0, 0}, 1, 0}), 1);
    EXPECT_EQ(real({"set_obj_fn", 0, value::floats(1, 4, {0, 2, -0.0f, 0})}), 1);
    // The only entry counted is the 5 in row 1. Row 2 has none, and the objective's 2 is not part
    // of this count.
    EXPECT_EQ(real({"get_nonzeros", 0}), 1);
    EXPECT_EQ(reals({"get_row", 0, 1}), (reals_t{0, 0, 0, 5}));
    EXPECT_EQ(reals({"get_row", 0, 2}), (reals_t{0, 0, 0, 0}));
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{0, 2, 0, 0}));
    // The new objective replaces the old one whole: column 2 had 2 and goes back to 0 because the
    // new vector holds a zero there.
    EXPECT_EQ(real({"set_obj_fnex", 0, value::int32s(4, 1, {0, 0, 3, 0})}), 1);
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{0, 0, 3, 0}));
}

TEST_F(building, column_vectors_hold_the_objective_coefficient_first) {
    // With three rows a column vector has four elements: the objective coefficient, then rows 1 to
    // 3. Lengths 3 and 5 are therefore one short and one over.
    make_model(3, 0);
    EXPECT_EQ(error({"add_column", 0, reals_t{1, 2, 3}}), "invalid vector.");
    EXPECT_EQ(error({"add_column", 0, reals_t{1, 2, 3, 4, 5}}), "invalid vector.");
    EXPECT_EQ(real({"add_column", 0, reals_t{7, 0, 1, 2}}), 1);
    EXPECT_EQ(real({"add_columnex", 0, value::column({0, 3, 0, 0})}), 1);
    EXPECT_EQ(reals({"get_column", 0, 1}), (reals_t{7, 0, 1, 2}));
    EXPECT_EQ(reals({"get_column", 0, 2}), (reals_t{0, 3, 0, 0}));

    // Setting a column replaces its objective coefficient too: the 7 given when the column was
    // added becomes 0.
    EXPECT_EQ(real({"set_column", 0, 1, reals_t{0, 4, 0, 6}}), 1);
    EXPECT_EQ(real({"set_columnex", 0, 2, reals_t{9, 0, 0, 8}}), 1);
    // Matrices are listed column by column: 4, 0, 6 is column 1 and 0, 0, 8 is column 2. The
    // objective row is not included and is read separately.
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{4, 0, 6, 0, 0, 8}));
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{0, 9}));
}

TEST_F(building, set_row_and_set_column_read_the_vector_before_the_number) {
    // Two rows and three columns make both lengths 3, a row having 3 columns and a column 1 + 2
    // elements, so the same vectors serve all four commands. The first call has a bad vector and a
    // bad number, and the vector is reported.
    make_model(2, 3);
    for (const char *command : {"set_row", "set_rowex", "set_column", "set_columnex"}) {
        EXPECT_EQ(error({command, 0, "x", reals_t{1}}), "invalid vector.") << command;
        EXPECT_EQ(error({command, 0, "x", reals_t{1, 2, 3}}), "Expecting a scalar argument.")
            << command;
    }
    EXPECT_EQ(real({"set_row", 0, 2, reals_t{1, 0, 3}}), 1);
    // Row 0 is the objective, so this sets the objective function.
    EXPECT_EQ(real({"set_rowex", 0, 0, reals_t{5, 6, 0}}), 1);
    EXPECT_EQ(reals({"get_row", 0, 2}), (reals_t{1, 0, 3}));
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{5, 6, 0}));
    // Row 3 is past the model's two rows: the call is refused with an answer of 0 and no error
    // message.
    EXPECT_EQ(real({"set_row", 0, 3, reals_t{1, 1, 1}}), 0);
}

TEST_F(building, set_column_refuses_a_column_outside_the_model) {
    // lp_solve would write outside its arrays for these; the answer is its refusal.
    make_model(2, 3);
    ok({"set_mat", 0, value::reals(2, 3, {1, 2, 3, 4, 5, 6})});
    // Tries the objective's place 0, a negative number, the first number past the last column, and
    // values that do not fit a 32-bit integer, NaN among them.
    for (double column : {0.0, -1.0, 4.0, 1000.0, 1e10, -1e10, nan})
        EXPECT_EQ(real({"set_column", 0, column, reals_t{1, 1, 1}}), 0) << column;
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(real({"get_Ncolumns", 0}), 3);
}

// ---- lp_solve's own sparse form of the ex names

// Each ex name given values and their numbers builds what its dense form
// builds; numbers are lp_solve's (columns from 1, rows from 0, the objective).
TEST_F(building, the_ex_names_take_values_with_their_row_or_column_numbers) {
    // The calls build on each other: a third row is added first, so the later column vectors may
    // name row 3.
    make_model(2, 3);
    // Numbers need not be in ascending order. With the values 4 and 5 this puts 4 in column 3 and
    // 5 in column 1.
    const value three_ints = value::int32s(1, 2, {3, 1});
    EXPECT_EQ(real({"add_constraintex", 0, reals_t{4, 5}, three_ints, GE, 2}), 1);
    EXPECT_EQ(real({"set_rowex", 0, 1, value::column({7}), value::floats(1, 1, {2})}), 1);
    EXPECT_EQ(real({"set_rowex", 0, 0, reals_t{1, 2}, reals_t{1, 3}}), 1);
    // 2.9 is cut to 2, so the 6 lands in column 2 and the 8 in column 3. Column 1, which is not
    // named, loses the 1 set just above.
    EXPECT_EQ(real({"set_obj_fnex", 0, value::floats(2, 1, {6, 8}), reals_t{2.9, 3}}), 1);
    EXPECT_EQ(real({"add_columnex", 0, reals_t{9, -1}, reals_t{0, 3}}), 1);
    // Replaces the whole of column 1 with a 5 in row 2, which also removes the 5 that the added
    // constraint had put in its row 3.
    EXPECT_EQ(real({"set_columnex", 0, 1, reals_t{5}, reals_t{2}}), 1);
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{0, 6, 8, 9}));
    // Three rows and four columns, column by column: (0, 5, 0), (7, 0, 0), (0, 0, 4) and (0, 0,
    // -1).
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{0, 5, 0, 7, 0, 0, 0, 0, 4, 0, 0, -1}));
    EXPECT_EQ(real({"get_constr_type", 0, 3}), GE);
    EXPECT_EQ(reals({"get_rh", 0}), (reals_t{0, 0, 0, 2}));
    // Empty for none: the constraint is added empty; the row is emptied, which
    // lp_solve answers with 0, as for the dense form's row of zeros.
    for (const value &none : {value::empty(0, 0), value::empty(1, 0), value::empty(0, 1, VT_INT)}) {
        EXPECT_EQ(real({"set_rowex", 0, 3, none, none}), 0);
        EXPECT_EQ(real({"add_constraintex", 0, none, none, LE, 1}), 1);
    }
    EXPECT_EQ(reals({"get_row", 0, 3}), (reals_t{0, 0, 0, 0}));
    // The model had three rows, and the loop added one empty constraint for each of its three
    // kinds of empty value.
    EXPECT_EQ(real({"get_Nrows", 0}), 6);
}

// lp_solve drops or misplaces entries whose number lies outside the model or
// stands twice: such a call answers 0 and changes nothing.
TEST_F(building, the_ex_names_refuse_numbers_outside_the_model_or_given_twice) {
    make_model(2, 3);
    ok({"set_mat", 0, value::reals(2, 3, {1, 2, 3, 4, 5, 6})});
    ok({"set_obj_fn", 0, reals_t{1, 1, 1}});
    // In order: 0, which is the objective's place and no column; 4, past the three columns; a
    // negative number; column 2 twice; NaN; and a number too large for 32 bits.
    const std::vector<value> bad_columns = {reals_t{0, 1}, reals_t{1, 4}, reals_t{-1, 2}, reals_t{2, 2},
                                            reals_t{nan, 1}, reals_t{1e10, 1}};
    // Row 0 is valid here, so the low case is -1 and the high one is 3, past the two rows. 2 and
    // 2.5 look different but both become 2, which makes them a repeat.
    const std::vector<value> bad_rows = {reals_t{-1, 1}, reals_t{1, 3}, reals_t{0, 0}, reals_t{2, 2.5}};
    // Two values for each pair of numbers, so the lengths agree and the numbers are the one thing
    // left to refuse.
    const reals_t values{1, 1};
    for (const value &numbers : bad_columns) {
        SCOPED_TRACE(::testing::PrintToString(numbers.reals()));
        EXPECT_EQ(real({"add_constraintex", 0, values, numbers, LE, 1}), 0);
        EXPECT_EQ(real({"set_rowex", 0, 1, values, numbers}), 0);
        EXPECT_EQ(real({"set_obj_fnex", 0, values, numbers}), 0);
    }
    for (const value &numbers : bad_rows) {
        SCOPED_TRACE(::testing::PrintToString(numbers.reals()));
        EXPECT_EQ(real({"add_columnex", 0, values, numbers}), 0);
        EXPECT_EQ(real({"set_columnex", 0, 2, values, numbers}), 0);
    }
    // The row numbers 0 and 1 are good here; it is the target, column 4 of three, that does not
    // exist. The next call does the same with row 3 of two.
    EXPECT_EQ(real({"set_columnex", 0, 4, values, reals_t{0, 1}}), 0);
    EXPECT_EQ(real({"set_rowex", 0, 3, values, reals_t{1, 2}}), 0);
    // One comparison at the end covers the loops above: a call that changed anything would leave
    // its mark here or in the counts below.
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{1, 1, 1}));
    EXPECT_EQ(real({"get_Nrows", 0}), 2);
    EXPECT_EQ(real({"get_Ncolumns", 0}), 3);
}

TEST_F(building, the_ex_names_refuse_unequal_lengths_matrices_and_text) {
    make_model(2, 3);
    // Equal element counts are not enough: two 2x2 matrices match in size, and so do four values
    // and a 2x2 matrix, yet both are refused. Empty text is refused as well, although an empty
    // numeric value stands for no entries.
    const struct {
        value values, numbers;
    } cases[] = {
        {reals_t{1, 2}, reals_t{1}},
        {reals_t{1}, value::empty(0, 0)},
        {value::reals(2, 2, {1, 2, 3, 4}), value::reals(2, 2, {1, 2, 3, 1})},
        {reals_t{1, 2, 3, 4}, value::reals(2, 2, {1, 2, 3, 1})},
        {"ab", reals_t{1, 2}},
        {reals_t{1}, "a"},
        {value::empty(0, 0, VT_CHAR), value::empty(0, 0)},
        {value::empty(1, 1, 7), reals_t{1}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(error({"add_constraintex", 0, c.values, c.numbers, LE, 1}), "invalid vector.");
        EXPECT_EQ(error({"set_rowex", 0, 1, c.values, c.numbers}), "invalid vector.");
        EXPECT_EQ(error({"set_obj_fnex", 0, c.values, c.numbers}), "invalid vector.");
        EXPECT_EQ(error({"add_columnex", 0, c.values, c.numbers}), "invalid vector.");
        EXPECT_EQ(error({"set_columnex", 0, 1, c.values, c.numbers}), "invalid vector.");
    }
    // The type comes first, as in the dense form; then the vectors, then the number.
    EXPECT_EQ(error({"add_constraintex", 0, "ab", reals_t{1}, 4, 1}), "invalid constraint type.");
    EXPECT_EQ(error({"add_constraintex", 0, reals_t{1}, reals_t{1}, 1, "rh"}), "Expecting a scalar argument.");
    // Both the row number and the vectors are wrong, and the vectors are reported. In the next
    // call the vectors are good, so the bad number comes to light.
    EXPECT_EQ(error({"set_rowex", 0, "x", reals_t{1}, reals_t{1, 2}}), "invalid vector.");
    EXPECT_EQ(error({"set_columnex", 0, "x", reals_t{1}, reals_t{1}}), "Expecting a scalar argument.");
    EXPECT_EQ(real({"get_Nrows", 0}), 2);
}

// ---- setters with a vector form

TEST_F(building, vector_forms_set_every_column_or_row_and_single_forms_one) {
    make_model(2, 3);
    // `expected` is what the query returns after the vector form has run. Its size also gives the
    // length that form requires.
    struct setter_case {
        const char *set;
        value vector;
        const char *get;
        reals_t expected;
    };
    // Flags and whole numbers are given in odd shapes on purpose: 257 has a low byte of 1 and
    // counts as set, and 1.9 is cut to 1. set_rh takes three values for two rows because it starts
    // at row 0, while set_rh_range and set_constr_type take two. Types stand before ranges because
    // a new type resets the range.
    const setter_case cases[] = {
        {"set_lowbo", reals_t{1, -2, 3}, "get_lowbo", {1, -2, 3}},
        {"set_upbo", value::column({10, 20, 30}), "get_upbo", {10, 20, 30}},
        {"set_int", reals_t{1, 0, 257}, "is_int", {1, 0, 1}},
        {"set_binary", reals_t{0, 1.9, 0}, "is_binary", {0, 1, 0}},
        {"set_semicont", value::int32s(1, 3, {0, 0, 1}), "is_semicont", {0, 0, 1}},
        {"set_var_branch", reals_t{2, 1, 0}, "get_var_branch", {2, 1, 0}},
        {"set_constr_type", reals_t{1, 2}, "get_constr_type", {1, 2}},
        {"set_rh", reals_t{9, 1, 2}, "get_rh", {9, 1, 2}},
        {"set_rh_range", reals_t{4, 5}, "get_rh_range", {4, 5}},
    };
    for (const setter_case &c : cases) {
        EXPECT_EQ(real({c.set, 0, c.vector}), 1) << c.set;
        EXPECT_EQ(reals({c.get, 0}), c.expected) << c.set;
        // One element more or less than the vector form covers.
        reals_t longer(c.expected.size() + 1, 0.0);
        // For set_rh the wrong lengths are 4 and 2, for set_rh_range 3 and 1. The zeros differ
        // from the values just stored, so a refused call that still wrote something would show in
        // the query after the three errors.
        reals_t shorter(c.expected.size() - 1, 0.0);
        EXPECT_EQ(error({c.set, 0, longer}), "invalid vector.") << c.set;
        EXPECT_EQ(error({c.set, 0, shorter}), "invalid vector.") << c.set;
        EXPECT_EQ(error({c.set, 0, "ab"}), "invalid vector.") << c.set;
        EXPECT_EQ(reals({c.get, 0}), c.expected) << c.set;
    }

    // A new constraint type resets the row's range, so it comes first.
    EXPECT_EQ(real({"set_constr_type", 0, 1, 2}), 1);
    EXPECT_EQ(real({"set_lowbo", 0, 2, -7.5}), 1);
    // 2.9 is cut to 2, so this is the upper bound of column 2, whose lower bound was set just
    // above.
    EXPECT_EQ(real({"set_upbo", 0, 2.9, 7.5}), 1);
    EXPECT_EQ(real({"set_rh", 0, 0, -4}), 1);
    EXPECT_EQ(real({"set_rh_range", 0, 1, 8}), 1);
    EXPECT_EQ(real({"set_var_branch", 0, 3, 1}), 1);
    EXPECT_EQ(reals({"get_lowbo", 0}), (reals_t{1, -7.5, 3}));
    EXPECT_EQ(reals({"get_upbo", 0}), (reals_t{10, 7.5, 30}));
    EXPECT_EQ(reals({"get_rh", 0}), (reals_t{-4, 1, 2}));
    // Row 1 has the new range of 8; row 2 keeps the 5 from the vector form.
    EXPECT_EQ(reals({"get_rh_range", 0}), (reals_t{8, 5}));
    EXPECT_EQ(reals({"get_constr_type", 0}), (reals_t{2, 2}));
    EXPECT_EQ(reals({"get_var_branch", 0}), (reals_t{2, 1, 1}));
    // Three arguments select the single form whatever their kinds, so a vector in the place of the
    // column number is a scalar error.
    EXPECT_EQ(error({"set_lowbo", 0, reals_t{1, 2}, 2}), "Expecting a scalar argument.");
}

TEST_F(building, bounds_come_as_two_vectors_or_one_column) {
    make_model(0, 3);
    // One vector lies as a row and the other as a column; the orientation of each makes no
    // difference.
    EXPECT_EQ(real({"set_bounds", 0, reals_t{-1, -2, -3}, value::column({1, 2, 3})}), 1);
    EXPECT_EQ(reals({"get_lowbo", 0}), (reals_t{-1, -2, -3}));
    EXPECT_EQ(reals({"get_upbo", 0}), (reals_t{1, 2, 3}));
    EXPECT_EQ(real({"set_bounds", 0, 2, 5, 6}), 1);
    EXPECT_EQ(reals({"get_lowbo", 0}), (reals_t{-1, 5, -3}));
    EXPECT_EQ(reals({"get_upbo", 0}), (reals_t{1, 6, 3}));
    // Either vector being short is enough for a refusal, whichever of the two it is.
    EXPECT_EQ(error({"set_bounds", 0, reals_t{1, 2, 3}, reals_t{1, 2}}), "invalid vector.");
    EXPECT_EQ(error({"set_bounds", 0, reals_t{1, 2}, reals_t{1, 2, 3}}), "invalid vector.");
}

TEST_F(building, flags_count_their_low_eight_bits_and_modes_pass_whole) {
    make_model(0, 3);
    // 1.7 is cut to 1. 256 has a low byte of 0 and so clears the flag, while -1 has all its low
    // bits set and sets it.
    EXPECT_EQ(real({"set_int", 0, 1, 1.7}), 1);
    EXPECT_EQ(real({"set_int", 0, 2, 256}), 1);
    EXPECT_EQ(real({"set_int", 0, 3, -1}), 1);
    EXPECT_EQ(reals({"is_int", 0}), (reals_t{1, 0, 1}));
    // The vector form treats its elements the same way: 256 gives 0, 513 = 2 * 256 + 1 gives 1,
    // and 0.5 is cut to 0.
    EXPECT_EQ(real({"set_int", 0, reals_t{256, 513, 0.5}}), 1);
    EXPECT_EQ(reals({"is_int", 0}), (reals_t{0, 1, 0}));
    // A constraint type is passed whole: lp_solve keeps 258 as it is.
    make_model(1, 0);
    // This model has handle 1, as the first one is still open. Cut to eight bits, 258 would have
    // become 2.
    EXPECT_EQ(real({"set_constr_type", 1, 1, 258}), 1);
    EXPECT_EQ(real({"get_constr_type", 1, 1}), 258);
}

TEST_F(building, a_vector_form_stops_at_the_first_refusal) {
    make_model(3, 4);
    // lp_solve refuses a lower bound above the upper one.
    EXPECT_EQ(real({"set_bounds", 0, reals_t{1, 1, 5, 1}, reals_t{2, 3, 1, 4}}), 0);
    // Columns 1 and 2 were set before column 3 was refused for 5 above 1, and they stay set.
    // Column 4 was not reached and keeps its defaults of 0 and infinity.
    EXPECT_EQ(reals({"get_lowbo", 0}), (reals_t{1, 1, 0, 0}));
    EXPECT_EQ(reals({"get_upbo", 0}), (reals_t{2, 3, inf, inf}));
    // ... and a constraint type of 4; new rows have type 0.
    EXPECT_EQ(real({"set_constr_type", 0, reals_t{2, 3, 4}}), 0);
    // The call above set rows 1 and 2 to 2 and 3 and stopped at row 3. This one sets row 1 to 3
    // and stops at row 2, so row 2 still has its 3, and the valid 2 for row 3 is not applied.
    EXPECT_EQ(real({"set_constr_type", 0, reals_t{3, 4, 2}}), 0);
    EXPECT_EQ(reals({"get_constr_type", 0}), (reals_t{3, 3, 0}));
}

TEST_F(building, names_lose_trailing_white_space_only_and_keep_199_characters) {
    make_model(2, 3);
    EXPECT_EQ(real({"set_col_name", 0, value::char_rows({"ab   ", " c d\t", "x y  "})}), 1);
    // Trailing blanks and the tab are gone, while the leading space of " c d" stays. The rows of
    // the answer are padded to the longest name, here four characters, hence "ab  " and "x y ".
    EXPECT_EQ(ok({"get_col_name", 0})[0].text_rows(), (std::vector<std::string>{"ab  ", " c d", "x y "}));
    const std::string long_name(250, 'n');
    EXPECT_EQ(real({"set_col_name", 0, 2, long_name}), 1);
    // Of the 250 characters given, the first 199 are kept and the rest dropped without an error.
    EXPECT_EQ(ok({"get_col_name", 0, 2})[0].text(), long_name.substr(0, 199));
    EXPECT_EQ(real({"set_row_name", 0, value::char_rows({"first ", "r2    "})}), 1);
    EXPECT_EQ(real({"set_row_name", 0, 2, "second"}), 1);
    EXPECT_EQ(ok({"get_row_name", 0})[0].text_rows(), (std::vector<std::string>{"first ", "second"}));
    EXPECT_EQ(real({"set_lp_name", 0, "model one"}), 1);
    EXPECT_EQ(ok({"get_lp_name", 0})[0].text(), "model one");

    // Two rows of text for three columns. A wrong number of names is a vector error, while a
    // numeric value, as in the next call, is an error of kind.
    EXPECT_EQ(error({"set_col_name", 0, value::char_rows({"a", "b"})}), "invalid vector.");
    EXPECT_EQ(error({"set_row_name", 0, reals_t{1, 2}}), "Expecting a character element.");
    // The single form reads the name before the number.
    EXPECT_EQ(error({"set_col_name", 0, "x", 7}), "Expecting a character element.");
    EXPECT_EQ(error({"set_row_name", 0, "x", value::char_rows({"a", "b"})}),
              "Expecting a single row string.");
    EXPECT_EQ(error({"set_col_name", 0, "x", "name"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"set_lp_name", 0, 3}), "Expecting a character element.");
    // lp_solve would write before its name array for a negative column.
    EXPECT_EQ(real({"set_col_name", 0, -1, "bad"}), 0);
    // This number does not even fit 32 bits and must be refused like -1.
    EXPECT_EQ(real({"set_col_name", 0, -1e10, "bad"}), 0);
}

TEST_F(building, set_obj_is_set_obj_fn_with_one_vector) {
    make_model(1, 3);
    EXPECT_EQ(real({"set_obj", 0, reals_t{1, 0, 2}}), 1);
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{1, 0, 2}));
    // With a column number the single form changes one coefficient: column 2 becomes 5 and its
    // neighbours keep 1 and 2.
    EXPECT_EQ(real({"set_obj", 0, 2, 5}), 1);
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{1, 5, 2}));
    EXPECT_EQ(error({"set_obj", 0, reals_t{1, 0}}), "invalid vector.");
}

// ---- set_mat

TEST_F(building, a_whole_matrix_replaces_every_column_and_keeps_the_objective) {
    make_model(2, 3);
    ok({"set_obj_fn", 0, reals_t{1, 0, 2}});
    // Fills row 1 first, so that any old entry surviving the whole-matrix call below would show as
    // a 9.
    ok({"set_row", 0, 1, reals_t{9, 9, 9}});
    // The values run column by column: (1, 0), (0, 4) and (5, 0). That leaves three entries that
    // are not zero, which the count below confirms.
    EXPECT_EQ(real({"set_mat", 0, value::reals(2, 3, {1, 0, 0, 4, 5, 0})}), 1);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{1, 0, 0, 4, 5, 0}));
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{1, 0, 2}));
    EXPECT_EQ(real({"get_nonzeros", 0}), 3);
    EXPECT_EQ(real({"set_mat", 0, value::int32s(2, 3, {0, 1, 2, 0, 0, 3})}), 1);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{0, 1, 2, 0, 0, 3}));

    // The arguments are row, then column: row 2 of column 1 changes from 1 to 7, the second
    // element in the list.
    EXPECT_EQ(real({"set_mat", 0, 2, 1, 7}), 1);
    EXPECT_EQ(real({"mat_elm", 0, 2, 1}), 7);
    // Row 0 reaches the objective, so this changes the coefficient of column 3 from 2 to -1.
    EXPECT_EQ(real({"set_mat", 0, 0, 3, -1}), 1);
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{1, 0, -1}));

    // The 3x2 matrix has the right number of elements in the wrong shape, and the text has the
    // right shape but the wrong kind. The message is the one for arguments, not the one for
    // vectors.
    for (const value &bad : {value::reals(3, 2, reals_t(6, 1.0)), value::chars(2, 3, "abcdef"),
                             value::reals(2, 4, reals_t(8, 1.0)), value(reals_t{1, 2, 3})})
        EXPECT_EQ(error({"set_mat", 0, bad}), "invalid argument.");
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{0, 7, 2, 0, 0, 3}));
}

// Compressed columns: values and rows column after column, where each column
// starts, numbered from 0 or from 1. Rows come in any order within a column.
TEST_F(building, compressed_columns_replace_every_column_and_keep_the_objective) {
    make_model(2, 3);
    ok({"set_obj_fn", 0, reals_t{1, 0, 2}});
    ok({"set_constr_type", 0, 2, GE});  // lp_solve stores a GE row negated
    EXPECT_EQ(real({"set_mat", 0, reals_t{5, 4, 1, 3}, reals_t{1, 0, 0, 1}, reals_t{0, 2, 3, 4}, 0}), 1);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{4, 5, 1, 0, 0, 3}));
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{1, 0, 2}));
    EXPECT_EQ(real({"get_nonzeros", 0}), 4);
    // Over a matrix already there, numbered from 1, an empty column between;
    // a stored zero is left out.
    EXPECT_EQ(real({"set_mat", 0, reals_t{7, 0, 8}, reals_t{2, 1, 1}, reals_t{1, 3, 3, 4}, 1}), 1);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{0, 7, 0, 0, 8, 0}));
    EXPECT_EQ(real({"get_nonzeros", 0}), 2);
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{1, 0, 2}));
}

// The hosts hand their own element types: floats, int32 rows and starts, or
// row numbers as doubles, truncated toward zero. Rows out of order, and a
// stored zero left out.
TEST_F(building, compressed_columns_take_every_numeric_element_type) {
    for (const value &rows : {value::int32s(1, 4, {2, 1, 0, 1}), value(reals_t{2.7, 1, 0.2, 1.9})}) {
        make_model(3, 2);
        EXPECT_EQ(real({"set_mat", 0, value::floats(1, 4, {6, 0, 2, 9}), rows, value::int32s(1, 3, {0, 3, 4}), 0}), 1);
        EXPECT_EQ(reals({"get_mat", 0}), (reals_t{2, 0, 6, 0, 9, 0}));
        EXPECT_EQ(real({"get_nonzeros", 0}), 3);
        host.call({"delete_lp", 0});
    }
}

TEST_F(building, compressed_columns_that_do_not_fit_the_model_are_refused) {
    make_model(2, 3);
    ok({"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{0, 1, 2, 2}, 0});
    const std::vector<std::vector<value>> bad = {
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{0, 1, 2, 2}, 2},   // base
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{1, 1, 2, 3}, 0},   // first start not base
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{0, 2, 1, 2}, 0},   // a start going back
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{0, 1, 1, 1}, 0},   // an entry after the last
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{0, 1, 2, 3}, 0},   // past the entries
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 2}, reals_t{0, 1, 2, 2}, 0},   // row past Nrows
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 3e9}, reals_t{0, 1, 2, 2}, 0}, // past the int32 range
        {"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{1, 2, 3, 3}, 1},   // row 0 numbered from 1
        {"set_mat", 0, reals_t{1, 2}, reals_t{1, 1}, reals_t{0, 2, 2, 2}, 0},   // a row twice in a column
    };
    for (const auto &call : bad) {
        call_result r = host.call(call, 1);
        EXPECT_EQ(r.error, "invalid argument.");
        EXPECT_FALSE(r[0].created());
    }
    EXPECT_EQ(error({"set_mat", 0, reals_t{1, 2}, reals_t{0}, reals_t{0, 1, 2, 2}, 0}), "invalid vector.");
    EXPECT_EQ(error({"set_mat", 0, reals_t{1, 2}, reals_t{0, 1}, reals_t{0, 1, 2}, 0}), "invalid vector.");
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{1, 0, 0, 2, 0, 0}));
    for (int extra : {0, 2, 5})
        EXPECT_EQ(count_error("set_mat", extra), "set_mat requires 4 arguments.");
}

// A matrix stored into an empty one goes in by a shorter road than column
// after column: the model it makes solves as the one built row by row.
TEST_F(building, compressed_columns_build_the_model_rows_build) {
    const int n = 30;
    reals_t values, rows, starts{0};
    for (int j = 0; j < n; ++j) {
        for (int k = 0; k < 3; ++k) {
            rows.push_back((j * 7 + k * 11) % n);
            values.push_back(1 + (j + k) % 4);
        }
        starts.push_back(static_cast<double>(rows.size()));
    }
    reals_t objective(n), rh(n + 1, 10);
    for (int j = 0; j < n; ++j) objective[j] = 1 + j % 3;
    auto solved = [&](bool compressed) {
        host.call({"delete_lp", 0});
        make_model(compressed ? n : 0, n);
        if (compressed) {
            EXPECT_EQ(real({"set_mat", 0, values, rows, starts, 0}), 1);
        } else {
            for (int i = 0; i < n; ++i) {
                reals_t row(n);
                for (std::size_t e = 0; e < values.size(); ++e)
                    if (rows[e] == i) row[static_cast<std::size_t>(e / 3)] = values[e];
                ok({"add_constraint", 0, row, i % 4 ? LE : GE, i % 4 ? 10 : 1});
            }
        }
        for (int i = 1; i <= n; ++i) {
            ok({"set_constr_type", 0, i, (i - 1) % 4 ? LE : GE});
            ok({"set_rh", 0, i, (i - 1) % 4 ? 10 : 1});
        }
        ok({"set_obj_fn", 0, objective});
        ok({"set_maxim", 0});
        EXPECT_EQ(real({"solve", 0}), 0);
        return std::make_pair(reals({"get_mat", 0}), real({"get_objective", 0}));
    };
    auto [by_rows, best_by_rows] = solved(false);
    auto [by_columns, best_by_columns] = solved(true);
    EXPECT_EQ(by_columns, by_rows);
    EXPECT_DOUBLE_EQ(best_by_columns, best_by_rows);
}

TEST_F(building, a_whole_matrix_for_an_empty_model_is_0x0) {
    make_model(0, 0);
    // The shape must match exactly even without elements: 1x0 is as empty as 0x0 but is refused.
    EXPECT_EQ(real({"set_mat", 0, value::empty(0, 0)}), 1);
    EXPECT_EQ(error({"set_mat", 0, value::empty(1, 0)}), "invalid argument.");
}

// ---- special ordered sets

TEST_F(building, add_SOS_needs_as_many_weights_as_variables) {
    make_model(0, 3);
    // Both vectors fit the three columns, so their unequal lengths are reported. In the next two
    // calls one of them has four elements, more than the model has columns, and that is reported
    // first.
    EXPECT_EQ(error({"add_SOS", 0, "s", 1, 1, reals_t{1, 2, 3}, reals_t{1, 2}}),
              "add_SOS: sosvars and weights vector must have same size.");
    EXPECT_EQ(error({"add_SOS", 0, "s", 1, 1, reals_t{1, 2, 3, 1}, reals_t{1, 2, 3, 4}}),
              "invalid vector.");
    EXPECT_EQ(error({"add_SOS", 0, "s", 1, 1, reals_t{1, 2}, reals_t{1, 2, 3, 4}}),
              "invalid vector.");
    // The name comes first, the vectors before priority and sostype.
    EXPECT_EQ(error({"add_SOS", 0, 5, "x", 1, reals_t{1, 2, 3, 4}, reals_t{1}}),
              "Expecting a character element.");
    EXPECT_EQ(error({"add_SOS", 0, "s", "x", "y", reals_t{1, 2}, reals_t{1}}),
              "add_SOS: sosvars and weights vector must have same size.");
    EXPECT_EQ(error({"add_SOS", 0, "s", "x", 1, reals_t{1, 2}, reals_t{1, 2}}),
              "Expecting a scalar argument.");
    EXPECT_EQ(reals({"is_SOS_var", 0}), (reals_t{0, 0, 0}));

    // The answer is the number of sets the model now has. The weights may lie as a column while
    // the variables lie as a row.
    EXPECT_EQ(real({"add_SOS", 0, "s1", 1, 1, reals_t{1, 3}, value::column({1, 2})}), 1);
    // A set without members is refused: lp_solve crashed on it later.
    EXPECT_EQ(real({"add_SOS", 0, "s2", 2, 2, value::empty(1, 0), value::empty(0, 1)}), 0);
    // The answer is 2 and not 3, so the refused empty set was not counted.
    EXPECT_EQ(real({"add_SOS", 0, "s2", 2, 2, reals_t{2}, reals_t{5}}), 2);
    // Columns 1 and 3 belong to the first set and column 2 to the second.
    EXPECT_EQ(reals({"is_SOS_var", 0}), (reals_t{1, 1, 1}));
    EXPECT_EQ(real({"add_SOS", 0, "bad", 0, 1, reals_t{1}, reals_t{1}}), 0);
}

// ---- whole-vector commands

TEST_F(building, set_basis_takes_rows_alone_or_rows_and_columns) {
    // lp_solve refuses a basis entry of 0 or beyond Nrows + Ncolumns, so the
    // answers show where each number landed.
    make_model(2, 3);
    // With the flag 0 the vector holds one entry for each of the two rows. With the flag 1 it must
    // hold 2 + 3 = 5, the rows first and then the columns.
    EXPECT_EQ(real({"set_basis", 0, reals_t{-1, -2}, 0}), 1);
    // 256 has a low byte of 0, so it selects the form with rows alone.
    EXPECT_EQ(real({"set_basis", 0, value::column({-3, -1}), 256}), 1);
    EXPECT_EQ(real({"set_basis", 0, reals_t{-4, -5, 1, 2, 3}, 1}), 1);
    EXPECT_EQ(real({"set_basis", 0, reals_t{-1, 0}, 0}), 0);
    // Entries may go up to 5, the two rows plus the three columns, so -6 is the first one outside.
    EXPECT_EQ(real({"set_basis", 0, reals_t{-1, -6}, 0}), 0);
    EXPECT_EQ(real({"set_basis", 0, reals_t{-4, -5, 1, 2, 0}, 1}), 0);
    // Five entries fit the flag 1 but not 0, and the two in the next call fit 0 but not 1.
    EXPECT_EQ(error({"set_basis", 0, reals_t{-1, -2, 3, 4, 5}, 0}), "invalid vector.");
    EXPECT_EQ(error({"set_basis", 0, reals_t{-1, -2}, 1}), "invalid vector.");
    EXPECT_EQ(error({"set_basis", 0, reals_t{-1, -2}, "no"}), "Expecting a scalar argument.");
    // lp_solve would overflow on the absolute value of INT32_MIN.
    EXPECT_EQ(real({"set_basis", 0, reals_t{nan, -1}, 0}), 0);
    // The same kind of value in the part for the columns, which is checked as well.
    EXPECT_EQ(real({"set_basis", 0, reals_t{-1, -2, 1, -1e10, 3}, 1}), 0);
}

TEST_F(building, right_hand_sides_weights_and_column_search_take_dense_vectors) {
    make_model(2, 3);
    ok({"set_rh_vec", 0, value::column({7, 8})});
    // The vector starts at row 1, so the objective's place in front stays 0. That is also why
    // three values are refused below, although set_rh takes three.
    EXPECT_EQ(reals({"get_rh", 0}), (reals_t{0, 7, 8}));
    EXPECT_EQ(error({"set_rh_vec", 0, reals_t{0, 7, 8}}), "invalid vector.");

    EXPECT_EQ(real({"set_var_weights", 0, reals_t{3, 1, 2}}), 1);
    // The answer lists column numbers in ascending order of weight: column 2 has weight 1, column
    // 3 weight 2 and column 1 weight 3.
    EXPECT_EQ(reals({"get_var_priority", 0}), (reals_t{2, 3, 1}));
    EXPECT_EQ(error({"set_var_weights", 0, reals_t{3, 1}}), "invalid vector.");

    ok({"set_column", 0, 2, reals_t{1, 0, 4}});
    // The vector is compared with whole columns, the objective coefficient included, and the
    // answer is the number of the matching column, or 0 when there is none.
    EXPECT_EQ(real({"column_in_lp", 0, reals_t{1, 0, 4}}), 2);
    EXPECT_EQ(real({"column_in_lp", 0, reals_t{1, 0, 5}}), 0);
    EXPECT_EQ(error({"column_in_lp", 0, reals_t{1, 0}}), "invalid vector.");
}

// ---- plain commands

TEST_F(building, deleting_rows_and_columns_and_refusals) {
    make_model(3, 3);
    ok({"set_mat", 0, value::reals(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9})});
    EXPECT_EQ(real({"del_column", 0, 2}), 1);
    EXPECT_EQ(real({"del_constraint", 0, 1}), 1);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{2, 3, 8, 9}));
    EXPECT_EQ(real({"del_column", 0, 3}), 0);
    EXPECT_EQ(real({"del_constraint", 0, 0}), 0);
    // lp_solve takes a negative row as a deferred delete that leaves the
    // row's entries behind under row -1 (and would overflow negating
    // INT32_MIN): refused, the model unchanged.
    for (double row : {-1.0, -2.0, -1e10}) EXPECT_EQ(real({"del_constraint", 0, row}), 0) << row;
    EXPECT_EQ(real({"get_Nrows", 0}), 2);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{2, 3, 8, 9}));
    EXPECT_EQ(real({"is_feasible", 0, reals_t{10, 12, 1, 1}, 1e-9}), 1);  // the rows 10 and 12 at x = (1, 1)
    EXPECT_EQ(error({"del_column", 0, "x"}), "Expecting a scalar argument.");
}

// lp_solve left a set holding another member in place of a column deleted
// from it ({a, b} less b became {a, a}), and crashed when the column was an
// integer one, or its number negative (found by the fuzzer): such deletions,
// and a resize_lp that would delete such a column, are refused.
TEST_F(building, columns_in_a_set_are_not_deleted) {
    make_model(1, 3);
    ok({"set_mat", 0, value::reals(1, 3, {1, 2, 3})});
    ok({"add_SOS", 0, "s", 1, 1, reals_t{1, 2}, reals_t{1, 2}});
    ok({"set_int", 0, 1, 1});
    for (double column : {1.0, 2.0, -1.0, -2.0, -1e10}) EXPECT_EQ(real({"del_column", 0, column}), 0) << column;
    EXPECT_EQ(real({"resize_lp", 0, 1, 1}), 0);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{1, 2, 3}));
    EXPECT_EQ(reals({"is_SOS_var", 0}), (reals_t{1, 1, 0}));
    // A column outside every set goes, and the set's members move up.
    EXPECT_EQ(real({"del_column", 0, 3}), 1);
    ok({"add_column", 0, reals_t{0, 4}});
    EXPECT_EQ(real({"resize_lp", 0, 1, 2}), 1);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{1, 2}));
    make_model(1, 3);
    ok({"add_SOS", 1, "s", 1, 1, reals_t{2, 3}, reals_t{1, 2}});
    EXPECT_EQ(real({"del_column", 1, 1}), 1);
    EXPECT_EQ(reals({"is_SOS_var", 1}), (reals_t{1, 1}));
    std::string written = ok({"write_lpex", 1})[0].text();
    EXPECT_EQ(written.substr(written.find("/* SOS")), "/* SOS definitions */\nSOS\ns: C1,C2 <= 1;\n");
}

TEST_F(building, free_columns_sense_and_row_mode) {
    make_model(0, 2);
    EXPECT_EQ(real({"set_free", 0, 2}), 1);
    EXPECT_EQ(reals({"is_free", 0}), (reals_t{0, 1}));
    EXPECT_EQ(real({"get_lowbo", 0, 2}), -inf);
    EXPECT_EQ(real({"set_free", 0, 3}), 0);

    // The sense is a flag of eight bits: 257 leaves 1 and maximises, 256 leaves 0 and minimises.
    ok({"set_sense", 0, 257});
    EXPECT_EQ(real({"is_maxim", 0}), 1);
    ok({"set_sense", 0, 256});
    EXPECT_EQ(real({"is_maxim", 0}), 0);
    ok({"set_maxim", 0});
    EXPECT_EQ(real({"is_maxim", 0}), 1);
    ok({"set_minim", 0});
    EXPECT_EQ(real({"is_maxim", 0}), 0);

    // 513 leaves 1 and turns row mode on; 256 below leaves 0 and turns it off. The answer is 1
    // both times because it reports success, not the new mode.
    EXPECT_EQ(real({"set_add_rowmode", 0, 513}), 1);
    EXPECT_EQ(real({"is_add_rowmode", 0}), 1);
    EXPECT_EQ(real({"set_add_rowmode", 0, 256}), 1);
    EXPECT_EQ(real({"is_add_rowmode", 0}), 0);
}

TEST_F(building, row_mode_builds_the_same_model) {
    // Returns the handle, and both models stay open, so the same queries can be put to the two
    // side by side.
    auto build = [&](bool row_mode) {
        double h = make_model(0, 3);
        if (row_mode) {
            EXPECT_EQ(real({"set_add_rowmode", h, 1}), 1);
        }
        ok({"set_obj_fn", h, reals_t{1, 2, 3}});
        ok({"add_constraint", h, reals_t{1, 0, 1}, 1, 4});
        ok({"add_constraint", h, reals_t{0, 2, 5}, 2, 1});
        ok({"add_constraint", h, reals_t{3, 0, 0}, 3, 2});
        // Row mode is for building, so it is switched off before the queries read the model.
        if (row_mode) {
            EXPECT_EQ(real({"set_add_rowmode", h, 0}), 1);
        }
        return h;
    };
    double plain = build(false);
    double rows = build(true);
    for (const char *query : {"get_mat", "get_obj_fn", "get_rh", "get_constr_type"})
        EXPECT_EQ(reals({query, rows}), reals({query, plain})) << query;
    // Comparing the two models would not notice the same mistake in both, so one is also held
    // against the matrix written out: its columns are (1, 0, 3), (0, 2, 0) and (1, 5, 0).
    EXPECT_EQ(reals({"get_mat", rows}), (reals_t{1, 0, 3, 0, 2, 0, 1, 5, 0}));
}

// Row entry mode changes how lp_solve stores rows, never the model: the
// example call of every command that takes a model, but for files and
// printing, gives the same answer and, with the rows finished, the same LP
// file as on the same model built without it. The mode's own commands answer
// by the mode, time_elapsed by the clock.
TEST_F(building, row_entry_mode_changes_no_answer_and_no_model) {
    const std::vector<std::vector<value>> setup = {
        {"set_obj_fn", 0, reals_t{1, 2, 3}},           {"add_constraint", 0, reals_t{1, 1, 1}, LE, 10},
        {"add_constraint", 0, reals_t{1, 0, 2}, GE, 2}, {"set_int", 0, 3, 1},
        {"set_col_name", 0, 1, "x"},                    {"set_row_name", 0, 1, "cap"},
    };
    const std::string file = temp_file("kestrix_row_mode.lp");
    auto outcome = [&](const scenario &s, bool row_mode) {
        for (double h : reals({"print_handle"})) ok({"delete_lp", h});
        make_model(0, 3);
        if (row_mode) {
            EXPECT_EQ(real({"set_add_rowmode", 0, 1}), 1);
        }
        for (const std::vector<value> &args : setup) EXPECT_EQ(host.call(args)[0].real(), 1) << args[0].text();
        call_result r = host.call(s.args, s.results);
        std::string text = r.ok() ? "" : r.error;
        for (int k = 0; k < r.created(); ++k) {
            if (r[k].type() == VT_CHAR) text += r[k].text() + " ";
            else
                for (double v : r[k].reals()) text += std::to_string(v) + " ";
        }
        host.call({"set_add_rowmode", 0, 0});
        EXPECT_EQ(real({"write_lp", 0, file}), 1);
        std::ifstream written(file);
        std::stringstream lines;
        lines << written.rdbuf();
        return text + "\n" + lines.str();
    };
    for (const scenario &s : every_command()) {
        const reference::command &c = reference::named(s.args[0].text());
        if (c.group == "handles" || c.group == "files" || c.name == "set_add_rowmode" || c.name == "is_add_rowmode" ||
            c.name == "time_elapsed")
            continue;
        EXPECT_EQ(outcome(s, true), outcome(s, false)) << describe(s);
    }
    std::remove(file.c_str());
}

// A column added in row entry mode had no coefficients once it had an
// objective coefficient; one replaced had a row's coefficient negated.
// The mode stays on after them.
TEST_F(building, columns_added_or_replaced_in_row_entry_mode_are_stored_as_given) {
    make_model(0, 2);
    ok({"set_verbose", 0, 1});
    EXPECT_EQ(real({"set_add_rowmode", 0, 1}), 1);
    EXPECT_EQ(real({"add_constraint", 0, reals_t{1, 1}, LE, 4}), 1);
    EXPECT_EQ(real({"add_constraint", 0, reals_t{1, 0}, GE, 1}), 1);
    EXPECT_EQ(real({"add_column", 0, reals_t{1, 1, 2}}), 1);
    EXPECT_EQ(real({"set_columnex", 0, 2, reals_t{1, 1}, reals_t{0, 1}}), 1);
    EXPECT_EQ(real({"is_add_rowmode", 0}), 1);
    EXPECT_EQ(real({"set_add_rowmode", 0, 0}), 1);
    EXPECT_EQ(reals({"get_mat", 0}), (reals_t{1, 1, 1, 0, 1, 2}));
    EXPECT_EQ(reals({"get_obj_fn", 0}), (reals_t{0, 1, 1}));
    ok({"set_maxim", 0});
    EXPECT_EQ(real({"solve", 0}), 0);
    EXPECT_NEAR(real({"get_objective", 0}), 4, 1e-9);
}

}  // namespace
