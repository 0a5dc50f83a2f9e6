// Calls that make lp_solve 5.5.2.5 read outside its memory, run forever or
// answer wrongly, found by the fuzzer and by trying to break it: each answers
// what lp_solve answers where it refuses, or stores the value without the
// faulty step.
#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "test_support.h"

namespace {

using lp_solve_edges = plugin_test;

TEST_F(lp_solve_edges, set_pivoting_refuses_a_rule_that_is_no_pricer) {
    make_model(0, 2);
    ok({"set_obj_fn", 0, std::vector<double>{1, 1}});
    ok({"add_constraint", 0, std::vector<double>{1, 1}, 2, 1});
    ok({"set_verbose", 0, 1});
    ok({"set_pivoting", 0, 34});  // PRICER_DEVEX | PRICE_ADAPTIVE
    EXPECT_EQ(real({"get_pivoting", 0}), 34);
    // Rules that are no pricer; partial pricing (PRICE_PARTIAL, PRICE_AUTOPARTIAL).
    for (double pivoting : {2147483647.0, -2147483648.0, 16777216.0, 65538.0, -1.0, -2.0, 17.0, 256.0}) {
        ok({"set_pivoting", 0, pivoting});
        EXPECT_EQ(real({"get_pivoting", 0}), 34) << pivoting;
    }
    ok({"set_pivoting", 0, 1 + 4 + 8});  // PRICER_DANTZIG | PRICE_PRIMALFALLBACK | PRICE_MULTIPLE
    EXPECT_EQ(real({"get_pivoting", 0}), 13);
    EXPECT_EQ(real({"solve", 0}), 0);
    EXPECT_NEAR(real({"get_objective", 0}), 1.0, 1e-9);
}

// A basis without a solve: a default or given basis, or a solve that could not
// run (a model without columns).
TEST_F(lp_solve_edges, objective_ranges_without_a_solution_are_unknown) {
    const std::string output = temp_file("kestrix_no_solution.txt");
    const std::vector<std::vector<value>> preparations = {
        {"default_basis", 0}, {"set_basis", 0, std::vector<double>{-1, -2}, 0}, {"solve", 0}};
    for (std::size_t p = 0; p < preparations.size(); ++p) {
        double h = make_model(2, p == 2 ? 0 : 3);
        ok({"set_outputfile", h, output});
        ok({"set_verbose", h, 1});
        std::vector<value> prepare = preparations[p];
        prepare[1] = h;
        ASSERT_TRUE(host.call(prepare).ok());
        call_result ranges = ok({"get_sensitivity_obj", h}, 5);
        ASSERT_EQ(ranges.created(), 5);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(ranges[k].rows(), 1);
            EXPECT_EQ(ranges[k].cols(), p == 2 ? 0 : 3);
            for (double v : ranges[k].reals()) EXPECT_EQ(v, 0.0);
        }
        EXPECT_EQ(ranges[4].real(), 0);
        EXPECT_EQ(ok({"print_duals", h}).created(), 0);
        ok({"set_outputfile", h, ""});
        {
            std::ifstream printed(output);
            std::stringstream text;
            text << printed.rdbuf();
            EXPECT_EQ(text.str(), "") << h;
        }  // closed: Windows removes no open file
        std::filesystem::remove(output);
    }
}

// A set without members made lp_solve crash once the model gained a column
// (found by the fuzzer through set_col_name past the last column).
TEST_F(lp_solve_edges, a_set_without_members_is_refused) {
    std::string answer = in_child(30, [&] {
        std::string text;
        host.call({"make_lp", 2, 2});
        for (double type : {1, 2}) {
            call_result added = host.call({"add_SOS", 0, "s", type, 1, value::empty(1, 0), value::empty(0, 1)});
            text += added.ok() ? std::to_string(added[0].real()) + " " : added.error + " ";
        }
        text += std::to_string(host.call({"set_col_name", 0, 4, "x"})[0].real()) + " ";
        text += std::to_string(host.call({"add_column", 0, std::vector<double>{1, 2, 3}})[0].real()) + " ";
        text += std::to_string(host.call({"get_Ncolumns", 0})[0].real());
        return text;
    });
    EXPECT_EQ(answer, "0.000000 0.000000 1.000000 1.000000 5.000000");
}

