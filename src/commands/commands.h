// Handlers named in the command table, one section per command group.
#pragma once

#include <lpsolve/lp_lib.h>

// ---- the gateway and the handle registry
void lp_solve_version_command();
void make_lp_command();
void delete_lp_command();
void print_handle_command();

// ---- model files and printing
#include "files.h"  // the generic file-name and printer handlers
void read_lp_command();
void read_mps_command();
void read_freemps_command();
void read_XLI_command();
void write_XLI_command();
void set_outputfile_command();
void print_str_command();

// ---- model building
// The family templates the table names for most commands of the group.
#include "building.h"

void add_constraint_command();
void add_constraint_pairs_command();
void set_bounds_command();
void set_obj_command();
void set_mat_command();
void add_SOS_command();
void set_basis_command();
void set_rh_vec_command();

// ---- model queries
#include "queries.h"  // the generic per-index value and name handlers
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
#include "solving.h"  // the generic vector, scalar and indexed answer handlers
void solve_command();
void get_solution_command();
void get_sensitivity_obj_command();
void get_sensitivity_rhs_command();
void is_feasible_command();
void get_statustext_command();
void unscale_command();

// ---- solver settings
#include "settings.h"  // the generic setter, getter and query handlers
void set_mip_gap_command();
