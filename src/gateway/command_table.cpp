#include "command_table.h"

#include "../commands/commands.h"

// clang-format off
const command_entry command_table[] = {
    // ---- gateway and handle registry
    {"lp_solve_version",      lp_solve_version_command,      0},
    {"make_lp",               make_lp_command,               0},
    {"delete_lp",             delete_lp_command,             1},
    {"free_lp",               delete_lp_command,             1},
    {"print_handle",          print_handle_command,          0},

    // ---- model files and printing

    // ---- model building

    // ---- model queries

    // ---- solving and results

    // ---- solver settings
    {"get_anti_degen",        getter_command<int, get_anti_degen>,         1},
    {"set_anti_degen",        setter_command<int, set_anti_degen>,         1},
    {"is_anti_degen",         query_command<MYBOOL, int, is_anti_degen>,   1},
    {"get_basiscrash",        getter_command<int, get_basiscrash>,         1},
    {"set_basiscrash",        setter_command<int, set_basiscrash>,         1},
    {"get_bb_depthlimit",     getter_command<int, get_bb_depthlimit>,      1},
    {"set_bb_depthlimit",     setter_command<int, set_bb_depthlimit>,      1},
    {"get_bb_floorfirst",     getter_command<int, get_bb_floorfirst>,      1},
    {"set_bb_floorfirst",     setter_command<int, set_bb_floorfirst>,      1},
    {"get_bb_rule",           getter_command<int, get_bb_rule>,            1},
    {"set_bb_rule",           setter_command<int, set_bb_rule>,            1},
    {"get_bounds_tighter",    getter_command<MYBOOL, get_bounds_tighter>,  1},
    {"set_bounds_tighter",    setter_command<MYBOOL, set_bounds_tighter>,  1},
    {"is_break_at_first",     getter_command<MYBOOL, is_break_at_first>,   1},
    {"set_break_at_first",    setter_command<MYBOOL, set_break_at_first>,  1},
    {"get_break_at_value",    getter_command<REAL, get_break_at_value>,    1},
    {"set_break_at_value",    setter_command<REAL, set_break_at_value>,    1},
    {"is_debug",              getter_command<MYBOOL, is_debug>,            1},
    {"set_debug",             setter_command<MYBOOL, set_debug>,           1},
    {"get_epsb",              getter_command<REAL, get_epsb>,              1},
    {"set_epsb",              setter_command<REAL, set_epsb>,              1},
    {"get_epsd",              getter_command<REAL, get_epsd>,              1},
    {"set_epsd",              setter_command<REAL, set_epsd>,              1},
    {"get_epsel",             getter_command<REAL, get_epsel>,             1},
    {"set_epsel",             setter_command<REAL, set_epsel>,             1},
    {"get_epsint",            getter_command<REAL, get_epsint>,            1},
    {"set_epsint",            setter_command<REAL, set_epsint>,            1},
    {"get_epsperturb",        getter_command<REAL, get_epsperturb>,        1},
    {"set_epsperturb",        setter_command<REAL, set_epsperturb>,        1},
    {"get_epspivot",          getter_command<REAL, get_epspivot>,          1},
    {"set_epspivot",          setter_command<REAL, set_epspivot>,          1},
    {"get_improve",           getter_command<int, get_improve>,            1},
    {"set_improve",           setter_command<int, set_improve>,            1},
    {"get_infinite",          getter_command<REAL, get_infinite>,          1},
    {"set_infinite",          setter_command<REAL, set_infinite>,          1},
    {"is_infinite",           query_command<MYBOOL, REAL, is_infinite>,    1},
    {"is_integerscaling",     getter_command<MYBOOL, is_integerscaling>,   1},
    {"get_maxpivot",          getter_command<int, get_maxpivot>,           1},
    {"set_maxpivot",          setter_command<int, set_maxpivot>,           1},
    {"get_mip_gap",           query_command<REAL, MYBOOL, get_mip_gap>,    1},
    {"set_mip_gap",           set_mip_gap_command,                         1},
    {"get_negrange",          getter_command<REAL, get_negrange>,          1},
    {"set_negrange",          setter_command<REAL, set_negrange>,          1},
    {"get_obj_bound",         getter_command<REAL, get_obj_bound>,         1},
    {"set_obj_bound",         setter_command<REAL, set_obj_bound>,         1},
    {"get_pivoting",          getter_command<int, get_pivoting>,           1},
    {"set_pivoting",          setter_command<int, set_pivoting>,           1},
    {"is_piv_mode",           query_command<MYBOOL, int, is_piv_mode>,     1},
    {"is_piv_rule",           query_command<MYBOOL, int, is_piv_rule>,     1},
    {"set_preferdual",        setter_command<MYBOOL, set_preferdual>,      1},
    {"get_presolve",          getter_command<int, get_presolve>,           1},
    {"set_presolve",          setter_command<int, set_presolve_mode>,      1},
    {"is_presolve",           query_command<MYBOOL, int, is_presolve>,     1},
    {"get_print_sol",         getter_command<int, get_print_sol>,          1},
    {"set_print_sol",         setter_command<int, set_print_sol>,          1},
    {"get_scalelimit",        getter_command<REAL, get_scalelimit>,        1},
    {"set_scalelimit",        setter_command<REAL, set_scalelimit>,        1},
    {"get_scaling",           getter_command<int, get_scaling>,            1},
    {"set_scaling",           setter_command<int, set_scaling>,            1},
    {"is_scalemode",          query_command<MYBOOL, int, is_scalemode>,    1},
    {"is_scaletype",          query_command<MYBOOL, int, is_scaletype>,    1},
    {"get_simplextype",       getter_command<int, get_simplextype>,        1},
    {"set_simplextype",       setter_command<int, set_simplextype>,        1},
    {"get_solutionlimit",     getter_command<int, get_solutionlimit>,      1},
    {"set_solutionlimit",     setter_command<int, set_solutionlimit>,      1},
    {"get_timeout",           getter_command<long, get_timeout>,           1},
    {"set_timeout",           setter_command<long, set_timeout>,           1},
    {"is_trace",              getter_command<MYBOOL, is_trace>,            1},
    {"set_trace",             setter_command<MYBOOL, set_trace>,           1},
    {"get_verbose",           getter_command<int, get_verbose>,            1},
    {"set_verbose",           setter_command<int, set_verbose>,            1},
};
// clang-format on

const std::size_t command_count = sizeof command_table / sizeof command_table[0];
