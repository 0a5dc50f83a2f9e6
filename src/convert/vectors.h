// Readers of vector, matrix-column and name-list arguments. A reader that
// returns has succeeded; on a bad value it ends the call before writing.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>

#include "../gateway/gateway.h"


// Dense readers: argument k must be a numeric vector of exactly n elements
// (exact) or at most n; element i goes to dest[offset + i]. Return the length.
int get_int_vector_arg(int k, int32_t *dest, int offset, int n, bool exact);
int get_real_vector_arg(int k, double *dest, int offset, int n, bool exact);

// Sparse reader: the nonzero elements of a vector of exactly n numbers
// (column 0), or of column `column` of a matrix with exactly n rows, as
// (value, index_base + i) pairs; NaN is not zero and is kept, for the command
// to refuse. Returns the pair count.
int get_sparse_vector_arg(int k, double *values, int32_t *indices, int index_base, int n,
                          int column);

// Whether the numeric argument k, or count values read from one, hold a NaN.
// NaN never reaches a model or a setting: a command given one answers its
// refusal and changes nothing.
bool holds_nan(int k);
bool holds_nan(const double *values, std::size_t count);

// A character matrix of exactly count rows, one name a row with trailing
// white space removed.
using name_list = scratch_vector<std::pmr::string>;
name_list get_string_list_arg(int k, int count);

// Copies at most size - 1 characters of a name and terminates it.
void copy_list_entry(const std::pmr::string &entry, char *dest, int size);
