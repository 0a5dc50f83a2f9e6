// Calls that make lp_solve 5.5.2.5 read outside its memory, found by the
// fuzzer: each answers what lp_solve answers where it refuses, or stores the
// value without the faulty step.
#include <cstdio>
#include <filesystem>
#include <fstream>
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

}  // namespace
