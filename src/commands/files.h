// The generic handlers of model files and printing, instantiated in the
// command table with the lp_solve function of the row.
#pragma once

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "../lpsolve/model_files.h"

// read_params' and write_params' arguments: the file, then the options
// (the section's name and more) when given.
struct params_file_arguments {
    char file_name[file_name_size];
    char options[short_text_size] = "";
};
inline params_file_arguments get_params_file_arguments() {
    params_file_arguments a;
    get_whole_string_arg(2, a.file_name, file_name_size);
    if (call.arg_count - 1 == 3) get_whole_string_arg(3, a.options, short_text_size);
    return a;
}

// set_XLI, set_BFP, print_debugdump: the name goes to lp_solve even when
// empty; result 0 is lp_solve's answer.
template <MYBOOL(__WINAPI *call_with_name)(lprec *, char *)>
void file_name_command() {
    double *result = create_scalar_result();
    char file_name[file_name_size];
    get_whole_string_arg(2, file_name, file_name_size);
    *result = call_with_name(current_lp, file_name);
}

// write_lp, write_mps, write_freemps: result 0 is 1 only when the whole
// model reached the file.
template <model_format format>
void write_model_command() {
    double *result = create_scalar_result();
    char file_name[file_name_size];
    get_whole_string_arg(2, file_name, file_name_size);
    *result = write_model_file(current_lp, file_name, format);
}

// The printers without arguments of their own: no result.
template <void(__WINAPI *print)(lprec *)>
void print_command() {
    print(current_lp);
}

// print_solution and print_constraints: in the given number of columns, or
// in one.
template <void(__WINAPI *print)(lprec *, int)>
void print_columns_command() {
    print(current_lp, get_int_arg(2));
}
template <void(__WINAPI *print)(lprec *, int)>
void print_one_column_command() {
    print(current_lp, 1);
}

// ---- the commands no template covers
void read_lp_command();
void read_mps_command();
void read_freemps_command();
void read_XLI_command();
void write_XLI_command();
void set_outputfile_command();
void print_str_command();
void print_as_written_command();
void read_lpex_command();
void read_mpsex_command();
void read_freempsex_command();
void write_lpex_command();
void MPS_writefileex_command();
void write_params_command();
void read_basis_command();
