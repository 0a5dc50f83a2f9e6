// Handlers named in the command table, one section per command group.
#pragma once

// ---- the gateway and the handle registry
void lp_solve_version_command();
void make_lp_command();
void delete_lp_command();
void print_handle_command();

// ---- model files and printing

// ---- model building
// The family templates the table names for most commands of the group.
#include "building.h"

void add_constraint_command();
void set_bounds_command();
void set_obj_command();
void set_mat_command();
void add_SOS_command();
void set_basis_command();
void set_rh_vec_command();

// ---- model queries
#include "queries.h"  // the generic per-model, per-index and name handlers
void get_lp_name_command();
void get_objective_name_command();
void get_obj_fn_command();
void get_row_command();
void get_column_command();
void get_mat_command();
void get_basis_command();
void get_nameindex_command();
void is_constr_type_command();

// ---- solving and results

// ---- solver settings
#include "settings.h"  // the generic setter, getter and query handlers
void set_mip_gap_command();
