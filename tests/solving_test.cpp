// Solving and reading the answer back: known optima, duals and sensitivity,
// the outcome messages, the result shapes and counts, feasibility of a point,
// the counters, and lp_solve's log on the host's print service.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// expect_near can be used with this value, but near 1e30 neighbouring doubles lie about 1e14
// apart, so its tolerance of 1e-9 amounts to exact equality there. An IEEE infinity in its place
// would fail.
constexpr double inf = 1e30;  // lp_solve's infinity
// The relation codes as add_constraint takes them, between a row's coefficients and its right-hand
// side.
constexpr int LE = 1, GE = 2, EQ = 3;
using reals_t = std::vector<double>;

// The builders each make a fresh model, leave it unsolved and return its handle, a plain double; a
// test passes that to solved or to solve itself and then reads the results back by command. The
// members are public because tests store builders as pointers such as &solving::infeasible: TEST_F
// derives a class from this one, and a derived class may call a protected member but may not form
// a pointer to it through the base's name.
class solving : public plugin_test {
public:
    // max 3x + 5y s.t. x <= 4, 2y <= 12, 3x + 2y <= 18: the textbook product
    // mix with the unique optimum x = 2, y = 6, objective 36, row duals 0,
    // 1.5, 1, cost ranges [0, 7.5] and [2, inf), and right-hand-side ranges
    // [6, 18] and [12, 24] for the two binding rows.
    double product_mix() {
        // Starts without rows, so the rows are numbered in the order they are added below. The
        // limit on x is added as a row too, not as a bound, which is why the result vectors count
        // three rows and two columns.
        double h = make_model(0, 2);
        ok({"set_obj_fn", h, reals_t{3, 5}});
        ok({"set_maxim", h});
        ok({"add_constraint", h, reals_t{1, 0}, LE, 4});
        ok({"add_constraint", h, reals_t{0, 2}, LE, 12});
        ok({"add_constraint", h, reals_t{3, 2}, LE, 18});
        return h;
    }
    // A 0/1 knapsack: values 10, 13, 7, 8, weights 3, 4, 2, 3, capacity 7.
    // The best load is the first two items, worth 23; the relaxation is
    // fractional (23.5), so branch and bound has to work for it.
    double knapsack() {
        // By value per weight the relaxation takes item 3 (7 for weight 2), then item 1 (10 for
        // weight 3), and has room for half of item 2 (6.5 for weight 2): 7 + 10 + 6.5 = 23.5. The
        // whole items 1 and 2 weigh 3 + 4 = 7 and are worth 10 + 13 = 23.
        double h = make_model(0, 4);
        ok({"set_obj_fn", h, reals_t{10, 13, 7, 8}});
        ok({"set_maxim", h});
        ok({"add_constraint", h, reals_t{3, 4, 2, 3}, LE, 7});
        ok({"set_binary", h, reals_t{1, 1, 1, 1}});
        return h;
    }
    // x >= 5 and x <= 3.
    double infeasible() {
        // No objective is set: the two rows contradict each other, so the outcome does not depend
        // on one.
        double h = make_model(0, 1);
        ok({"add_constraint", h, reals_t{1}, GE, 5});
        ok({"add_constraint", h, reals_t{1}, LE, 3});
        return h;
    }
    // max x s.t. x >= 1.
    double unbounded() {
        // The column keeps its default infinite upper bound and the only row limits x from below,
        // so it is maximising that makes the model unbounded; minimising would stop at x = 1.
        double h = make_model(0, 1);
        ok({"set_obj_fn", h, reals_t{1}});
        ok({"set_maxim", h});
        ok({"add_constraint", h, reals_t{1}, GE, 1});
        return h;
    }
    // Solves the model, expecting code 0 for an optimal answer, and hands the handle back so that
    // building and solving fit in one expression. The check is an EXPECT because gtest's ASSERT
    // macros only work in functions returning void; after a failure the test therefore goes on
    // with the same handle.
    double solved(double h) {
        EXPECT_EQ(real({"solve", h}), 0);
        return h;
    }
    // One result and its shape.
    static void expect_values(const value &v, int rows, int cols, const reals_t &values) {
        EXPECT_EQ(v.type(), VT_DOUBLE);
        EXPECT_EQ(v.rows(), rows);
        EXPECT_EQ(v.cols(), cols);
        // Compares the length and each element exactly. That suits flags, zeros, infinities and
        // results expected without rounding; a NaN would fail, as it equals nothing.
        EXPECT_EQ(v.reals(), values);
    }
    // The counterpart of expect_values for computed numbers, which may carry rounding from the
    // solver: the shape must match exactly, the elements to within 1e-9.
    static void expect_near(const value &v, int rows, int cols, const reals_t &values) {
        EXPECT_EQ(v.type(), VT_DOUBLE);
        EXPECT_EQ(v.rows(), rows);
        EXPECT_EQ(v.cols(), cols);
        // Fatal, since the loop below indexes the result by the expected length. It leaves only
        // this helper, so the calling test continues.
        ASSERT_EQ(v.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i)
            EXPECT_NEAR(v.at(i), values[i], 1e-9) << "element " << i;
    }
};

