// One valid call of every command, on a standard model, with the kind of each
// argument: the table that the host-fault and bad-input tests walk.
#pragma once

#include <string>
#include <unistd.h>
#include <vector>

#include "test_support.h"

// A scratch folder for the files the calls write and read.
inline const std::string &scratch_dir() {
    static const std::string dir = temp_file("kestrix_scenarios_" + std::to_string(getpid()));
    return dir;
}
inline std::string scratch(const char *name) { return scratch_dir() + "/" + name; }

// Handle 0, in a registry emptied first: a solved MIP of 2 rows and 3 columns
// with names; it prints to a scratch file, and has been written as LP, MPS and
// free MPS.
inline void build_standard_model(kestrix_host::plugin &host) {
    host.set_print_service(true);
    for (double h : host.call({"print_handle"})[0].reals()) host.call({"delete_lp", h});
    host.take_printed();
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
    std::vector<value> args;  // the command name first
    int results;              // how many results the call asks for
    // One letter for each argument after the name: H handle, S scalar, T text
    // (a label, cut to its buffer), F file name, library name or option text
    // of up to 259 characters, O option text of up to 49, V numeric vector,
    // L name list, M whole matrix.
    std::string kinds;
    // The count the argument-count message names when one more argument is
    // given; -1 where one more argument is another valid form (or ignored).
    int count_with_one_more;
};

inline std::string describe(const scenario &s) {
    return s.args[0].text() + " with " + std::to_string(s.args.size() - 1) + " arguments";
}