TEST_F(lp_solve_edges, a_set_whose_members_are_not_columns_is_refused) {
    make_model(0, 3);
    const std::string file = temp_file("kestrix_sos.mps");
    for (double member : {0.0, -1.0, 4.0}) {
        EXPECT_EQ(real({"add_SOS", 0, "s", 1, 1, std::vector<double>{1, member}, std::vector<double>{1, 2}}), 0)
            << member;
        EXPECT_EQ(real({"write_freemps", 0, file}), 1);
    }
    EXPECT_EQ(reals({"is_SOS_var", 0}), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(real({"add_SOS", 0, "s", 1, 1, std::vector<double>{1, 3}, std::vector<double>{1, 2}}), 1);
    EXPECT_EQ(reals({"is_SOS_var", 0}), (std::vector<double>{1, 0, 1}));
    std::remove(file.c_str());
}


// A model still in row entry mode was solved from an unfinished matrix: a
// wrong optimum, and reads of memory lp_solve never set (a crash the fuzzer
// found, after a solve of a model without rows); get_column wrote past its
// result.
TEST_F(lp_solve_edges, solve_and_get_column_finish_the_rows_of_row_entry_mode_first) {
    make_model(0, 2);
    ok({"set_verbose", 0, 1});
    EXPECT_EQ(real({"set_add_rowmode", 0, 1}), 1);
    ok({"set_obj_fn", 0, std::vector<double>{3, 5}});
    ok({"set_maxim", 0});
    for (const auto &[row, rh] : {std::pair{std::vector<double>{1, 0}, 4.0}, {{0, 2}, 12.0}, {{3, 2}, 18.0}})
        EXPECT_EQ(real({"add_constraint", 0, row, 1, rh}), 1);
    EXPECT_EQ(real({"solve", 0}), 0);
    EXPECT_NEAR(real({"get_objective", 0}), 36, 1e-9);
    EXPECT_EQ(real({"is_add_rowmode", 0}), 0);
    std::vector<double> x = reals({"get_variables", 0});
    ASSERT_EQ(x.size(), 2u);
    EXPECT_NEAR(x[0], 2, 1e-9);  // the 32-bit build's x87 arithmetic rounds differently
    EXPECT_NEAR(x[1], 6, 1e-9);

    make_model(0, 3);
    ok({"set_verbose", 1, 1});
    EXPECT_EQ(real({"set_add_rowmode", 1, 1}), 1);
    EXPECT_EQ(real({"solve", 1}), 0);
    EXPECT_EQ(reals({"get_variables", 1}), (std::vector<double>{0, 0, 0}));

    // get_column wrote a row's worth (4 values) into the 2 of a column.
    make_model(0, 3);
    EXPECT_EQ(real({"set_add_rowmode", 2, 1}), 1);
    ok({"set_obj_fn", 2, std::vector<double>{1, 2, 3}});
    EXPECT_EQ(real({"add_constraint", 2, std::vector<double>{4, 5, 6}, 1, 7}), 1);
    call_result column = ok({"get_column", 2, 2}, 2);
    EXPECT_EQ(column[0].reals(), (std::vector<double>{2, 5}));
    EXPECT_EQ(column[1].real(), 1);
    EXPECT_EQ(real({"is_add_rowmode", 2}), 0);
}

// After a branch and bound lp_solve started the next solve from the last
// node's basis, a column there at an upper bound of that node alone (one the
// model does not have): the same model answered infeasible. A basis set with
// a column at an infinite upper bound failed alike. A basis the model can
// hold is kept: an LP's re-solve, or one from its optimal basis given back,
// takes no iteration.
TEST_F(lp_solve_edges, a_solve_starts_from_a_basis_within_the_models_bounds) {
    for (double h : {0, 1}) {
        make_model(0, 3);
        ok({"set_verbose", h, 1});
        ok({"set_obj_fn", h, std::vector<double>{3, 2, 4}});
        ok({"set_maxim", h});
        for (const auto &[row, rh] : {std::pair{std::vector<double>{1, 1, 2}, 4.0}, {{2, 0, 3}, 5.0}, {{2, 1, 3}, 7.0}})
            EXPECT_EQ(real({"add_constraint", h, row, 1, rh}), 1);
    }
    ok({"set_int", 0, std::vector<double>{1, 1, 1}});
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(real({"solve", 0}), 0) << round;
        EXPECT_EQ(real({"get_objective", 0}), 10) << round;
    }

    ok({"set_basis", 1, std::vector<double>{-1, -2, -3, 4, -5, -6}, 1});  // column 1 at its upper bound, 1e30
    EXPECT_EQ(real({"solve", 1}), 0);
    EXPECT_EQ(real({"get_objective", 1}), 10.5);
    EXPECT_EQ(real({"solve", 1}), 0);
    EXPECT_EQ(real({"get_total_iter", 1}), 0);
    std::vector<double> optimal = reals({"get_basis", 1, 1});
    ok({"default_basis", 1});
    ok({"set_basis", 1, optimal, 1});
    EXPECT_EQ(real({"solve", 1}), 0);
    EXPECT_EQ(real({"get_total_iter", 1}), 0);
    EXPECT_EQ(real({"get_objective", 1}), 10.5);
}

