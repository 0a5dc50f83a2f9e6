// Handlers named in the command table, one section per command group.
#pragma once

// ---- the gateway and the handle registry
void lp_solve_version_command();
void make_lp_command();
void delete_lp_command();
void print_handle_command();

// ---- model files and printing

// ---- model building

// ---- model queries

// ---- solving and results

// ---- solver settings
#include "settings.h"  // the generic setter, getter and query handlers
void set_mip_gap_command();