// ---- known answers

TEST_F(solving, an_lp_with_a_unique_optimum_answers_its_published_solution) {
    double h = solved(product_mix());
    EXPECT_EQ(real({"get_objective", h}), 36);
    EXPECT_EQ(real({"get_working_objective", h}), 36);
    // The second result is a status flag, 1 when the values come from a solution. The other vector
    // getters below follow the same pattern.
    call_result vars = ok({"get_variables", h}, 2);
    expect_near(vars[0], 2, 1, {2, 6});
    expect_values(vars[1], 1, 1, {1});
    call_result rows = ok({"get_constraints", h}, 2);
    expect_near(rows[0], 3, 1, {2, 12, 18});
    expect_values(rows[1], 1, 1, {1});
    call_result primal = ok({"get_primal_solution", h}, 2);
    // The order is the objective, the three row activities, then the two columns. The indices of
    // get_var_primalresult further down count through this same vector from 0.
    expect_near(primal[0], 6, 1, {36, 2, 12, 18, 2, 6});
    expect_values(primal[1], 1, 1, {1});
    // Row duals, then the reduced costs of the columns (both basic).
    for (const char *command : {"get_dual_solution", "get_reduced_costs"}) {
        SCOPED_TRACE(command);
        call_result duals = ok({command, h}, 2);
        // The duals reproduce the objective from the right-hand sides: 4 * 0 + 12 * 1.5 + 18 * 1 =
        // 36. The first row is slack at x = 2, hence its 0.
        expect_near(duals[0], 5, 1, {0, 1.5, 1, 0, 0});
        expect_values(duals[1], 1, 1, {1});
    }
    // Index 0 is the objective, 1 to 3 are the rows, and 4 and 5 the columns. The index 5.9 must
    // be cut to 5, which is y = 6; rounding would give 6, one past the end. For get_var_dualresult
    // index 1 is the first row, so 2 reads 1.5 and 3 reads 1.
    EXPECT_NEAR(real({"get_var_primalresult", h, 0}), 36, 1e-9);
    EXPECT_NEAR(real({"get_var_primalresult", h, 4}), 2, 1e-9);
    EXPECT_NEAR(real({"get_var_primalresult", h, 5.9}), 6, 1e-9);
    EXPECT_NEAR(real({"get_var_dualresult", h, 2}), 1.5, 1e-9);
    EXPECT_NEAR(real({"get_var_dualresult", h, 3}), 1, 1e-9);
    EXPECT_EQ(real({"get_status", h}), 0);
    EXPECT_EQ(real({"get_solutioncount", h}), 1);
}

TEST_F(solving, sensitivity_ranges_of_the_costs_and_right_hand_sides) {
    double h = solved(product_mix());
    // The five results are the lower limits, the upper limits, two rows of objective values and
    // the status.
    call_result obj = ok({"get_sensitivity_obj", h}, 5);
    ASSERT_EQ(obj.created(), 5);
    // With a cost c on x the third row's dual is c / 3 and the second's (5 - 2c / 3) / 2; both
    // stay nonnegative for c from 0 to 7.5. With a cost c on y the second dual is (c - 2) / 2, so
    // c may fall to 2 and rise without end.
    expect_near(obj[0], 1, 2, {0, 2});
    expect_near(obj[1], 1, 2, {7.5, inf});
    // lp_solve answers minus infinity as the objective at the lower limit of a basic column.
    expect_values(obj[2], 1, 2, {-inf, -inf});
    expect_values(obj[3], 1, 2, {0, 0});
    expect_values(obj[4], 1, 1, {1});
    // The results are the duals, their lower limits, their upper limits and the status. For a
    // second right-hand side b the vertex is y = b / 2, x = (18 - b) / 3, and 0 <= x <= 4 holds
    // for b from 6 to 18. For the third, x = (b - 12) / 3 gives 12 to 24.
    call_result rhs = ok({"get_sensitivity_rhsex", h}, 4);
    ASSERT_EQ(rhs.created(), 4);
    expect_near(rhs[0], 5, 1, {0, 1.5, 1, 0, 0});
    // A row or column whose dual is 0 has infinite limits in lp_solve's answer.
    expect_near(rhs[1], 5, 1, {-inf, 6, 12, -inf, -inf});
    expect_near(rhs[2], 5, 1, {inf, 18, 24, inf, inf});
    expect_values(rhs[3], 1, 1, {1});
}

