// One valid call of every command, on a standard model, with the kind of each
// argument from the command reference: the table that the host-fault and
// bad-input tests walk.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_reference.h"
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
    // From the call's form in the reference: how many results the call asks
    // for (every one the form gives, its status result too; at least one);
    // one letter for each argument after the name: H handle, S scalar (real,
    // integer or flag), T text (a label, cut to its longest), F file name,
    // library name or option text of up to 259 characters, O option text of
    // up to 49, V numeric vector, L name list, M whole matrix; and the count
    // the argument-count message names when one more argument is given, -1
    // where one more argument is another valid form (or ignored).
    int results;
    std::string kinds;
    int count_with_one_more;
};

inline std::string describe(const scenario &s) {
    return s.args[0].text() + " with " + std::to_string(s.args.size() - 1) + " arguments";
}

inline char kind_letter(const reference::argument &a) {
    if (a.kind == "handle") return 'H';
    if (a.kind == "real" || a.kind == "integer" || a.kind == "flag") return 'S';
    if (a.kind == "text") return 'T';
    if (a.kind == "file") return a.max_length == 49 ? 'O' : 'F';
    if (a.kind == "vector") return 'V';
    if (a.kind == "names") return 'L';
    if (a.kind == "matrix") return 'M';
    throw std::logic_error("no letter for the argument kind " + a.kind);
}

inline scenario scenario_of(std::vector<value> args) {
    const reference::command &c = reference::named(args[0].text());
    const std::size_t given = args.size() - 1;
    const reference::form *f = reference::form_for(c, given);
    if (!f) throw std::logic_error(describe({args, 0, "", 0}) + ": no form of the command takes them");
    scenario s{std::move(args), std::max(1, f->results + (f->status_result ? 1 : 0)), "", -1};
    if (!f->any_count)
        for (const reference::argument &a : f->arguments) s.kinds += kind_letter(a);
    if (!reference::form_for(c, given + 1)) s.count_with_one_more = static_cast<int>(c.forms.back().arguments.size());
    return s;
}