// What solve answers, and the objective: "status objective".
std::string solved(kestrix_host::plugin &host, double h) {
    call_result status = host.call({"solve", h});
    call_result objective = host.call({"get_objective", h});
    if (!status.ok() || !objective.ok()) return status.error + objective.error;
    std::ostringstream text;
    text << status[0].real() << " " << objective[0].real();
    return text.str();
}

// Presolve switched on after a solve without it: lp_solve's next solve wrote
// its solution through a null pointer (found by the fuzzer; any presolve
// mode that reduces, even for an empty model). The model is solved as the
// same model is on its first solve with presolve: the same answers for an
// LP, a MIP, a model changed between the solves and the fuzzer's empty one.
TEST_F(lp_solve_edges, presolve_switched_on_after_a_solve_answers_as_in_a_first_solve) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    const int rows = 1, columns = 2, lindep = 4;
    const char *product_mix = "max: 3x + 5y; c1: x <= 4; c2: 2y <= 12; c3: 3x + 2y <= 18;";
    const struct {
        std::string model;
        int presolve;
        const char *expected;  // status, objective, variables, constraints
    } cases[] = {
        {product_mix, rows, "0 36 { 2, 6 } { 18 }"},  // c1 and c2, single columns, are bounds now
        {product_mix + std::string(" c4: x + y <= 7;"), rows | columns | lindep, "0 33 { 1, 6 } { 15, 7 }"},
        {"max: 10a + 13b + 7c + 8d; c1: 3a + 4b + 2c + 3d <= 7; a <= 1; b <= 1; c <= 1; d <= 1;\nint a, b, c, d;",
         rows | columns, "0 23 { 1, 1, 0, 0 } { 7 }"},
    };
    auto read = [&](const std::string &model) {
        std::ofstream(temp_file("presolved.lp")) << model << "\n";
        return real({"read_lp", temp_file("presolved.lp"), 1});
    };
    auto answers = [&](double h) {
        std::ostringstream text;
        text << real({"solve", h}) << " " << real({"get_objective", h}) << " "
             << ::testing::PrintToString(reals({"get_variables", h})) << " "
             << ::testing::PrintToString(reals({"get_constraints", h}));
        return text.str();
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(in_child(30, [&] {
                      double h = read(c.model);
                      ok({"set_presolve", h, c.presolve});
                      return answers(h);
                  }),
                  c.expected);
        EXPECT_EQ(in_child(30, [&] {
                      double h = read(c.model);
                      real({"solve", h});
                      ok({"set_presolve", h, c.presolve});
                      return answers(h);
                  }),
                  c.expected);
    }
    // A row added after the first solve is presolved with the rest.
    EXPECT_EQ(in_child(30, [&] {
                  double h = read(product_mix);
                  real({"solve", h});
                  ok({"set_presolve", h, rows | columns | lindep});
                  ok({"add_constraint", h, std::vector<double>{1, 1}, 1, 7});
                  return answers(h);
              }),
              cases[1].expected);
    // The fuzzer's model: one empty row, one column.
    EXPECT_EQ(in_child(30, [&] {
                  double h = make_model(1, 1);
                  real({"solve", h});
                  ok({"set_presolve", h, rows});
                  return answers(h);
              }),
              "0 0 { 0 } {}");
    // Before the next solve the last one's values read as they were: after
    // the objective and three rows, x = 2 and y = 6.
    EXPECT_EQ(in_child(30, [&] {
                  double h = read(product_mix);
                  real({"solve", h});
                  ok({"set_presolve", h, rows | lindep});
                  ok({"print_solution", h, 1});
                  std::ostringstream text;
                  text << real({"get_var_primalresult", h, 4}) << " " << real({"get_var_primalresult", h, 5}) << " "
                       << real({"get_presolve", h}) << host.take_printed();
                  return text.str();
              }),
              "2 6 5\nActual values of the variables:\nx                               2\ny                               6\n");
    // The objective out of the basis matrix: lp_solve lost 16 blocks of its
    // factorization's memory solving such a model set up again (found by the
    // fuzzer; LeakSanitizer and memcheck see it).
    double h = make_model(3, 1);
    ok({"set_verbose", h, 1});
    real({"solve", h});
    ok({"set_obj_in_basis", h, 0});
    ok({"set_presolve", h, rows});
    EXPECT_EQ(answers(h), "0 0 { 0 } {}");
    EXPECT_EQ(real({"is_obj_in_basis", h}), 0);
    ok({"delete_lp", h});
}