TEST_F(solving, duals_of_a_minimisation_with_a_greater_equal_row) {
    // min 2x + 3y s.t. x + y >= 4, x - y <= 2: x = 3, y = 1, objective 9;
    // raising the first right-hand side costs 2.5 a unit, the second saves 0.5.
    double h = make_model(0, 2);
    // The direction is left alone, as a new model minimises by default.
    ok({"set_obj_fn", h, reals_t{2, 3}});
    ok({"add_constraint", h, reals_t{1, 1}, GE, 4});
    ok({"add_constraint", h, reals_t{1, -1}, LE, 2});
    solved(h);
    // The third result holds the duals of the rows only, two here, whereas get_dual_solution
    // appends the columns' reduced costs. As a check, 4 * 2.5 + 2 * (-0.5) = 9, the objective.
    call_result s = ok({"get_solution", h}, 4);
    expect_values(s[0], 1, 1, {9});
    expect_near(s[1], 2, 1, {3, 1});
    expect_near(s[2], 2, 1, {2.5, -0.5});
    expect_values(s[3], 1, 1, {1});
    // Only the limits are requested here. For costs a on x and b on y the duals are (a + b) / 2,
    // which must not be negative, and (a - b) / 2, which must not be positive. With b = 3 that
    // leaves a in [-3, 3]; with a = 2 it leaves b >= 2.
    call_result obj = ok({"get_sensitivity_objex", h}, 2);
    expect_near(obj[0], 1, 2, {-3, 2});
    expect_near(obj[1], 1, 2, {3, inf});
}

TEST_F(solving, a_knapsack_is_solved_by_branch_and_bound) {
    double h = solved(knapsack());
    EXPECT_EQ(real({"get_objective", h}), 23);
    expect_near(ok({"get_variables", h})[0], 4, 1, {1, 1, 0, 0});
    // Nodes, depth and iterations depend on the path the solver takes, so they are given lower
    // limits instead of exact values. The iteration count travels as a real and must still be a
    // whole number.
    EXPECT_GE(real({"get_total_nodes", h}), 1);
    EXPECT_GE(real({"get_max_level", h}), 2);
    double iterations = real({"get_total_iter", h});
    EXPECT_GE(iterations, 2);
    EXPECT_EQ(iterations, std::floor(iterations));
}

TEST_F(solving, infeasible_and_unbounded_models_answer_their_codes) {
    double a = infeasible();
    // An unsolvable model is an ordinary answer and not an error: the call succeeds, solve returns
    // the code, and get_status must repeat it afterwards.
    EXPECT_EQ(real({"solve", a}), 2);
    EXPECT_EQ(real({"get_status", a}), 2);
    double b = unbounded();
    EXPECT_EQ(real({"solve", b}), 3);
    EXPECT_EQ(real({"get_status", b}), 3);
}

TEST_F(solving, public_models_reach_their_published_optima) {
    // An absolute path, so this test depends on the COIN sample models being installed in that
    // folder.
    const std::string data = "/usr/share/coin/Data/Sample/";
    double afiro = real({"read_mps", data + "afiro.mps", 1});
    EXPECT_EQ(real({"solve", afiro}), 0);
    // The expected optimum is written to seven decimals, so the tolerance is 1e-6 here instead of
    // the 1e-9 used for the small models.
    EXPECT_NEAR(real({"get_objective", afiro}), -464.7531429, 1e-6);
    call_result s = ok({"get_solution", afiro}, 4);
    // afiro has 32 columns and 27 rows, which tells the variables and the row duals apart by their
    // length.
    EXPECT_EQ(s[1].rows(), 32);
    EXPECT_EQ(s[2].rows(), 27);
    EXPECT_EQ(s[3].real(), 1);
    double p0033 = real({"read_freemps", data + "p0033.mps", 1});
    EXPECT_EQ(real({"solve", p0033}), 0);
    EXPECT_NEAR(real({"get_objective", p0033}), 3089, 1e-6);
    // The optimum satisfies every row, bound and integrality.
    reals_t primal = ok({"get_primal_solution", p0033})[0].reals();
    // The primal solution begins with the objective, which is_feasible does not take; skipping
    // that first element leaves the rows followed by the columns, the layout it expects.
    EXPECT_EQ(real({"is_feasible", p0033, reals_t(primal.begin() + 1, primal.end())}), 1);
}

// ---- the outcome message

TEST_F(solving, solve_prints_the_outcome_message_from_verbosity_four) {
    // The model is kept as a pointer to its builder and not as a handle, so that each pairing of
    // outcome and verbosity starts from a newly built, unsolved model.
    struct outcome {
        double (solving::*model)();
        double code;
        std::string message;
    };
    const outcome outcomes[] = {
        {&solving::product_mix, 0, ""},
        {&solving::infeasible, 2, "This problem is infeasible\n"},
        {&solving::unbounded, 3, "This problem is unbounded\n"},
    };
    for (const outcome &o : outcomes) {
        // The levels 3 and 4 sit on either side of the threshold; 1 and 5 check that nothing
        // changes further out.
        for (int verbosity : {1, 3, 4, 5}) {
            SCOPED_TRACE(o.code);
            SCOPED_TRACE(verbosity);
            double h = (this->*o.model)();
            ok({"set_verbose", h, verbosity});
            // Discards whatever building the model may have printed, so that the text taken after
            // solve belongs to solve.
            host.take_printed();
            EXPECT_EQ(real({"solve", h}), o.code);
            std::string printed = host.take_printed();
            // The message comes first; lp_solve's own log, held back until it
            // returns, follows from verbosity 4.
            std::string expected = verbosity >= 4 ? o.message : "";
            EXPECT_EQ(printed.substr(0, expected.size()), expected);
            // The search starts behind the expected message, so it catches a second copy. Where no
            // message is expected it starts at 0 and covers the whole text.
            for (const char *text : {"This problem is", "lp_solve failed"})
                EXPECT_EQ(printed.find(text, expected.size()), std::string::npos);
            if (verbosity <= 3) {
                EXPECT_EQ(printed, "");
            }
            ok({"delete_lp", h});
        }
    }
}

