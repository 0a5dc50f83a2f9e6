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
    {"get_Ncolumns",          model_value_command<int, get_Ncolumns>,                       1},
    {"get_no_cols",           model_value_command<int, get_Ncolumns>,                       1},
    {"get_Nrows",             model_value_command<int, get_Nrows>,                          1},
    {"get_no_rows",           model_value_command<int, get_Nrows>,                          1},
    {"get_nonzeros",          model_value_command<int, get_nonzeros>,                       1},
    {"get_Norig_columns",     model_value_command<int, get_Norig_columns>,                  1},
    {"get_Norig_rows",        model_value_command<int, get_Norig_rows>,                     1},
    {"is_add_rowmode",        model_value_command<MYBOOL, is_add_rowmode>,                  1},
    {"is_maxim",              model_value_command<MYBOOL, is_maxim>,                        1},
    {"get_lp_name",           get_lp_name_command,                                          1},
    {"get_problem_name",      get_lp_name_command,                                          1},
    {"get_objective_name",    get_objective_name_command,                                   1},
    {"get_obj_fn",            get_obj_fn_command,                                           1},
    {"get_obj_fun",           get_obj_fn_command,                                           1},
    {"get_lp_index",          index_value_command<int, get_lp_index>,                       1},
    {"get_orig_index",        index_value_command<int, get_orig_index>,                     1},
    {"get_column",            get_column_command,                                           1},
    {"get_row",               get_row_command,                                              1},
    {"get_lowbo",             indexed_value_command<REAL, get_lowbo, columns_1_to_N>,       1},
    {"get_upbo",              indexed_value_command<REAL, get_upbo, columns_1_to_N>,        1},
    {"get_var_branch",        indexed_value_command<int, get_var_branch, columns_1_to_N>,   1},
    {"get_var_priority",      indexed_value_command<int, get_var_priority, columns_1_to_N>, 1},
    {"is_int",                indexed_value_command<MYBOOL, is_int, columns_1_to_N>,        1},
    {"get_int",               indexed_value_command<MYBOOL, is_int, columns_1_to_N>,        1},
    {"is_binary",             indexed_value_command<MYBOOL, is_binary, columns_1_to_N>,     1},
    // lp_solve 5.5.2.5 declares no is_free: is_unbounded is the same query.
    {"is_free",               indexed_value_command<MYBOOL, is_unbounded, columns_1_to_N>,  1},
    {"is_negative",           indexed_value_command<MYBOOL, is_negative, columns_1_to_N>,   1},
    {"is_semicont",           indexed_value_command<MYBOOL, is_semicont, columns_1_to_N>,   1},
    {"is_SOS_var",            indexed_value_command<MYBOOL, is_SOS_var, columns_1_to_N>,    1},
    {"get_constr_type",       indexed_value_command<int, get_constr_type, rows_1_to_N>,     1},
    {"get_constr_types",      indexed_value_command<int, get_constr_type, rows_1_to_N>,     1},
    {"get_rh_range",          indexed_value_command<REAL, get_rh_range, rows_1_to_N>,       1},
    {"get_rh",                indexed_value_command<REAL, get_rh, rows_0_to_N>,             1},
    {"get_col_name",          indexed_name_command<get_col_name, columns_1_to_N>,           1},
    {"get_col_names",         indexed_name_command<get_col_name, columns_1_to_N>,           1},
    {"get_origcol_name",      indexed_name_command<get_origcol_name, columns_1_to_N>,       1},
    {"get_row_name",          indexed_name_command<get_row_name, rows_1_to_N>,              1},
    {"get_row_names",         indexed_name_command<get_row_name, rows_1_to_N>,              1},
    {"get_origrow_name",      indexed_name_command<get_origrow_name, rows_1_to_N>,          1},
    {"get_basis",             get_basis_command,                                            1},
    {"get_mat",               get_mat_command,                                              1},
    {"mat_elm",               get_mat_command,                                              1},
    {"get_nameindex",         get_nameindex_command,                                        1},
    {"is_constr_type",        is_constr_type_command,                                       1},

    // ---- solving and results

    // ---- solver settings
};
// clang-format on

const std::size_t command_count = sizeof command_table / sizeof command_table[0];
