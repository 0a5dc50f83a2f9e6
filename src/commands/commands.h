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

// ---- solving and results

// ---- solver settings