TEST_F(solving, an_early_stop_at_the_first_solution_prints_nothing) {
    // A B&B stopped at its first improved solution answers sub-optimal or
    // optimal, neither of which has a message.
    double h = knapsack();
    ok({"set_break_at_first", h, 1});
    ok({"set_verbose", h, 3});
    double code = real({"solve", h});
    EXPECT_TRUE(code == 0 || code == 1) << code;
    EXPECT_EQ(host.take_printed(), "");
}

// ---- lp_solve's log on the print service

TEST_F(solving, lp_solve_logs_through_the_print_service_and_nowhere_without_one) {
    double h = product_mix();
    ok({"set_verbose", h, 5});
    host.take_printed();
    EXPECT_EQ(real({"solve", h}), 0);
    std::string printed = host.take_printed();
    // The text is matched with lp_solve's own column padding, so the run of spaces before 36 is
    // part of the expectation.
    EXPECT_NE(printed.find("\nOptimal solution                  36 after"), std::string::npos)
        << printed;
    EXPECT_NE(printed.find("Model size:        3 constraints,       2 variables,"),
              std::string::npos);

    // Without the service the log has nowhere to go, yet solve must still succeed and return its
    // one result, 0.
    host.set_print_service(false);
    call_result silent = host.call({"solve", h}, 1);
    ASSERT_TRUE(silent.ok());
    EXPECT_EQ(silent.created(), 1);
    EXPECT_EQ(silent[0].real(), 0);
    host.set_print_service(true);
    EXPECT_EQ(real({"get_status", h}), 0);  // nothing held back reaches a later call
    EXPECT_EQ(host.take_printed(), "");
}

// ---- result counts and shapes

TEST_F(solving, get_solution_creates_and_asks_only_for_the_results_requested) {
    double h = solved(product_mix());
    struct request {
        // The number of results the caller asks for and the number that must be created: the two
        // agree up to 4, and a request for 5 still yields 4.
        int result_count;
        int created;
    };
    for (request r : {request{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}}) {
        SCOPED_TRACE(r.result_count);
        call_result s = ok({"get_solution", h}, r.result_count);
        ASSERT_EQ(s.created(), r.created);
        expect_values(s[0], 1, 1, {36});
        // Results beyond the created count are not read, hence the guards. The third holds 3
        // values, the row duals without the reduced costs.
        if (r.created > 1) expect_near(s[1], 2, 1, {2, 6});
        if (r.created > 2) expect_near(s[2], 3, 1, {0, 1.5, 1});
        if (r.created > 3) expect_values(s[3], 1, 1, {1});
    }
}

TEST_F(solving, get_solution_creates_only_the_results_asked_for) {
    double h = solved(product_mix());
    for (int asked : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(asked);
        call_result r = ok({"get_solution", h}, asked);
        EXPECT_EQ(r.created(), std::min(asked, 4));
        expect_values(r[0], 1, 1, {36});
        if (asked >= 2) expect_near(r[1], 2, 1, {2, 6});
        if (asked >= 3) expect_near(r[2], 3, 1, {0, 1.5, 1});
        if (asked >= 4) expect_values(r[3], 1, 1, {1});
    }
}

