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
    {"add_column",            sparse_vector_command<add_columnex, each_row_from_objective>,                  1},
    {"add_columnex",          sparse_vector_command<add_columnex, each_row_from_objective>,                  1},
    {"add_constraint",        add_constraint_command,                                                        1},
    {"add_constraintex",      add_constraint_command,                                                        1},
    {"set_column",            numbered_sparse_vector_command<checked_set_columnex, each_row_from_objective>, 1},
    {"set_columnex",          numbered_sparse_vector_command<checked_set_columnex, each_row_from_objective>, 1},
    {"set_row",               numbered_sparse_vector_command<set_rowex, each_column>,                        1},
    {"set_rowex",             numbered_sparse_vector_command<set_rowex, each_column>,                        1},
    {"set_obj_fn",            sparse_vector_command<set_obj_fnex, each_column>,                              1},
    {"set_obj_fnex",          sparse_vector_command<set_obj_fnex, each_column>,                              1},
    {"set_obj",               set_obj_command,                                                               1},
    {"set_lowbo",             vector_or_single_command<set_lowbo, real_arg, each_column>,                    1},
    {"set_upbo",              vector_or_single_command<set_upbo, real_arg, each_column>,                     1},
    {"set_bounds",            set_bounds_command,                                                            1},
    {"set_binary",            vector_or_single_command<set_binary, flag_arg, each_column>,                   1},
    {"set_int",               vector_or_single_command<set_int, flag_arg, each_column>,                      1},
    {"set_semicont",          vector_or_single_command<set_semicont, flag_arg, each_column>,                 1},
    {"set_var_branch",        vector_or_single_command<set_var_branch, integer_arg, each_column>,            1},
    {"set_constr_type",       vector_or_single_command<set_constr_type, integer_arg, each_row>,              1},
    {"set_rh",                vector_or_single_command<set_rh, real_arg, each_row_from_objective>,           1},
    {"set_rh_range",          vector_or_single_command<set_rh_range, real_arg, each_row>,                    1},
    {"set_col_name",          vector_or_single_command<checked_set_col_name, name_arg, each_column>,         1},
    {"set_row_name",          vector_or_single_command<set_row_name, name_arg, each_row>,                    1},
    {"set_mat",               set_mat_command,                                                               1},
    {"add_SOS",               add_SOS_command,                                                               1},
    {"set_basis",             set_basis_command,                                                             1},
    {"column_in_lp",          dense_vector_command<column_in_lp, each_row_from_objective>,                   1},
    {"set_rh_vec",            set_rh_vec_command,                                                            1},
    {"set_var_weights",       dense_vector_command<set_var_weights, each_column>,                            1},
    {"del_column",            argument_command<del_column, integer_arg>,                                     1},
    {"del_constraint",        argument_command<checked_del_constraint, integer_arg>,                         1},
    {"set_add_rowmode",       argument_command<set_add_rowmode, flag_arg>,                                   1},
    {"set_free",              argument_command<set_free, integer_arg>,                                       1},
    {"set_lp_name",           argument_command<set_lp_name, name_arg>,                                       1},
    {"set_sense",             argument_command<set_sense, flag_arg>,                                         1},
    {"set_maxim",             model_command<set_maxim>,                                                      1},
    {"set_minim",             model_command<set_minim>,                                                      1},
    {"default_basis",         model_command<default_basis>,                                                  1},

    // ---- model queries

    // ---- solving and results

    // ---- solver settings
};
// clang-format on

const std::size_t command_count = sizeof command_table / sizeof command_table[0];