// lp_solve's dualize_lp negated the matrix and kept the objective and the
// right-hand sides (the first model's dual answered 0), and for a model not
// square left rows of no type and an objective constant it never set; the
// fuzzer's solve of the dual of three empty rows crashed in prod_xA. The
// dual has the primal's optimum, and lp_solve's default names (the primal's
// names, read from MPS, set on the dual leaked lp_solve's name hash); a
// model outside the forms the dual is built for is refused, unchanged.
TEST_F(lp_solve_edges, dualize_lp_builds_the_dual) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    const struct {
        const char *primal;
        const char *dual;
        const char *optimum;  // status and objective of both
    } cases[] = {
        {"max: 3x + 2y; c1: x + 2y <= 4; c2: 3x + y <= 6;",
         "/* Objective function */\nmin: +4 C1 +6 C2;\n\n/* Constraints */\n+C1 +3 C2 >= 3;\n+2 C1 +C2 >= 2;\n",
         "0 7.2"},
        // = and >= rows, a free column and one <= 0, an objective constant.
        {"min: x - 2y + 3z + 7; c1: x + y + z = 5; c2: x - y >= -2; c3: x + 2z >= -4; y >= -1e30; z >= -1e30; z <= 0;",
         "/* Objective function */\nmax: +5 C1 -2 C2 -4 C3 +7;\n\n/* Constraints */\n+C1 +C2 +C3 <= 1;\n+C1 -C2 = -2;\n"
         "+C1 +2 C3 >= 3;\n\n/* Variable bounds */\nC1 >= -Inf;\n",
         "0 -11.3333"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.primal);
        std::ofstream(temp_file("primal.lp")) << c.primal << "\n";
        double primal = real({"read_lp", temp_file("primal.lp"), 1});
        double dual = real({"copy_lp", primal});
        EXPECT_EQ(solved(host, primal), c.optimum);
        EXPECT_EQ(real({"dualize_lp", dual}), 1);
        EXPECT_EQ(ok({"write_lpex", dual})[0].text(), c.dual);
        EXPECT_EQ(solved(host, dual), c.optimum);
        // Read from MPS, where every name is one the reader set.
        EXPECT_EQ(real({"write_freemps", primal, temp_file("primal.mps")}), 1);
        double read = real({"read_freemps", temp_file("primal.mps"), 1});
        EXPECT_EQ(real({"dualize_lp", read}), 1);
        EXPECT_EQ(ok({"write_lpex", read})[0].text(), c.dual);
    }
    // The fuzzer's model: three empty rows (<= 0) of a minimisation, so three
    // columns <= 0 of a maximisation without rows.
    EXPECT_EQ(in_child(30, [&] {
                  double h = make_model(3, 0);
                  ok({"set_verbose", h, 1});
                  std::string dualized = std::to_string(real({"dualize_lp", h}));
                  std::string answer = solved(host, h);
                  return dualized + " " + answer + " " + ::testing::PrintToString(reals({"get_variables", h}));
              }),
              "1.000000 0 0 { 0, 0, 0 }");

    // lp_solve's refusals (a solved model, an integer column) and the forms
    // the dual is not built for: a range, a bound other than 0.
    const char *refused[] = {"max: x; c1: x <= 4;\nint x;", "max: x; c1: -2 <= x + y <= 4;", "max: x; c1: x + y <= 4; x <= 3;",
                             "max: x; c1: x + y <= 4; x >= 1;"};
    for (const char *model : refused) {
        SCOPED_TRACE(model);
        std::ofstream(temp_file("primal.lp")) << model << "\n";
        double h = real({"read_lp", temp_file("primal.lp"), 1});
        std::string before = ok({"write_lpex", h})[0].text();
        EXPECT_EQ(real({"dualize_lp", h}), 0);
        EXPECT_EQ(ok({"write_lpex", h})[0].text(), before);
    }
    std::ofstream(temp_file("primal.lp")) << cases[0].primal << "\n";
    double h = real({"read_lp", temp_file("primal.lp"), 1});
    EXPECT_EQ(solved(host, h), "0 7.2");
    EXPECT_EQ(real({"dualize_lp", h}), 0);
    EXPECT_EQ(solved(host, h), "0 7.2");
}