// Before a solve, and after one that found no solution, lp_solve answers
// values it never set (or never computed) as valid: every solution getter
// answers zeros, with a false status, and the printers of results print nothing.
TEST_F(solving, without_a_solution_every_answer_is_zero_with_a_false_status) {
    const std::string output = temp_file("kestrix_no_solution_print.txt");
    struct state {
        const char *what;
        double (solving::*model)();
        bool solve;
        double code;
    };
    // The code is what get_status must answer: -1 while the model has not been solved, otherwise
    // the code solve returned.
    const state states[] = {
        {"before a solve", &solving::product_mix, false, -1},
        {"infeasible", &solving::infeasible, true, 2},
        {"unbounded", &solving::unbounded, true, 3},
    };
    for (const state &s : states) {
        SCOPED_TRACE(s.what);
        double h = (this->*s.model)();
        // Keeps the verbosity under 4, from which solve prints its outcome message; the final
        // check of this test expects nothing on the print service.
        ok({"set_verbose", h, 1});
        if (s.solve) {
            EXPECT_EQ(real({"solve", h}), s.code);
        }
        EXPECT_EQ(real({"get_status", h}), s.code);
        // The expected lengths come from the model because the three models differ in size. The
        // primal vector, for example, has 1 + 3 + 2 = 6 entries for the product mix and 1 + 2 + 1
        // = 4 for the infeasible model.
        int rows = static_cast<int>(real({"get_Nrows", h})), columns = static_cast<int>(real({"get_Ncolumns", h}));
        // The parentheses ask for n zeros; braces would be read as a list of two elements.
        auto zeros = [](int n) { return reals_t(static_cast<std::size_t>(n), 0.0); };
        call_result solution = ok({"get_solution", h}, 4);
        expect_values(solution[0], 1, 1, {0});
        expect_values(solution[1], columns, 1, zeros(columns));
        expect_values(solution[2], rows, 1, zeros(rows));
        expect_values(solution[3], 1, 1, {0});
        const struct {
            const char *command;
            int length;
        } vectors[] = {{"get_variables", columns},
                       {"get_constraints", rows},
                       {"get_primal_solution", 1 + rows + columns},
                       {"get_dual_solution", rows + columns},
                       {"get_reduced_costs", rows + columns}};
        for (const auto &v : vectors) {
            call_result r = ok({v.command, h}, 2);
            expect_values(r[0], v.length, 1, zeros(v.length));
            expect_values(r[1], 1, 1, {0});
        }
        call_result objective_ranges = ok({"get_sensitivity_obj", h}, 5);
        // The cost ranges are rows with one entry per column of the model, while the
        // right-hand-side ranges below are column vectors over rows and columns together.
        for (int k = 0; k < 4; ++k) expect_values(objective_ranges[k], 1, columns, zeros(columns));
        expect_values(objective_ranges[4], 1, 1, {0});
        call_result rhs_ranges = ok({"get_sensitivity_rhs", h}, 4);
        for (int k = 0; k < 3; ++k) expect_values(rhs_ranges[k], rows + columns, 1, zeros(rows + columns));
        expect_values(rhs_ranges[3], 1, 1, {0});
        EXPECT_EQ(real({"get_objective", h}), 0);
        EXPECT_EQ(real({"get_working_objective", h}), 0);
        // Index 1 is the first row and rows + 1 the first column, so both parts of the primal
        // vector are probed.
        EXPECT_EQ(real({"get_var_primalresult", h, 1}), 0);
        EXPECT_EQ(real({"get_var_primalresult", h, rows + 1}), 0);
        EXPECT_EQ(real({"get_var_dualresult", h, 1}), 0);
        // Sends the output of the printers to a file, where the test can read back that they wrote
        // nothing.
        ok({"set_outputfile", h, output});
        // The argument lists are vectors, which ok does not accept, so these calls go through
        // host.call.
        for (std::vector<value> printer : std::vector<std::vector<value>>{
                 {"print_objective", h}, {"print_solution", h, 1}, {"print_constraints", h, 1}, {"print_duals", h}})
            EXPECT_EQ(host.call(printer).created(), 0) << printer[0].text();
        ok({"set_outputfile", h, ""});
        {
            std::ifstream printed(output);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(printed), {}), "");
        }  // closed: Windows removes no open file
        std::remove(output.c_str());
    }
    EXPECT_EQ(host.take_printed(), "");
}

TEST_F(solving, the_status_result_is_created_only_when_asked_for) {
    double h = solved(product_mix());
    struct vector_getter {
        const char *command;
        int rows;
    };
    const vector_getter getters[] = {
        {"get_variables", 2},     {"get_constraints", 3},   {"get_primal_solution", 6},
        {"get_dual_solution", 5}, {"get_reduced_costs", 5},
    };
    for (const vector_getter &g : getters) {
        SCOPED_TRACE(g.command);
        call_result one = ok({g.command, h}, 1);
        // A single requested result is the data alone, without the status. Asking for 3 below
        // still creates just the 2 that exist.
        EXPECT_EQ(one.created(), 1);
        EXPECT_EQ(one[0].rows(), g.rows);
        EXPECT_EQ(one[0].cols(), 1);
        EXPECT_EQ(ok({g.command, h}, 3).created(), 2);
    }
    // Four of the five results: the limits and objective values, with the status left out.
    call_result obj = ok({"get_sensitivity_obj", h}, 4);
    ASSERT_EQ(obj.created(), 4);
    expect_values(obj[3], 1, 2, {0, 0});
    EXPECT_EQ(ok({"get_sensitivity_obj", h}, 1).created(), 1);
    EXPECT_EQ(ok({"get_sensitivity_obj", h}, 7).created(), 5);
    EXPECT_EQ(ok({"get_sensitivity_rhs", h}, 2).created(), 2);
    EXPECT_EQ(ok({"get_sensitivity_rhs", h}, 6).created(), 4);
    // Ranges asked for alone still come out right.
    expect_near(ok({"get_sensitivity_rhs", h}, 1)[0], 5, 1, {0, 1.5, 1, 0, 0});
    expect_near(ok({"get_sensitivity_obj", h}, 1)[0], 1, 2, {0, 2});
}

