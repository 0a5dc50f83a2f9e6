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

TEST_F(lp_solve_edges, set_pivoting_stores_every_value_exactly) {
    make_model(1, 1);
    // Rules outside the four pricers, PRICE_NOBOUNDFLIP | PRICER_DEVEX among them.
    for (double pivoting : {2147483647.0, -2147483648.0, 16777216.0, 65538.0, -1.0, 34.0}) {
        ok({"set_pivoting", 0, pivoting});
        EXPECT_EQ(real({"get_pivoting", 0}), pivoting) << pivoting;
    }
    ok({"set_verbose", 0, 6});
    ok({"set_pivoting", 0, 1048576});
    EXPECT_EQ(real({"get_pivoting", 0}), 1048576);
}

TEST_F(lp_solve_edges, a_solved_model_without_columns_has_no_objective_ranges) {
    const std::string output = ::testing::TempDir() + "kestrix_no_columns.txt";
    make_model(0, 0);
    make_model(2, 0);
    for (double h : {0.0, 1.0}) {
        ok({"set_outputfile", h, output});
        ok({"set_verbose", h, 1});
        ok({"solve", h});
        call_result ranges = ok({"get_sensitivity_obj", h}, 5);
        ASSERT_EQ(ranges.created(), 5);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(ranges[k].rows(), 1);
            EXPECT_EQ(ranges[k].cols(), 0);
        }
        EXPECT_EQ(ranges[4].real(), 0);
        EXPECT_EQ(ok({"print_duals", h}).created(), 0);
        ok({"set_outputfile", h, ""});
        std::ifstream printed(output);
        std::stringstream text;
        text << printed.rdbuf();
        EXPECT_EQ(text.str(), "") << h;
        std::filesystem::remove(output);
    }
}

}  // namespace