// Moving the objective into the basis matrix or out of it after a solve made
// lp_solve compute that solve's duals by the other layout of its
// factorization: other duals, reads and writes outside it (the fuzzer's
// crash, through set_BFP). A model without rows, the objective out of the
// basis matrix, was solved writing outside it. The duals stay the solve's.
TEST_F(lp_solve_edges, the_objective_moved_in_or_out_of_the_basis_keeps_the_last_solves_duals) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    std::ofstream(temp_file("mix.lp")) << "max: x + 2y + 3z; c1: 2x + 3y + z <= 10; c2: 3x + y + 2z <= 11;\n"
                                          "x <= 5; y <= 5; z <= 5;\n";
    auto duals = [&](double h) { return ::testing::PrintToString(ok({"get_sensitivity_rhs", h}, 3)[0].reals()); };
    EXPECT_EQ(in_child(30, [&] {
                  double h = real({"read_lp", temp_file("mix.lp"), 1});
                  std::string answer = solved(host, h);
                  ok({"set_obj_in_basis", h, 2});  // the fuzzer's 2.9: lp_solve takes all but 1 as out
                  answer += " " + std::to_string(real({"is_obj_in_basis", h})) + " " + duals(h);
                  host.call({"set_BFP", h, "x"});
                  return answer + " " + duals(h);
              }),
              "0 17.4 0.000000 { 0.2, 1.4, -3.6, 0, 0 } { 0.2, 1.4, -3.6, 0, 0 }");
    std::ofstream(temp_file("out_of_basis.ini")) << "[Default]\nobj_in_basis=0\n";
    EXPECT_EQ(in_child(30, [&] {
                  double h = real({"read_lp", temp_file("mix.lp"), 1});
                  std::string answer = solved(host, h);
                  answer += " " + std::to_string(real({"read_params", h, temp_file("out_of_basis.ini")}));
                  return answer + " " + std::to_string(real({"is_obj_in_basis", h})) + " " + duals(h);
              }),
              "0 17.4 1.000000 0.000000 { 0.2, 1.4, -3.6, 0, 0 }");
    double h = make_model(0, 2);
    ok({"set_verbose", h, 1});
    ok({"set_obj_fn", h, std::vector<double>{1, 2}});
    ok({"set_maxim", h});
    ok({"set_upbo", h, std::vector<double>{3, 4}});
    ok({"set_obj_in_basis", h, 0});
    EXPECT_EQ(solved(host, h), "0 11");
    EXPECT_EQ(reals({"get_variables", h}), (std::vector<double>{3, 4}));
    EXPECT_EQ(real({"is_obj_in_basis", h}), 0);
    EXPECT_EQ(duals(h), "{ 0, 0 }");  // as with the objective in the basis matrix
}

// lp_solve kept the duals at the size the model was solved at, and read them
// at its size after rows or columns were added or deleted: outside its
// arrays (found by the fuzzer) or values it never computed. A model that
// changes size after a solve has no solution until it is solved again; a
// change that keeps the size keeps lp_solve's answers.
TEST_F(lp_solve_edges, a_model_that_changes_size_after_a_solve_has_no_solution) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    struct change {
        std::vector<value> call;
        int rows, columns;
        const char *resolved;  // "status objective" of the next solve
    };
    const std::vector<change> changes = {
        {{"add_constraint", 0, std::vector<double>{1, 1, 1}, 1, 1}, 3, 3, "0 3"},
        {{"add_constraintex", 0, std::vector<double>{1}, std::vector<double>{3}, 1, 2}, 3, 3, "0 11.3333"},
        {{"str_add_constraint", 0, "1 0 0", 1, 1}, 3, 3, "0 17.4"},
        {{"add_column", 0, std::vector<double>{4, 1, 1}}, 2, 4, "0 40"},
        {{"add_columnex", 0, std::vector<double>{4, 1}, std::vector<double>{0, 1}}, 2, 4, "0 40"},
        {{"set_col_name", 0, 4, "w"}, 2, 4, "0 17.4"},
        {{"del_constraint", 0, 2}, 1, 3, "0 18.3333"},
        {{"del_column", 0, 3}, 2, 2, "0 6.66667"},
        {{"resize_lp", 0, 1, 3}, 1, 3, "0 18.3333"},
    };
    std::ofstream(temp_file("mix.lp")) << "max: x + 2y + 3z; c1: 2x + 3y + z <= 10; c2: 3x + y + 2z <= 11;\n"
                                          "x <= 5; y <= 5; z <= 5;\n";
    for (const change &c : changes) {
        std::string name = c.call[0].text();
        double h = real({"read_lp", temp_file("mix.lp"), 1});
        EXPECT_EQ(solved(host, h), "0 17.4");
        ok({"get_sensitivity_rhs", h}, 3);  // computed at the solved size
        std::vector<value> call = c.call;
        call[1] = h;
        call_result changed = host.call(call);
        ASSERT_TRUE(changed.ok()) << name;
        EXPECT_EQ(changed[0].real(), 1) << name;
        ASSERT_EQ(real({"get_Nrows", h}), c.rows) << name;
        ASSERT_EQ(real({"get_Ncolumns", h}), c.columns) << name;
        EXPECT_EQ(real({"get_status", h}), -1) << name;  // NOTRUN
        EXPECT_EQ(real({"get_objective", h}), 0) << name;
        call_result duals = ok({"get_sensitivity_rhs", h}, 4);
        EXPECT_EQ(duals[0].reals(), std::vector<double>(c.rows + c.columns, 0.0)) << name;
        EXPECT_EQ(duals[3].real(), 0) << name;
        EXPECT_EQ(reals({"get_dual_solution", h}), std::vector<double>(c.rows + c.columns, 0.0)) << name;
        EXPECT_EQ(solved(host, h), c.resolved) << name;
        EXPECT_EQ(ok({"get_sensitivity_rhs", h}, 4)[3].real(), 1) << name;
        ok({"delete_lp", h});
    }
    double h = real({"read_lp", temp_file("mix.lp"), 1});
    EXPECT_EQ(solved(host, h), "0 17.4");
    ok({"set_rh", h, 1, 20});
    EXPECT_EQ(real({"get_status", h}), 0);
    EXPECT_NEAR(real({"get_objective", h}), 17.4, 1e-9);
}