TEST_F(solving, the_primal_solution_covers_objective_rows_and_columns) {
    // max x + y + z s.t. x + y <= 2, y + z <= 3: every unit of y costs one of
    // x and one of z, so x = 2, y = 0, z = 3 with objective 5.
    double h = make_model(0, 3);
    ok({"set_obj_fn", h, reals_t{1, 1, 1}});
    ok({"set_maxim", h});
    ok({"add_constraint", h, reals_t{1, 1, 0}, LE, 2});
    ok({"add_constraint", h, reals_t{0, 1, 1}, LE, 3});
    solved(h);
    // Objective 5, row activities 2 + 0 = 2 and 0 + 3 = 3, then the columns 2, 0, 3. The zero of y
    // must keep its place between x and z.
    expect_near(ok({"get_primal_solution", h})[0], 6, 1, {5, 2, 3, 2, 0, 3});
}

TEST_F(solving, every_getter_before_a_solve_answers_zeros_and_status_zero) {
    double h = product_mix();
    struct before {
        const char *command;
        int results;  // data results, then the status
        int rows;
        int cols;
    };
    // get_solution has 0 for its rows, which turns the shape check off: its three data results
    // differ in shape. Their values are still checked.
    const before getters[] = {
        {"get_variables", 1, 2, 1},       {"get_constraints", 1, 3, 1},
        {"get_primal_solution", 1, 6, 1}, {"get_dual_solution", 1, 5, 1},
        {"get_reduced_costs", 1, 5, 1},   {"get_sensitivity_obj", 4, 1, 2},
        {"get_sensitivity_rhs", 3, 5, 1}, {"get_solution", 3, 0, 0},
    };
    for (const before &g : getters) {
        SCOPED_TRACE(g.command);
        call_result r = ok({g.command, h}, g.results + 1);
        ASSERT_EQ(r.created(), g.results + 1);
        for (int k = 0; k < g.results; ++k) {
            for (double v : r[k].reals()) EXPECT_EQ(v, 0) << "result " << k;
            if (g.rows) {
                EXPECT_EQ(r[k].rows(), g.rows);
                EXPECT_EQ(r[k].cols(), g.cols);
            }
        }
        expect_values(r[g.results], 1, 1, {0});
    }
    struct scalar {
        const char *command;
        double answer;
    };
    // The status is the exception among these scalars: it reads -1 before a solve, while the
    // others read 0.
    const scalar scalars[] = {
        {"get_objective", 0},  {"get_working_objective", 0}, {"get_status", -1},
        {"get_total_iter", 0}, {"get_total_nodes", 0},       {"get_max_level", 0},
        {"get_solutioncount", 0},
    };
    for (const scalar &s : scalars) EXPECT_EQ(real({s.command, h}), s.answer) << s.command;
    EXPECT_EQ(real({"get_var_primalresult", h, 4}), 0);
    EXPECT_EQ(real({"get_var_dualresult", h, 2}), 0);
    // Elapsed time depends on the clock, so only its sign is checked.
    EXPECT_GE(real({"time_elapsed", h}), 0);
}

TEST_F(solving, results_follow_the_model_at_the_moment_of_the_call) {
    double h = solved(product_mix());
    expect_near(ok({"get_variables", h})[0], 2, 1, {2, 6});
    ok({"add_constraint", h, reals_t{1, 1}, LE, 5});  // the old answer no longer fits
    // Asked without a new solve: the duals must already have 4 entries, one for each row the model
    // has now, not the 3 it had when it was solved. The values themselves are not checked.
    call_result changed = ok({"get_solution", h}, 3);
    EXPECT_EQ(changed[2].rows(), 4);
    solved(h);
    // With x + y <= 5 as well the best mix is x = 0, y = 5.
    EXPECT_NEAR(real({"get_objective", h}), 25, 1e-9);
    expect_near(ok({"get_variables", h})[0], 2, 1, {0, 5});
}

// ---- feasibility of a point

