// Host services that leave the call: alloc_value running out of memory and
// print_text interrupted, at every position of every command. Nothing may
// leak (the sanitizer build checks), the plug-in must stay usable, and the
// models must be as they were or as the command left them.
#include <cstdio>
#include <string>
#include <unistd.h>

#include "test_support.h"

namespace {

const std::string scratch_dir = "/tmp/kestrix_faults_" + std::to_string(getpid());
std::string scratch(const char *name) { return scratch_dir + "/" + name; }

// Handle 0: a small solved MIP with names; its output file is a scratch file.
void build_standard_model(kestrix_host::plugin &host) {
    const std::vector<std::vector<value>> setup = {
        {"make_lp", 0, 3},
        {"set_outputfile", 0, scratch("print.txt")},
        {"set_obj_fn", 0, std::vector<double>{1, 2, 3}},
        {"add_constraint", 0, std::vector<double>{1, 1, 1}, 1, 10},
        {"add_constraint", 0, std::vector<double>{1, 0, 2}, 2, 2},
        {"set_int", 0, 3, 1},
        {"set_col_name", 0, 1, "x"},
        {"set_row_name", 0, 1, "cap"},
        {"write_lp", 0, scratch("model.lp")},
        {"write_mps", 0, scratch("model.mps")},
        {"write_freemps", 0, scratch("model.fmps")},
        {"solve", 0},
    };
    for (const auto &args : setup) {
        call_result r = host.call(args);
        ASSERT_TRUE(r.ok()) << args[0].text() << ": " << r.error;
    }
}

struct scenario {
    std::vector<value> args;
    int results;
};

std::vector<scenario> every_command() {
    const value h = 0;
    const std::vector<double> cols3{1, 2, 3};
    const std::vector<double> rows2{1, 2};
    const std::vector<double> rows3{0, 1, 2};
    const std::vector<double> point{3, 2, 1, 1, 1};
    const value names3 = value::char_rows({"a", "b", "c"});
    const value names2 = value::char_rows({"r", "s"});
    const value matrix = value::reals(2, 3, {1, 1, 1, 0, 1, 2});
    return {
        {{"lp_solve_version"}, 1},
        {{"make_lp", 2, 2}, 1},
        {{"delete_lp", h}, 1},
        {{"free_lp", h}, 1},
        {{"print_handle"}, 1},
        // files and printing
        {{"read_lp", scratch("model.lp")}, 1},
        {{"read_LP", scratch("model.lp"), 1, "named"}, 1},
        {{"read_lp_file", scratch("model.lp")}, 1},
        {{"read_mps", scratch("model.mps")}, 1},
        {{"read_MPS", scratch("model.mps"), 1}, 1},
        {{"read_freemps", scratch("model.fmps")}, 1},
        {{"read_freeMPS", scratch("model.fmps"), 1}, 1},
        {{"read_XLI", "no_such_xli", scratch("model.lp")}, 1},
        {{"write_lp", h, scratch("out.lp")}, 1},
        {{"write_LP", h, scratch("out.lp")}, 1},
        {{"write_mps", h, scratch("out.mps")}, 1},
        {{"write_MPS", h, scratch("out.mps")}, 1},
        {{"write_freemps", h, scratch("out.fmps")}, 1},
        {{"write_freeMPS", h, scratch("out.fmps")}, 1},
        {{"write_XLI", h, scratch("out.xli")}, 1},
        {{"set_XLI", h, "no_such_xli"}, 1},
        {{"has_XLI", h}, 1},
        {{"is_nativeXLI", h}, 1},
        {{"set_BFP", h, ""}, 1},
        {{"has_BFP", h}, 1},
        {{"is_nativeBFP", h}, 1},
        {{"set_outputfile", h, scratch("print2.txt")}, 1},
        {{"print_lp", h}, 1},
        {{"print_objective", h}, 1},
        {{"print_solution", h, 2}, 1},
        {{"print_constraints", h}, 1},
        {{"print_duals", h}, 1},
        {{"print_scales", h}, 1},
        {{"print_tableau", h}, 1},
        {{"print_str", h, "text"}, 1},
        {{"print_debugdump", h, scratch("dump.txt")}, 1},
        // building
        {{"add_column", h, rows3}, 1},
        {{"add_columnex", h, rows3}, 1},
        {{"add_constraint", h, cols3, 3, 4}, 1},
        {{"add_constraintex", h, cols3, 1, 4}, 1},
        {{"add_SOS", h, "sos", 1, 1, rows2, rows2}, 1},
        {{"column_in_lp", h, std::vector<double>{1, 1, 1}}, 1},
        {{"default_basis", h}, 1},
        {{"del_column", h, 1}, 1},
        {{"del_constraint", h, 1}, 1},
        {{"set_add_rowmode", h, 0}, 1},
        {{"set_basis", h, std::vector<double>{-1, -2}, 0}, 1},
        {{"set_binary", h, 1, 1}, 1},
        {{"set_binary", h, std::vector<double>{0, 1, 0}}, 1},
        {{"set_bounds", h, 1, 0, 5}, 1},
        {{"set_bounds", h, std::vector<double>{0, 0, 0}, std::vector<double>{5, 5, 5}}, 1},
        {{"set_col_name", h, 2, "y"}, 1},
        {{"set_col_name", h, names3}, 1},
        {{"set_column", h, 1, rows3}, 1},
        {{"set_columnex", h, 1, rows3}, 1},
        {{"set_constr_type", h, 1, 2}, 1},
        {{"set_constr_type", h, rows2}, 1},
        {{"set_free", h, 1}, 1},
        {{"set_int", h, 1, 1}, 1},
        {{"set_int", h, std::vector<double>{1, 0, 1}}, 1},
        {{"set_lowbo", h, 1, 1}, 1},
        {{"set_lowbo", h, cols3}, 1},
        {{"set_lp_name", h, "model"}, 1},
        {{"set_mat", h, 1, 1, 5}, 1},
        {{"set_mat", h, matrix}, 1},
        {{"set_maxim", h}, 1},
        {{"set_minim", h}, 1},
        {{"set_obj", h, 1, 4}, 1},
        {{"set_obj", h, cols3}, 1},
        {{"set_obj_fn", h, cols3}, 1},
        {{"set_obj_fnex", h, cols3}, 1},
        {{"set_rh", h, 1, 4}, 1},
        {{"set_rh", h, rows3}, 1},
        {{"set_rh_range", h, 1, 2}, 1},
        {{"set_rh_range", h, rows2}, 1},
        {{"set_rh_vec", h, rows2}, 1},
        {{"set_row", h, 1, cols3}, 1},
        {{"set_rowex", h, 1, cols3}, 1},
        {{"set_row_name", h, 1, "r"}, 1},
        {{"set_row_name", h, names2}, 1},
        {{"set_semicont", h, 1, 1}, 1},
        {{"set_semicont", h, std::vector<double>{0, 1, 0}}, 1},
        {{"set_sense", h, 1}, 1},
        {{"set_upbo", h, 1, 8}, 1},
        {{"set_upbo", h, std::vector<double>{8, 8, 8}}, 1},
        {{"set_var_branch", h, 1, 1}, 1},
        {{"set_var_branch", h, std::vector<double>{0, 1, 0}}, 1},
        {{"set_var_weights", h, cols3}, 1},
        // queries
        {{"get_basis", h}, 1},
        {{"get_basis", h, 1}, 1},
        {{"get_col_name", h}, 1},
        {{"get_col_name", h, 1}, 1},
        {{"get_col_names", h}, 1},
        {{"get_column", h, 1}, 2},
        {{"get_constr_type", h}, 1},
        {{"get_constr_type", h, 1}, 1},
        {{"get_constr_types", h}, 1},
        {{"get_lowbo", h}, 1},
        {{"get_lowbo", h, 1}, 1},
        {{"get_lp_index", h, 1}, 1},
        {{"get_lp_name", h}, 1},
        {{"get_problem_name", h}, 1},
        {{"get_mat", h}, 2},
        {{"get_mat", h, 1, 1}, 1},
        {{"mat_elm", h, 1, 1}, 1},
        {{"get_nameindex", h, "x", 0}, 1},
        {{"get_Ncolumns", h}, 1},
        {{"get_no_cols", h}, 1},
        {{"get_nonzeros", h}, 1},
        {{"get_Norig_columns", h}, 1},
        {{"get_Norig_rows", h}, 1},
        {{"get_Nrows", h}, 1},
        {{"get_no_rows", h}, 1},
        {{"get_obj_fn", h}, 2},
        {{"get_obj_fun", h}, 2},
        {{"get_objective_name", h}, 1},
        {{"get_orig_index", h, 1}, 1},
        {{"get_origcol_name", h}, 1},
        {{"get_origcol_name", h, 1}, 1},
        {{"get_origrow_name", h}, 1},
        {{"get_origrow_name", h, 1}, 1},
        {{"get_rh", h}, 1},
        {{"get_rh", h, 0}, 1},
        {{"get_rh_range", h}, 1},
        {{"get_row", h, 1}, 2},
        {{"get_row_name", h}, 1},
        {{"get_row_name", h, 1}, 1},
        {{"get_row_names", h}, 1},
        {{"get_upbo", h}, 1},
        {{"get_var_branch", h}, 1},
        {{"get_var_priority", h}, 1},
        {{"is_add_rowmode", h}, 1},
        {{"is_binary", h}, 1},
        {{"is_constr_type", h, 1, 1}, 1},
        {{"is_free", h}, 1},
        {{"is_int", h}, 1},
        {{"get_int", h, 3}, 1},
        {{"is_maxim", h}, 1},
        {{"is_negative", h}, 1},
        {{"is_semicont", h}, 1},
        {{"is_SOS_var", h}, 1},
        // solving
        {{"solve", h}, 1},
        {{"get_constraints", h}, 2},
        {{"get_dual_solution", h}, 2},
        {{"get_reduced_costs", h}, 2},
        {{"get_max_level", h}, 1},
        {{"get_objective", h}, 1},
        {{"get_primal_solution", h}, 2},
        {{"get_sensitivity_obj", h}, 5},
        {{"get_sensitivity_objex", h}, 5},
        {{"get_sensitivity_rhs", h}, 4},
        {{"get_sensitivity_rhsex", h}, 4},
        {{"get_solution", h}, 4},
        {{"get_solutioncount", h}, 1},
        {{"get_status", h}, 1},
        {{"get_statustext", h, 2}, 1},
        {{"get_total_iter", h}, 1},
        {{"get_total_nodes", h}, 1},
        {{"get_var_dualresult", h, 1}, 1},
        {{"get_var_primalresult", h, 1}, 1},
        {{"get_variables", h}, 2},
        {{"get_working_objective", h}, 1},
        {{"is_feasible", h, point}, 1},
        {{"is_feasible", h, point, 1e-6}, 1},
        {{"time_elapsed", h}, 1},
        {{"unscale", h}, 1},
        // settings: every family
        {{"get_epsel", h}, 1},
        {{"set_epsel", h, 1e-11}, 1},
        {{"get_verbose", h}, 1},
        {{"set_verbose", h, 1}, 1},
        {{"is_presolve", h, 4}, 1},
        {{"is_break_at_first", h}, 1},
        {{"get_mip_gap", h, 1}, 1},
        {{"set_mip_gap", h, 1, 1e-9}, 1},
        {{"is_infinite", h, 1e30}, 1},
        {{"get_timeout", h}, 1},
        {{"set_presolve", h, 4}, 1},
        {{"is_trace", h}, 1},
    };
}

std::string describe(const scenario &s) {
    return s.args[0].text() + " with " + std::to_string(s.args.size() - 1) + " arguments";
}

class host_faults : public ::testing::Test {
protected:
    void SetUp() override { std::system(("mkdir -p " + scratch_dir).c_str()); }
    void TearDown() override { std::system(("rm -rf " + scratch_dir).c_str()); }