// lp_solve crashed ordering the columns for branching (NODE_AUTOORDER) by a
// matrix without coefficients: a MIP's own, or what presolve left of one
// (found by the fuzzer). It branches without the ordering there, and the
// rule stays as set.
TEST_F(lp_solve_edges, branching_order_by_an_empty_matrix_is_left_out) {
    constexpr double autoorder = 8192, ceiling_autoorder = 8192 + 4, rows_presolve = 1;
    EXPECT_EQ(in_child(30, [&] {
                  double h = make_model(1, 3);  // no coefficient anywhere
                  ok({"set_verbose", h, 1});
                  ok({"set_obj_fn", h, std::vector<double>{1, 1, 1}});
                  ok({"set_maxim", h});
                  ok({"set_upbo", h, std::vector<double>{2.5, 3, 1}});
                  ok({"set_int", h, std::vector<double>{1, 1, 0}});
                  ok({"set_bb_rule", h, ceiling_autoorder});
                  std::string answer = solved(host, h);
                  double x = make_model(0, 2);  // x <= 1.5 goes in presolve, leaving no coefficient
                  ok({"set_verbose", x, 1});
                  ok({"add_constraint", x, std::vector<double>{1, 0}, 1, 1.5});
                  ok({"set_obj_fn", x, std::vector<double>{1, 1}});
                  ok({"set_maxim", x});
                  ok({"set_upbo", x, 2, 3});
                  ok({"set_int", x, std::vector<double>{1, 1}});
                  ok({"set_presolve", x, rows_presolve});
                  ok({"set_bb_rule", x, autoorder});
                  answer += " " + solved(host, x);
                  return answer + " " + std::to_string(real({"get_bb_rule", h})) + " " +
                         std::to_string(real({"get_bb_rule", x}));
              }),
              "0 6 0 4 8196.000000 8192.000000");
}

// Each solve lost count of one integer column for every free integer
// column: the next solve did not branch, answering 3.5 for integers x + y
// within 3.5.
TEST_F(lp_solve_edges, free_integer_columns_stay_integer_in_every_solve) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    make_model(0, 2);
    ok({"set_verbose", 0, 1});
    ok({"set_obj_fn", 0, std::vector<double>{1, 1}});
    ok({"set_maxim", 0});
    EXPECT_EQ(real({"add_constraint", 0, std::vector<double>{1, 1}, 1, 3.5}), 1);
    EXPECT_EQ(real({"add_constraint", 0, std::vector<double>{1, -1}, 2, -10}), 1);
    for (double column : {1, 2}) {
        EXPECT_EQ(real({"set_free", 0, column}), 1);
        EXPECT_EQ(real({"set_int", 0, column, 1}), 1);
    }
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(real({"solve", 0}), 0) << round;
        EXPECT_EQ(real({"get_objective", 0}), 3) << round;
        for (double x : reals({"get_variables", 0})) EXPECT_EQ(x, std::round(x)) << round;
    }
}