// Points are the rows' values, then the columns'.
TEST_F(solving, is_feasible_tests_rows_from_the_columns_bounds_integers_and_semicontinuous_columns) {
    // x + y in [1, 4], x - y >= -2; x integer in [0, 3], y semi-continuous:
    // 0 or in [1, 5].
    double h = make_model(0, 2);
    ok({"add_constraint", h, reals_t{1, 1}, LE, 4});
    // The range of 3 reaches down from the right-hand side 4, which gives the row its lower limit
    // of 1.
    ok({"set_rh_range", h, 1, 3});
    ok({"add_constraint", h, reals_t{1, -1}, GE, -2});
    ok({"set_int", h, 1, 1});
    ok({"set_upbo", h, 1, 3});
    ok({"set_upbo", h, 2, 5});
    ok({"set_lowbo", h, 2, 1});
    ok({"set_semicont", h, 2, 1});
    // A comparison with NaN is false, so a test that only looks for values beyond a limit would
    // let it through. The last two points put it in a column and in a row.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct point {
        reals_t values;
        double feasible;
    };
    // The second point has y = 0, allowed despite the lower bound of 1 because y is
    // semi-continuous; y = 0.5 is not. In {4, 0, 3, 3} the given row values lie within their
    // limits, but the columns make x + y = 6. In {2.5, 0, 1, 1} both 2.5 and the true 2 are within
    // limits, and the point fails for the mismatch alone.
    const point points[] = {
        {{2, 0, 1, 1}, 1},        {{1, 1, 1, 0}, 1},         {{4, 2, 3, 1}, 1},
        {{1, -1, 0, 1}, 1},       {{4.5, 1.5, 3, 1.5}, 0},   {{0, 0, 0, 0}, 0},      // the first row's range
        {{3, -3, 0, 3}, 0},                                                          // the second row
        {{4, 4, 4, 0}, 0},        {{2.5, 0.5, 1.5, 1}, 0},   {{1.5, 0.5, 1, 0.5}, 0}, // bound, integer, semi-continuous
        {{4, 0, 3, 3}, 0},        {{2.5, 0, 1, 1}, 0},       {{2, 0.1, 1, 1}, 0},   // rows that are not the columns'
        {{2, 0, 1, nan}, 0},      {{nan, 0, 1, 1}, 0},
    };
    for (const point &p : points) {
        SCOPED_TRACE(::testing::PrintToString(p.values));
        EXPECT_EQ(real({"is_feasible", h, p.values}), p.feasible);
        // The same point as a column vector must get the same answer.
        EXPECT_EQ(real({"is_feasible", h, value::column(p.values)}), p.feasible);
    }
}

// A set of type k holds at most k nonzero members next to each other in the
// order of their weights.
TEST_F(solving, is_feasible_holds_points_to_their_special_ordered_sets) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    // Without rows a point consists of the three column values alone, so the answers below turn on
    // the sets.
    double h = make_model(0, 3);
    ok({"set_upbo", h, reals_t{5, 5, 5}});
    ok({"add_SOS", h, "pair", 2, 1, reals_t{1, 2, 3}, reals_t{1, 3, 2}});  // order: 1, 3, 2
    struct point {
        reals_t columns;
        double feasible;
    };
    // In the set's order 1, 3, 2, columns 1 and 3 are neighbours, so {1, 0, 1} passes, while {1,
    // 1, 0} fills the two ends and fails. In the last point 1e-9 is below the threshold 1e-7 and
    // counts as zero.
    const point points[] = {
        {{0, 0, 0}, 1}, {{1, 0, 0}, 1}, {{1, 0, 1}, 1}, {{0, 1, 1}, 1},
        {{1, 1, 0}, 0}, {{1, 1, 1}, 0}, {{1e-9, 1, 0}, 1},
    };
    for (const point &p : points)
        EXPECT_EQ(real({"is_feasible", h, p.columns, 1e-7}), p.feasible) << ::testing::PrintToString(p.columns);
    // The second set allows one nonzero among columns 2 and 3. {0, 1, 1} satisfied the first set
    // and now fails; {1, 0, 1} still passes, as column 1 is not a member.
    ok({"add_SOS", h, "one", 1, 1, reals_t{2, 3}, reals_t{1, 2}});
    EXPECT_EQ(real({"is_feasible", h, reals_t{1, 0, 1}}), 1);
    EXPECT_EQ(real({"is_feasible", h, reals_t{0, 1, 1}}), 0);
}

TEST_F(solving, is_feasible_takes_the_integer_tolerance_unless_given_a_threshold) {
    double h = solved(product_mix());
    const reals_t optimum{2, 12, 18, 2, 6};
    // y a little past 6: the third row, 3x + 2y <= 18, by 2e-6.
    const reals_t over{2, 12 + 2e-6, 18 + 2e-6, 2, 6 + 1e-6};
    EXPECT_EQ(real({"is_feasible", h, optimum}), 1);
    EXPECT_EQ(real({"is_feasible", h, over}), 0);  // integer tolerance 1e-7
    EXPECT_EQ(real({"is_feasible", h, over, 1e-5}), 1);
    EXPECT_EQ(real({"is_feasible", h, over, 1e-7}), 0);
    // Raising the model's integer tolerance must change the answer for a call without a threshold.
    // A threshold of 0 given explicitly must still be used as 0 and not be mistaken for a missing
    // one.
    ok({"set_epsint", h, 1e-5});
    EXPECT_EQ(real({"is_feasible", h, over}), 1);
    EXPECT_EQ(real({"is_feasible", h, over, 0}), 0);
    // A row's given value may differ from its activity by the threshold
    // times max(1, |activity|): 18 allows 1.8e-6 at 1e-7.
    EXPECT_EQ(real({"is_feasible", h, reals_t{2, 12, 18 - 1.7e-6, 2, 6}, 1e-7}), 1);
    EXPECT_EQ(real({"is_feasible", h, reals_t{2, 12, 18 - 1.9e-6, 2, 6}, 1e-7}), 0);
    // Asking again and deleting the model afterwards stays sound.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(real({"is_feasible", h, optimum}), 1);
    ok({"delete_lp", h});
}

