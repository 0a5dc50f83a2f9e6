// The generic handlers of model files and printing, instantiated in the
// command table with the lp_solve function of the row.
#pragma once

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "model_files.h"

// The argument count a call is checked against: the count given when one of
// the command's forms takes it, else the largest, so that the message names
// the full form.
int arg_count_of_form(int fewest, int most);

// set_XLI, set_BFP, print_debugdump: the name goes to lp_solve even when
// empty; result 0 is lp_solve's answer.
template <MYBOOL(__WINAPI *call_with_name)(lprec *, char *)>
void file_name_command() {
    double *result = expect_args(2, with_result);
    char file_name[file_name_size];
    get_whole_string_arg(2, file_name, file_name_size);
    *result = call_with_name(current_lp, file_name);
}

// write_lp, write_mps, write_freemps: result 0 is 1 only when the whole
// model reached the file.
template <model_format format>
void write_model_command() {
    double *result = expect_args(2, with_result);
    char file_name[file_name_size];
    get_whole_string_arg(2, file_name, file_name_size);
    *result = write_model_file(current_lp, file_name, format);
}

// The printers without arguments of their own: no result.
template <void(__WINAPI *print)(lprec *)>
void print_command() {
    expect_args(1, no_result);
    print(current_lp);
}

// print_solution and print_constraints: the handle alone prints one column.
template <void(__WINAPI *print)(lprec *, int)>
void print_columns_command() {
    int count = arg_count_of_form(1, 2);
    expect_args(count, no_result);
    int32_t columns = count == 2 ? get_int_arg(2) : 1;
    print(current_lp, columns);
}