// ---- tolerances and limits lp_solve cannot work with

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// The delivery plan of examples/mip.kx: integer, binary and a set; optimum 335.
void build_delivery_plan(kestrix_host::plugin &host, double h) {
    const std::vector<std::vector<value>> calls = {
        {"set_verbose", h, 1},
        {"set_obj_fn", h, std::vector<double>{50, 60, 5, 4, 2.5}},
        {"add_constraint", h, std::vector<double>{0, 0, 1, 1, 1}, 2, 30},
        {"add_constraint", h, std::vector<double>{8, 0, -1, -1, -1}, 2, 0},
        {"add_constraint", h, std::vector<double>{0, -40, 0, 0, 1}, 1, 0},
        {"set_upbo", h, std::vector<double>{10, 1, 40, 20, 40}},
        {"set_int", h, 1, 1},
        {"set_binary", h, 2, 1},
        {"add_SOS", h, "one_supplier", 1, 1, std::vector<double>{3, 4, 5}, std::vector<double>{1, 2, 3}},
    };
    for (const auto &args : calls) host.call(args);
}

}  // namespace

TEST_F(lp_solve_edges, settings_lp_solve_cannot_work_with_are_refused) {
    const struct {
        const char *set;
        const char *get;
        std::vector<double> refused;
        double taken;
    } settings[] = {
        {"set_negrange", "get_negrange", {0, -0.0, 1e-30, 1, inf, nan}, -inf},
        {"set_epsint", "get_epsint", {0, -0.0, -1, 1e-30, 2.2e-16, 0.2, 0.5, inf, -inf, nan}, 1e-15},
        {"set_epsb", "get_epsb", {-1e-9, -inf, 0.005, 0.5, 2, inf, nan}, 0.002},
        {"set_epsd", "get_epsd", {-1e-9, -inf, 0.005, 0.5, 2, 8, inf, nan}, 1e-11},
        {"set_epsel", "get_epsel", {-1e-9, 0.005, 1, inf, nan}, 1e-11},
        {"set_epspivot", "get_epspivot", {-1, 0.005, 0.5, inf, nan}, 1e-6},
        {"set_epsperturb", "get_epsperturb", {-1e-9, -inf, nan}, inf},
        {"set_infinite", "get_infinite", {nan}, inf},
        {"set_obj_bound", "get_obj_bound", {nan}, -inf},
        {"set_break_at_value", "get_break_at_value", {nan}, 7},
        {"set_scalelimit", "get_scalelimit", {nan}, 3},
        // SCALE_DYNUPDATE, alone and with a type and modes: each re-solve
        // scaled the model's coefficients again.
        {"set_scaling", "get_scaling", {256, 4 + 256, 4 + 64 + 128 + 256}, 4 + 64},
    };
    for (const auto &s : settings) {
        double h = make_model(0, 1);
        double before = real({s.get, h});
        for (double v : s.refused) {
            EXPECT_EQ(ok({s.set, h, v}).created(), 0);
            EXPECT_EQ(real({s.get, h}), before) << s.set << " " << v;
        }
        ok({s.set, h, s.taken});
        EXPECT_EQ(real({s.get, h}), s.taken) << s.set;
    }
    double h = make_model(0, 1);
    // The least-degenerate crash basis lost lp_solve's memory on every solve
    // (memcheck and the sanitizer build see it).
    ok({"set_basiscrash", h, 3});
    EXPECT_EQ(real({"get_basiscrash", h}), 0);
    ok({"set_verbose", h, 1});
    EXPECT_EQ(real({"solve", h}), 0);
    ok({"set_basiscrash", h, 2});
    EXPECT_EQ(real({"get_basiscrash", h}), 2);
    ok({"set_bb_depthlimit", h, 1});
    EXPECT_EQ(real({"get_bb_depthlimit", h}), -50);
    ok({"set_bb_depthlimit", h, 2});
    EXPECT_EQ(real({"get_bb_depthlimit", h}), 2);
    for (double absolute : {1, 0}) {
        double before = real({"get_mip_gap", h, absolute});
        for (double gap : {-1e-9, -inf, nan}) {
            ok({"set_mip_gap", h, absolute, gap});
            EXPECT_EQ(real({"get_mip_gap", h, absolute}), before) << absolute << " " << gap;
        }
        ok({"set_mip_gap", h, absolute, inf});
        EXPECT_EQ(real({"get_mip_gap", h, absolute}), inf);
    }
}