// ---- text and scaling

TEST_F(solving, get_statustext_answers_one_row_as_wide_as_the_text) {
    // An empty, unsolved model is enough: the text follows from the code passed in, not from the
    // model's own status, so code 0 reads as optimal here.
    double h = make_model(0, 0);
    struct text {
        double code;
        std::string answer;
    };
    for (const text &t : {text{2, "Model is primal INFEASIBLE"}, {0, "OPTIMAL solution"},
                          {-1, "Model has not been optimized"}, {99, "Undefined internal error"}}) {
        call_result r = ok({"get_statustext", h, t.code});
        EXPECT_EQ(r[0].type(), VT_CHAR);
        EXPECT_EQ(r[0].rows(), 1);
        // The width is the length of the text, 16 for "OPTIMAL solution".
        EXPECT_EQ(r[0].cols(), static_cast<int>(t.answer.size()));
        EXPECT_EQ(r[0].text(), t.answer);
    }
}

TEST_F(solving, unscale_creates_no_result_and_keeps_the_answer) {
    double h = solved(product_mix());
    // Three results are requested to show that none is created even then.
    call_result r = ok({"unscale", h}, 3);
    EXPECT_EQ(r.created(), 0);
    EXPECT_EQ(real({"solve", h}), 0);
    EXPECT_NEAR(real({"get_objective", h}), 36, 1e-9);
}

// ---- argument checks

TEST_F(solving, wrong_arguments_end_the_call_with_their_message) {
    double h = product_mix();
    struct bad_call {
        std::vector<value> args;
        std::string message;
    };
    // The counts in the messages include the handle: get_var_dualresult takes a handle and an
    // index and asks for 2. A point for this model needs 3 + 2 = 5 values, so 6 and 4 fail; the 5
    // by 2 matrix has the right number of rows but is no vector, and "abcde" has the right length
    // but holds characters.
    const bad_call calls[] = {
        {{"solve", h, 1, 1}, "solve requires 1 argument."},
        {{"solve", h, "four"}, "Expecting a scalar argument."},
        {{"get_solution", h, 1}, "get_solution requires 1 argument."},
        {{"get_variables", h, 1}, "get_variables requires 1 argument."},
        {{"get_reduced_costs", h, 1}, "get_reduced_costs requires 1 argument."},
        {{"get_sensitivity_objex", h, 1}, "get_sensitivity_objex requires 1 argument."},
        {{"get_sensitivity_rhs", h, 1}, "get_sensitivity_rhs requires 1 argument."},
        {{"get_objective", h, 1}, "get_objective requires 1 argument."},
        {{"get_total_nodes", h, 1}, "get_total_nodes requires 1 argument."},
        {{"unscale", h, 1}, "unscale requires 1 argument."},
        {{"get_var_dualresult", h}, "get_var_dualresult requires 2 arguments."},
        {{"get_var_primalresult", h, 1, 2}, "get_var_primalresult requires 2 arguments."},
        {{"get_var_primalresult", h, reals_t{1, 2}}, "Expecting a scalar argument."},
        {{"get_statustext", h}, "get_statustext requires 2 arguments."},
        {{"get_statustext", h, "2"}, "Expecting a scalar argument."},
        {{"is_feasible", h}, "is_feasible requires 3 arguments."},
        {{"is_feasible", h, reals_t{2, 12, 18, 2, 6}, 1e-7, 1}, "is_feasible requires 3 arguments."},
        {{"is_feasible", h, reals_t{2, 12, 18, 2, 6, 0}}, "invalid vector."},
        {{"is_feasible", h, reals_t{2, 12, 18, 2}}, "invalid vector."},
        {{"is_feasible", h, value::reals(5, 2, reals_t(10, 0))}, "invalid vector."},
        {{"is_feasible", h, "abcde"}, "invalid vector."},
        {{"is_feasible", h, reals_t{2, 12, 18, 2, 6}, reals_t{1, 2}}, "Expecting a scalar argument."},
        {{"get_objective"}, "An lp handle is required."},
        {{"solve", 7}, "solve: Invalid lp handle."},
    };
    for (const bad_call &c : calls) {
        // Calls the host directly because a failure is expected here, and ok would record it as an
        // error of the test.
        call_result r = host.call(c.args, 2);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, c.message);
    }
    // Nothing was solved on the way.
    EXPECT_EQ(real({"get_status", h}), -1);
}

}  // namespace
