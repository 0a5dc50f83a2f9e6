// The generic handlers of the model queries, instantiated in the command
// table with the lp_solve function of the row, the value type lp_lib.h
// declares for it and the rows or columns its list form runs over. Queries
// of one 1x1 value use the generic getter and query handlers of settings.h.
#pragma once

#include <string>

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "ranges.h"
#include "settings.h"

// lp_solve answers a null name for an index it rejects; that reads as the
// empty name.
inline const char *name_text(const char *name) { return name ? name : ""; }

// The handle alone: the answer for every index of the range as an n x 1
// column. (The handle and an index: query_command, the index passed to
// lp_solve unchecked.)
template <typename Result, Result(__WINAPI *query)(lprec *, int), typename Range>
void every_value_command() {
    int count = Range::count();
    double *values = create_real_result(count, 1, 0);
    for (int i = 0; i < count; ++i) values[i] = setting_result(query(current_lp, Range::first + i));
}

// The handle and an index: that one name.
template <char *(__WINAPI *name_of)(lprec *, int)>
void name_command() {
    int index = get_int_arg(2);
    create_text_result(name_text(name_of(current_lp, index)), 0);
}

// The handle alone: every name of the range, one a row.
template <char *(__WINAPI *name_of)(lprec *, int), typename Range>
void every_name_command() {
    int count = Range::count();
    auto copies = scratch_array<std::pmr::string>(static_cast<std::size_t>(count));
    auto list = scratch_array<const char *>(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // lp_solve writes the automatic names into one buffer: copy each at once.
        copies[i] = name_text(name_of(current_lp, Range::first + i));
        list[i] = copies[i].c_str();
    }
    create_string_result(list.data(), count, 0);
}

// ---- the commands no template covers
void get_lp_name_command();
void get_objective_name_command();
void get_obj_fn_command();
void get_row_command();
void get_column_command();
void get_mat_command();
void get_whole_matrix_command();
void get_basis_command();
void get_basis_flagged_command();
void get_nameindex_command();
void is_constr_type_command();
void get_rowex_command();
void get_columnex_command();
void get_constr_value_command();
void get_constr_value_dense_command();
void get_constr_value_sparse_command();