    // Runs the scenario on a fresh plug-in and standard model, with the host
    // faults given; returns the outcome and how often the services were asked.
    struct run {
        call_result result;
        int allocs, prints;
        call_result after;  // the same call again, without faults
        call_result handles;
    };
    run run_once(const scenario &s, int alloc_fault, int print_fault, bool verbose) {
        kestrix_host::plugin host;
        build_standard_model(host);
        if (verbose) host.call({"set_verbose", 0, 6});
        host.fail_alloc_at(alloc_fault);
        host.fail_print_at(print_fault);
        run r;
        r.result = host.call(s.args, s.results);
        r.allocs = host.last_alloc_count();
        r.prints = host.last_print_count();
        host.fail_alloc_at(0);
        host.fail_print_at(0);
        r.handles = host.call({"print_handle"});
        r.after = host.call(s.args, s.results);
        return r;
    }
};

TEST_F(host_faults, every_command_survives_a_fault_at_every_service_call) {
    for (const scenario &s : every_command()) {
        for (bool verbose : {false, true}) {
            run clean = run_once(s, 0, 0, verbose);
            ASSERT_TRUE(clean.result.ok() || clean.result.error_name == "kestrix")
                << describe(s) << ": " << clean.result.error;
            ASSERT_EQ(clean.result.error.find("Unimplemented"), std::string::npos) << describe(s);
            for (int n = 1; n <= clean.allocs; ++n) {
                run faulted = run_once(s, n, 0, verbose);
                EXPECT_EQ(faulted.result.error_name, "host") << describe(s) << " alloc " << n;
                EXPECT_EQ(faulted.result.error, "out of memory") << describe(s) << " alloc " << n;
                EXPECT_TRUE(faulted.handles.ok()) << describe(s) << " alloc " << n;
                EXPECT_EQ(faulted.after.ok(), clean.after.ok()) << describe(s) << " alloc " << n;
            }
            for (int n = 1; n <= clean.prints; ++n) {
                run faulted = run_once(s, 0, n, verbose);
                EXPECT_EQ(faulted.result.error_name, "host") << describe(s) << " print " << n;
                EXPECT_EQ(faulted.result.error, "interrupted") << describe(s) << " print " << n;
                EXPECT_TRUE(faulted.handles.ok()) << describe(s) << " print " << n;
                EXPECT_EQ(faulted.after.ok(), clean.after.ok()) << describe(s) << " print " << n;
            }
        }
    }
}

// A fault leaves a model as it was when it strikes before the command acts:
// the 1x1 result of make_lp comes before the model.
TEST_F(host_faults, a_fault_in_make_lp_creates_no_model) {
    kestrix_host::plugin host;
    host.fail_alloc_at(1);
    EXPECT_EQ(host.call({"make_lp", 1, 1}).error_name, "host");
    host.fail_alloc_at(0);
    EXPECT_EQ(host.call({"print_handle"})[0].rows(), 0);
    EXPECT_EQ(host.call({"make_lp", 1, 1})[0].real(), 0);
}

// lp_solve's log reaches the host only once lp_solve has returned: an
// interrupt while printing leaves the solved model intact.
TEST_F(host_faults, an_interrupt_while_lp_solve_logs_leaves_the_solve_complete) {
    kestrix_host::plugin host;
    build_standard_model(host);
    host.call({"set_verbose", 0, 5});
    host.fail_print_at(1);
    call_result r = host.call({"solve", 0});
    ASSERT_EQ(r.error_name, "host");
    host.fail_print_at(0);
    EXPECT_EQ(host.call({"get_objective", 0})[0].real(), 2.0);
}

}  // namespace
