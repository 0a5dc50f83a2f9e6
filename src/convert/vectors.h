// Readers of vector, matrix-column and name-list arguments. A reader that
// returns has succeeded; on a bad value it ends the call before writing.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <string>

#include "../gateway/gateway.h"


// Bulk readers: every element of a numeric value, in one pass over its
// storage, as doubles (each element type converts exactly) or as int32
// (truncated as to_int32 truncates). The _elements forms answer the host's
// own storage when it holds that type already, else a copy from the call
// arena.
void read_elements(const value_descriptor *d, double *dest);
void read_elements(const value_descriptor *d, int32_t *dest);
const double *real_elements(const value_descriptor *d);
const int32_t *int_elements(const value_descriptor *d);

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

// Nonzero values and their row or column numbers, in lp_solve's sparse form.
struct sparse_vector {
    double *values;
    int32_t *numbers;
    int count;
};

// lp_solve's own sparse form: argument values_k a numeric vector, argument
// numbers_k a numeric vector of as many row or column numbers (truncated
// toward zero), both empty for none. The pairs come in the order given; the
// arrays come from the call arena.
sparse_vector get_sparse_pairs_arg(int values_k, int numbers_k);

// The same, the pairs sorted by number, those of one number in the order
// given: as the pairs forms hand them to lp_solve.
sparse_vector get_sorted_pairs_arg(int values_k, int numbers_k);

// The two vectors of the pairs form, checked as get_sparse_pairs_arg checks
// them and left in the host's storage, for a command that reads them in place.
struct pair_vectors {
    const value_descriptor *values, *numbers;
    int count;
};
pair_vectors get_pair_vectors(int values_k, int numbers_k);

// Whether the numeric argument k, or count values read from one, hold a NaN.
// NaN never reaches a model or a setting: a command given one answers its
// refusal and changes nothing.
bool holds_nan(int k);
bool holds_nan(const double *values, std::size_t count);
inline bool holds_nan(const sparse_vector &v) { return holds_nan(v.values, static_cast<std::size_t>(v.count)); }

// A character matrix of exactly count rows, one name a row with trailing
// white space removed.
using name_list = scratch_vector<std::pmr::string>;
name_list get_string_list_arg(int k, int count);

// Copies at most size - 1 characters of a name and terminates it.
void copy_list_entry(const std::pmr::string &entry, char *dest, int size);