inline std::vector<scenario> every_command() {
    const value h = 0;
    const std::vector<double> cols3{1, 2, 3};
    const std::vector<double> rows2{1, 2};
    const std::vector<double> rows3{0, 1, 2};
    const std::vector<double> point{3, 2, 1, 1, 1};
    const value names3 = value::char_rows({"a", "b", "c"});
    const value names2 = value::char_rows({"r", "s"});
    const value matrix = value::reals(2, 3, {1, 1, 1, 0, 1, 2});
    std::vector<scenario> all = {
        {{"lp_solve_version"}, 1, "", 0},
        {{"make_lp", 2, 2}, 1, "SS", 2},
        {{"delete_lp", h}, 1, "H", 1},
        {{"free_lp", h}, 1, "H", 1},
        {{"print_handle"}, 1, "", -1},
        // files and printing
        {{"read_lp", scratch("model.lp"), 1, "named"}, 1, "FST", 3},
        {{"read_LP", scratch("model.lp"), 1, "named"}, 1, "FST", 3},
        {{"read_lp_file", scratch("model.lp"), 1, "named"}, 1, "FST", 3},
        {{"read_mps", scratch("model.mps"), 1}, 1, "FS", 2},
        {{"read_MPS", scratch("model.mps"), 1}, 1, "FS", 2},
        {{"read_freemps", scratch("model.fmps"), 1}, 1, "FS", 2},
        {{"read_freeMPS", scratch("model.fmps"), 1}, 1, "FS", 2},
        {{"read_XLI", "no_such_xli", scratch("model.lp"), "", "", 1}, 1, "FFFFS", 5},
        {{"write_lp", h, scratch("out.lp")}, 1, "HF", 2},
        {{"write_LP", h, scratch("out.lp")}, 1, "HF", 2},
        {{"write_mps", h, scratch("out.mps")}, 1, "HF", 2},
        {{"write_MPS", h, scratch("out.mps")}, 1, "HF", 2},
        {{"write_freemps", h, scratch("out.fmps")}, 1, "HF", 2},
        {{"write_freeMPS", h, scratch("out.fmps")}, 1, "HF", 2},
        {{"write_XLI", h, scratch("out.xli"), "", 0}, 1, "HFOS", 4},
        {{"set_XLI", h, "no_such_xli"}, 1, "HF", 2},
        {{"has_XLI", h}, 1, "H", 1},
        {{"is_nativeXLI", h}, 1, "H", 1},
        {{"set_BFP", h, ""}, 1, "HF", 2},
        {{"has_BFP", h}, 1, "H", 1},
        {{"is_nativeBFP", h}, 1, "H", 1},
        {{"set_outputfile", h, scratch("print2.txt")}, 1, "HF", 2},
        {{"print_lp", h}, 1, "H", 1},
        {{"print_objective", h}, 1, "H", 1},
        {{"print_solution", h, 2}, 1, "HS", 2},
        {{"print_constraints", h, 1}, 1, "HS", 2},
        {{"print_duals", h}, 1, "H", 1},
        {{"print_scales", h}, 1, "H", 1},
        {{"print_tableau", h}, 1, "H", 1},
        {{"print_str", h, "text"}, 1, "HT", 2},
        {{"print_debugdump", h, scratch("dump.txt")}, 1, "HF", 2},
        // building
        {{"add_column", h, rows3}, 1, "HV", 2},
        {{"add_columnex", h, rows3}, 1, "HV", -1},
        {{"add_columnex", h, std::vector<double>{2, 1}, std::vector<double>{0, 2}}, 1, "HVV", 2},
        {{"add_constraint", h, cols3, 3, 4}, 1, "HVSS", 4},
        {{"add_constraintex", h, cols3, 1, 4}, 1, "HVSS", -1},
        {{"add_constraintex", h, std::vector<double>{1, 1}, std::vector<double>{3, 1}, 1, 4}, 1, "HVVSS", 4},
        {{"add_SOS", h, "sos", 1, 1, rows2, rows2}, 1, "HTSSVV", 6},
        {{"column_in_lp", h, std::vector<double>{1, 1, 1}}, 1, "HV", 2},
        {{"default_basis", h}, 1, "H", 1},
        {{"del_column", h, 1}, 1, "HS", 2},
        {{"del_constraint", h, 1}, 1, "HS", 2},
        {{"set_add_rowmode", h, 0}, 1, "HS", 2},
        {{"set_basis", h, std::vector<double>{-1, -2}, 0}, 1, "HVS", 3},
        {{"set_binary", h, 1, 1}, 1, "HSS", 3},
        {{"set_binary", h, std::vector<double>{0, 1, 0}}, 1, "HV", -1},
        {{"set_bounds", h, 1, 0, 5}, 1, "HSSS", 4},
        {{"set_bounds", h, std::vector<double>{0, 0, 0}, std::vector<double>{5, 5, 5}}, 1, "HVV", -1},
        {{"set_col_name", h, 2, "y"}, 1, "HST", 3},
        {{"set_col_name", h, names3}, 1, "HL", -1},
        {{"set_column", h, 1, rows3}, 1, "HSV", 3},
        {{"set_columnex", h, 1, rows3}, 1, "HSV", -1},
        {{"set_columnex", h, 1, std::vector<double>{5}, std::vector<double>{1}}, 1, "HSVV", 3},
        {{"set_constr_type", h, 1, 2}, 1, "HSS", 3},
        {{"set_constr_type", h, rows2}, 1, "HV", -1},
        {{"set_free", h, 1}, 1, "HS", 2},
        {{"set_int", h, 1, 1}, 1, "HSS", 3},
        {{"set_int", h, std::vector<double>{1, 0, 1}}, 1, "HV", -1},
        {{"set_lowbo", h, 1, 1}, 1, "HSS", 3},
        {{"set_lowbo", h, cols3}, 1, "HV", -1},
        {{"set_lp_name", h, "model"}, 1, "HT", 2},
        {{"set_mat", h, 1, 1, 5}, 1, "HSSS", 4},
        {{"set_mat", h, matrix}, 1, "HM", 4},
        {{"set_maxim", h}, 1, "H", 1},
        {{"set_minim", h}, 1, "H", 1},
        {{"set_obj", h, 1, 4}, 1, "HSS", 3},
        {{"set_obj", h, cols3}, 1, "HV", -1},
        {{"set_obj_fn", h, cols3}, 1, "HV", 2},
        {{"set_obj_fnex", h, cols3}, 1, "HV", -1},
        {{"set_obj_fnex", h, std::vector<double>{}, std::vector<double>{}}, 1, "HVV", 2},
        {{"set_rh", h, 1, 4}, 1, "HSS", 3},
        {{"set_rh", h, rows3}, 1, "HV", -1},
        {{"set_rh_range", h, 1, 2}, 1, "HSS", 3},
        {{"set_rh_range", h, rows2}, 1, "HV", -1},
        {{"set_rh_vec", h, rows2}, 1, "HV", 2},
        {{"set_row", h, 1, cols3}, 1, "HSV", 3},
        {{"set_rowex", h, 1, cols3}, 1, "HSV", -1},
        {{"set_rowex", h, 0, std::vector<double>{1, 2}, std::vector<double>{1, 2}}, 1, "HSVV", 3},
        {{"set_row_name", h, 1, "r"}, 1, "HST", 3},
        {{"set_row_name", h, names2}, 1, "HL", -1},
        {{"set_semicont", h, 1, 1}, 1, "HSS", 3},
        {{"set_semicont", h, std::vector<double>{0, 1, 0}}, 1, "HV", -1},
        {{"set_sense", h, 1}, 1, "HS", 2},
        {{"set_upbo", h, 1, 8}, 1, "HSS", 3},
        {{"set_upbo", h, std::vector<double>{8, 8, 8}}, 1, "HV", -1},
        {{"set_var_branch", h, 1, 1}, 1, "HSS", 3},
        {{"set_var_branch", h, std::vector<double>{0, 1, 0}}, 1, "HV", -1},
        {{"set_var_weights", h, cols3}, 1, "HV", 2},
        // queries
        {{"get_basis", h}, 1, "H", -1},
        {{"get_basis", h, 1}, 1, "HS", 2},
        {{"get_col_name", h}, 1, "H", -1},
        {{"get_col_name", h, 1}, 1, "HS", 2},
        {{"get_col_names", h}, 1, "H", -1},
        {{"get_column", h, 1}, 2, "HS", 2},
        {{"get_constr_type", h}, 1, "H", -1},
        {{"get_constr_type", h, 1}, 1, "HS", 2},
        {{"get_constr_types", h}, 1, "H", -1},
        {{"get_lowbo", h}, 1, "H", -1},
        {{"get_lowbo", h, 1}, 1, "HS", 2},
        {{"get_lp_index", h, 1}, 1, "HS", 2},
        {{"get_lp_name", h}, 1, "H", 1},
        {{"get_problem_name", h}, 1, "H", 1},
        {{"get_mat", h}, 2, "H", 3},
        {{"get_mat", h, 1, 1}, 1, "HSS", 3},
        {{"mat_elm", h, 1, 1}, 1, "HSS", 3},
        {{"get_nameindex", h, "x", 0}, 1, "HTS", 3},
        {{"get_Ncolumns", h}, 1, "H", 1},
        {{"get_no_cols", h}, 1, "H", 1},
        {{"get_nonzeros", h}, 1, "H", 1},
        {{"get_Norig_columns", h}, 1, "H", 1},
        {{"get_Norig_rows", h}, 1, "H", 1},
        {{"get_Nrows", h}, 1, "H", 1},
        {{"get_no_rows", h}, 1, "H", 1},
        {{"get_obj_fn", h}, 2, "H", 1},
        {{"get_obj_fun", h}, 2, "H", 1},
        {{"get_objective_name", h}, 1, "H", 1},
        {{"get_orig_index", h, 1}, 1, "HS", 2},
        {{"get_origcol_name", h}, 1, "H", -1},
        {{"get_origcol_name", h, 1}, 1, "HS", 2},
        {{"get_origrow_name", h}, 1, "H", -1},
        {{"get_origrow_name", h, 1}, 1, "HS", 2},
        {{"get_rh", h}, 1, "H", -1},
        {{"get_rh", h, 0}, 1, "HS", 2},
        {{"get_rh_range", h}, 1, "H", -1},
        {{"get_row", h, 1}, 2, "HS", 2},
        {{"get_row_name", h}, 1, "H", -1},
        {{"get_row_name", h, 1}, 1, "HS", 2},
        {{"get_row_names", h}, 1, "H", -1},
        {{"get_upbo", h}, 1, "H", -1},
        {{"get_var_branch", h}, 1, "H", -1},
        {{"get_var_priority", h}, 1, "H", -1},
        {{"is_add_rowmode", h}, 1, "H", 1},
        {{"is_binary", h}, 1, "H", -1},
        {{"is_constr_type", h, 1, 1}, 1, "HSS", 3},
        {{"is_free", h}, 1, "H", -1},
        {{"is_int", h}, 1, "H", -1},
        {{"get_int", h, 3}, 1, "HS", 2},
        {{"is_maxim", h}, 1, "H", 1},
        {{"is_negative", h}, 1, "H", -1},
        {{"is_semicont", h}, 1, "H", -1},
        {{"is_SOS_var", h}, 1, "H", -1},
        // solving
        {{"solve", h}, 1, "H", 1},
        {{"get_constraints", h}, 2, "H", 1},
        {{"get_dual_solution", h}, 2, "H", 1},
        {{"get_reduced_costs", h}, 2, "H", 1},
        {{"get_max_level", h}, 1, "H", 1},
        {{"get_objective", h}, 1, "H", 1},
        {{"get_primal_solution", h}, 2, "H", 1},
        {{"get_sensitivity_obj", h}, 5, "H", 1},
        {{"get_sensitivity_objex", h}, 5, "H", 1},
        {{"get_sensitivity_rhs", h}, 4, "H", 1},
        {{"get_sensitivity_rhsex", h}, 4, "H", 1},
        {{"get_solution", h}, 4, "H", 1},
        {{"get_solutioncount", h}, 1, "H", 1},
        {{"get_status", h}, 1, "H", 1},
        {{"get_statustext", h, 2}, 1, "HS", 2},
        {{"get_total_iter", h}, 1, "H", 1},
        {{"get_total_nodes", h}, 1, "H", 1},
        {{"get_var_dualresult", h, 1}, 1, "HS", 2},
        {{"get_var_primalresult", h, 1}, 1, "HS", 2},
        {{"get_variables", h}, 2, "H", 1},
        {{"get_working_objective", h}, 1, "H", 1},
        {{"is_feasible", h, point}, 1, "HV", -1},
        {{"is_feasible", h, point, 1e-6}, 1, "HVS", 3},
        {{"time_elapsed", h}, 1, "H", 1},
        {{"unscale", h}, 1, "H", 1},
        // settings with an argument of their own
        {{"get_mip_gap", h, 1}, 1, "HS", 2},
        {{"set_mip_gap", h, 1, 1e-9}, 1, "HSS", 3},
    };
    // The other settings: getters and plain queries take the handle alone;
    // setters and masked queries one value.
    for (const char *name :
         {"get_anti_degen", "get_basiscrash", "get_bb_depthlimit", "get_bb_floorfirst", "get_bb_rule",
          "get_bounds_tighter", "get_break_at_value", "get_epsb", "get_epsd", "get_epsel", "get_epsint",
          "get_epsperturb", "get_epspivot", "get_improve", "get_infinite", "get_maxpivot", "get_negrange",
          "get_obj_bound", "get_pivoting", "get_presolve", "get_print_sol", "get_scalelimit", "get_scaling",
          "get_simplextype", "get_solutionlimit", "get_timeout", "get_verbose", "is_break_at_first",
          "is_debug", "is_integerscaling", "is_trace"})
        all.push_back({{name, h}, 1, "H", 1});
    for (const char *name :
         {"set_anti_degen", "set_basiscrash", "set_bb_depthlimit", "set_bb_floorfirst", "set_bb_rule",
          "set_bounds_tighter", "set_break_at_first", "set_break_at_value", "set_debug", "set_epsb",
          "set_epsd", "set_epsel", "set_epsint", "set_epsperturb", "set_epspivot", "set_improve",
          "set_infinite", "set_maxpivot", "set_negrange", "set_obj_bound", "set_pivoting", "set_preferdual",
          "set_presolve", "set_print_sol", "set_scalelimit", "set_scaling", "set_simplextype",
          "set_solutionlimit", "set_timeout", "set_trace", "set_verbose", "is_anti_degen", "is_infinite",
          "is_piv_mode", "is_piv_rule", "is_presolve", "is_scalemode", "is_scaletype"})
        all.push_back({{name, h, 1}, 1, "HS", 2});
    return all;
}
