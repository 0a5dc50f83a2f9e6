// Handlers named in the command table, one section per command group.
#pragma once

#include <lpsolve/lp_lib.h>

// ---- the gateway and the handle registry
void lp_solve_version_command();
void make_lp_command();
void delete_lp_command();
void print_handle_command();

// ---- model files and printing
void read_lp_command();
void read_mps_command();
void read_freemps_command();
void read_XLI_command();
void write_XLI_command();
void set_outputfile_command();
void print_str_command();

// lp_solve calls taking a model and a file or library name.
using file_name_function = MYBOOL (*)(lprec *, char *);
template <file_name_function lp_solve_call> void file_name_command();
// lp_solve's XLI and BFP queries.
using model_flag_function = MYBOOL (*)(lprec *);
template <model_flag_function lp_solve_call> void library_flag_command();
using print_function = void (*)(lprec *);
template <print_function lp_solve_call> void print_command();
using print_columns_function = void (*)(lprec *, int);
template <print_columns_function lp_solve_call> void print_columns_command();

// ---- model building

// ---- model queries

// ---- solving and results

// ---- solver settings