// One valid call of every command: the calls below, and for every command
// without one (the settings), a call of each form with handle 0 and 1 for
// every number.
inline std::vector<scenario> every_command() {
    const value h = 0;
    const std::vector<double> cols3{1, 2, 3};
    const std::vector<double> rows2{1, 2};
    const std::vector<double> rows3{0, 1, 2};
    const std::vector<double> point{3, 2, 1, 1, 1};
    const value names3 = value::char_rows({"a", "b", "c"});
    const value names2 = value::char_rows({"r", "s"});
    const value matrix = value::reals(2, 3, {1, 1, 1, 0, 1, 2});
    const std::vector<std::vector<value>> calls = {
        {"lp_solve_version"},
        {"make_lp", 2, 2},
        {"delete_lp", h},
        {"free_lp", h},
        {"print_handle"},
        // files and printing
        {"read_lp", scratch("model.lp"), 1, "named"},
        {"read_LP", scratch("model.lp"), 1, "named"},
        {"read_lp_file", scratch("model.lp"), 1, "named"},
        {"read_mps", scratch("model.mps"), 1},
        {"read_MPS", scratch("model.mps"), 1},
        {"read_freemps", scratch("model.fmps"), 1},
        {"read_freeMPS", scratch("model.fmps"), 1},
        {"read_XLI", "no_such_xli", scratch("model.lp"), "", "", 1},
        {"write_lp", h, scratch("out.lp")},
        {"write_LP", h, scratch("out.lp")},
        {"write_mps", h, scratch("out.mps")},
        {"write_MPS", h, scratch("out.mps")},
        {"write_freemps", h, scratch("out.fmps")},
        {"write_freeMPS", h, scratch("out.fmps")},
        {"write_XLI", h, scratch("out.xli"), "", 0},
        {"set_XLI", h, "no_such_xli"},
        {"has_XLI", h},
        {"is_nativeXLI", h},
        {"set_BFP", h, ""},
        {"has_BFP", h},
        {"is_nativeBFP", h},
        {"set_outputfile", h, scratch("print2.txt")},
        {"print_lp", h},
        {"print_objective", h},
        {"print_solution", h, 2},
        {"print_constraints", h, 1},
        {"print_duals", h},
        {"print_scales", h},
        {"print_tableau", h},
        {"print_str", h, "text"},
        {"print_debugdump", h, scratch("dump.txt")},
        // building
        {"add_column", h, rows3},
        {"add_columnex", h, rows3},
        {"add_columnex", h, std::vector<double>{2, 1}, std::vector<double>{0, 2}},
        {"add_constraint", h, cols3, 3, 4},
        {"add_constraintex", h, cols3, 1, 4},
        {"add_constraintex", h, std::vector<double>{1, 1}, std::vector<double>{3, 1}, 1, 4},
        {"add_SOS", h, "sos", 1, 1, rows2, rows2},
        {"column_in_lp", h, std::vector<double>{1, 1, 1}},
        {"default_basis", h},
        {"del_column", h, 1},
        {"del_constraint", h, 1},
        {"set_add_rowmode", h, 0},
        {"set_basis", h, std::vector<double>{-1, -2}, 0},
        {"set_binary", h, 1, 1},
        {"set_binary", h, std::vector<double>{0, 1, 0}},
        {"set_bounds", h, 1, 0, 5},
        {"set_bounds", h, std::vector<double>{0, 0, 0}, std::vector<double>{5, 5, 5}},
        {"set_col_name", h, 2, "y"},
        {"set_col_name", h, names3},
        {"set_column", h, 1, rows3},
        {"set_columnex", h, 1, rows3},
        {"set_columnex", h, 1, std::vector<double>{5}, std::vector<double>{1}},
        {"set_constr_type", h, 1, 2},
        {"set_constr_type", h, rows2},
        {"set_free", h, 1},
        {"set_int", h, 1, 1},
        {"set_int", h, std::vector<double>{1, 0, 1}},
        {"set_lowbo", h, 1, 1},
        {"set_lowbo", h, cols3},
        {"set_lp_name", h, "model"},
        {"set_mat", h, 1, 1, 5},
        {"set_mat", h, matrix},
        {"set_maxim", h},
        {"set_minim", h},
        {"set_obj", h, 1, 4},
        {"set_obj", h, cols3},
        {"set_obj_fn", h, cols3},
        {"set_obj_fnex", h, cols3},
        {"set_obj_fnex", h, std::vector<double>{}, std::vector<double>{}},
        {"set_rh", h, 1, 4},
        {"set_rh", h, rows3},
        {"set_rh_range", h, 1, 2},
        {"set_rh_range", h, rows2},
        {"set_rh_vec", h, rows2},
        {"set_row", h, 1, cols3},
        {"set_rowex", h, 1, cols3},
        {"set_rowex", h, 0, std::vector<double>{1, 2}, std::vector<double>{1, 2}},
        {"set_row_name", h, 1, "r"},
        {"set_row_name", h, names2},
        {"set_semicont", h, 1, 1},
        {"set_semicont", h, std::vector<double>{0, 1, 0}},
        {"set_sense", h, 1},
        {"set_upbo", h, 1, 8},
        {"set_upbo", h, std::vector<double>{8, 8, 8}},
        {"set_var_branch", h, 1, 1},
        {"set_var_branch", h, std::vector<double>{0, 1, 0}},
        {"set_var_weights", h, cols3},
        // queries
        {"get_basis", h},
        {"get_basis", h, 1},
        {"get_col_name", h},
        {"get_col_name", h, 1},
        {"get_col_names", h},
        {"get_column", h, 1},
        {"get_constr_type", h},
        {"get_constr_type", h, 1},
        {"get_constr_types", h},
        {"get_lowbo", h},
        {"get_lowbo", h, 1},
        {"get_lp_index", h, 1},
        {"get_lp_name", h},
        {"get_problem_name", h},
        {"get_mat", h},
        {"get_mat", h, 1, 1},
        {"mat_elm", h, 1, 1},
        {"get_nameindex", h, "x", 0},
        {"get_Ncolumns", h},
        {"get_no_cols", h},
        {"get_nonzeros", h},
        {"get_Norig_columns", h},
        {"get_Norig_rows", h},
        {"get_Nrows", h},
        {"get_no_rows", h},
        {"get_obj_fn", h},
        {"get_obj_fun", h},
        {"get_objective_name", h},
        {"get_orig_index", h, 1},
        {"get_origcol_name", h},
        {"get_origcol_name", h, 1},
        {"get_origrow_name", h},
        {"get_origrow_name", h, 1},
        {"get_rh", h},
        {"get_rh", h, 0},
        {"get_rh_range", h},
        {"get_row", h, 1},
        {"get_row_name", h},
        {"get_row_name", h, 1},
        {"get_row_names", h},
        {"get_upbo", h},
        {"get_var_branch", h},
        {"get_var_priority", h},
        {"is_add_rowmode", h},
        {"is_binary", h},
        {"is_constr_type", h, 1, 1},
        {"is_free", h},
        {"is_int", h},
        {"get_int", h, 3},
        {"is_maxim", h},
        {"is_negative", h},
        {"is_semicont", h},
        {"is_SOS_var", h},
        // solving
        {"solve", h},
        {"get_constraints", h},
        {"get_dual_solution", h},
        {"get_reduced_costs", h},
        {"get_max_level", h},
        {"get_objective", h},
        {"get_primal_solution", h},
        {"get_sensitivity_obj", h},
        {"get_sensitivity_objex", h},
        {"get_sensitivity_rhs", h},
        {"get_sensitivity_rhsex", h},
        {"get_solution", h},
        {"get_solutioncount", h},
        {"get_status", h},
        {"get_statustext", h, 2},
        {"get_total_iter", h},
        {"get_total_nodes", h},
        {"get_var_dualresult", h, 1},
        {"get_var_primalresult", h, 1},
        {"get_variables", h},
        {"get_working_objective", h},
        {"is_feasible", h, point},
        {"is_feasible", h, point, 1e-6},
        {"time_elapsed", h},
        {"unscale", h},
        // settings with an argument of their own
        {"get_mip_gap", h, 1},
        {"set_mip_gap", h, 1, 1e-9},
    };
    std::vector<scenario> all;
    std::set<std::string> called;
    for (const std::vector<value> &args : calls) {
        all.push_back(scenario_of(args));
        called.insert(args[0].text());
    }
    for (const reference::command &c : reference::commands()) {
        if (called.count(c.name)) continue;
        for (const reference::form &f : c.forms) {
            std::vector<value> args{c.name};
            for (const reference::argument &a : f.arguments) {
                if (kind_letter(a) == 'H') args.push_back(0.0);
                else if (kind_letter(a) == 'S') args.push_back(1.0);
                else throw std::logic_error(c.name + " takes a " + a.kind + ": give it a call in every_command()");
            }
            all.push_back(scenario_of(args));
        }
    }
    return all;
}