// Each of these made solve run forever (negrange: splitting columns, its
// memory growing without end), or answer a wrong optimum (a depth limit of 1:
// 307.5, with a fractional number of trucks).
TEST_F(lp_solve_edges, solve_ends_with_the_optimum_after_a_refused_setting) {
    const struct {
        const char *set;
        double value;
    } refused[] = {{"set_negrange", 0}, {"set_negrange", 1},  {"set_negrange", nan}, {"set_epsint", 0},
                   {"set_epsint", -1},  {"set_epsint", nan},  {"set_epsint", 1e-30}, {"set_epsd", 2},
                   {"set_epsd", 8},     {"set_epsb", 0.5},    {"set_epspivot", 0.9}, {"set_mip_gap", -1},
                   {"set_bb_depthlimit", 1}};
    for (const auto &r : refused) {
        std::string answer = in_child(30, [&] {
            double h = host.call({"make_lp", 0, 5})[0].real();
            build_delivery_plan(host, h);
            if (std::string(r.set) == "set_mip_gap")
                host.call({r.set, h, 1, r.value});
            else
                host.call({r.set, h, r.value});
            return solved(host, h);
        });
        EXPECT_EQ(answer, "0 335") << r.set << " " << r.value;
    }
    // max x subject to 2x <= 3, x integer: with an integer tolerance of 0,
    // lp_solve answered optimal with x = 0.
    std::string answer = in_child(30, [&] {
        double h = host.call({"make_lp", 0, 1})[0].real();
        host.call({"set_verbose", h, 1});
        host.call({"set_obj_fn", h, std::vector<double>{1}});
        host.call({"set_maxim", h});
        host.call({"add_constraint", h, std::vector<double>{2}, 1, 3});
        host.call({"set_int", h, 1, 1});
        host.call({"set_epsint", h, 0});
        return solved(host, h);
    });
    EXPECT_EQ(answer, "0 1");
}

// ---- model sizes and memory

// make_lp near INT32_MAX rows looped forever, and lp_solve dereferenced the
// allocations it could not get for larger models.
TEST_F(lp_solve_edges, models_lp_solve_cannot_size_or_the_process_cannot_hold_are_refused) {
    std::string answers = in_child(60, [&] {
        std::string text;
        const double sizes[][2] = {{2147483646, 0}, {2147483647, 0}, {1e10, 0}, {inf, 0},
                                   {0, 2147483646}, {2147418112, 1}, {0, 1e9},  {1.5e9, 1e9}};
        for (const auto &size : sizes) text += host.call({"make_lp", size[0], size[1]}).error + "\n";
        double h = host.call({"make_lp", 1, 2})[0].real();
        for (double column : {2147483647.0, 1e9}) {
            call_result named = host.call({"set_col_name", h, column, "x"});
            text += named.ok() ? std::to_string(named[0].real()) + "\n" : named.error + "\n";
        }
        text += std::to_string(host.call({"get_Ncolumns", h})[0].real()) + " ";
        text += std::to_string(host.call({"print_handle"})[0].size());
        return text;
    });
    EXPECT_EQ(answers,
              "make_lp failed\nmake_lp failed\nmake_lp failed\nmake_lp failed\nmake_lp failed\n"
              "make_lp failed\nOut of memory.\nmake_lp failed\n0.000000\nOut of memory.\n2.000000 1");
}

// Under an address-space limit a model grows until the next row would not
// fit: that row is refused with "Out of memory.", the model stays usable.
TEST_F(lp_solve_edges, growth_past_the_address_space_limit_is_refused) {
    SKIP_ON_WINDOWS("the limit is set with setrlimit and measured in /proc");
#if !defined(_WIN32)
    if (under_sanitizer_or_valgrind()) GTEST_SKIP() << "the tool needs the address space itself";
    const int columns = 1000000;
    std::string answer = in_child(120, [&] {
        double h = host.call({"make_lp", 0, columns})[0].real();
        host.call({"set_add_rowmode", h, 1});
        std::vector<double> row(columns, 1.0);
        std::ifstream statm("/proc/self/statm");
        double pages = 0;
        statm >> pages;
        rlim_t used = static_cast<rlim_t>(pages * sysconf(_SC_PAGESIZE));
        rlimit limit{used + (rlim_t(768) << 20), used + (rlim_t(768) << 20)};
        setrlimit(RLIMIT_AS, &limit);
        for (int added = 0; added < 200; ++added) {
            call_result r = host.call({"add_constraint", h, row, 1, 1});
            if (!r.ok()) {
                call_result rows = host.call({"get_Nrows", h});
                return r.error + " after " + std::to_string(added) + " rows: " +
                       std::to_string(static_cast<int>(rows[0].real()));
            }
        }
        return std::string("never refused");
    });
    EXPECT_EQ(answer.substr(0, 20), "Out of memory. after") << answer;
    EXPECT_NE(answer.find(" rows: "), std::string::npos) << answer;
#endif
}

}  // namespace
