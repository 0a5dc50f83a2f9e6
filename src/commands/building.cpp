// Model building: the commands that fill and change a model and do not fit
// one of the family templates of building.h.
#include "building.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

int32_t get_constraint_type_arg(int k) {
    int32_t type = get_int_arg(k);
    if (type != LE && type != GE && type != EQ) fail("invalid constraint type.");
    return type;
}

void add_constraint_command() {
    double *result = create_scalar_result();
    int32_t type = get_constraint_type_arg(3);
    double rh = get_scalar_arg(4);
    sparse_vector row = get_sparse_arg<each_column>(2);
    if (holds_nan(row) || std::isnan(rh)) {
        *result = FALSE;
        return;
    }
    *result = checked_add_constraintex(current_lp, row.count, row.values, row.numbers, type, rh);
}

void add_constraint_pairs_command() {
    double *result = create_scalar_result();
    int32_t type = get_constraint_type_arg(4);
    double rh = get_scalar_arg(5);
    sparse_vector row = get_sorted_pairs_arg(2, 3);
    *result = numbers_fit<each_column>(row) && !holds_nan(row) && !std::isnan(rh) &&
              checked_add_constraintex(current_lp, row.count, row.values, row.numbers, type, rh);
}

void set_bounds_command() {
    double *result = create_scalar_result();
    double upper = get_scalar_arg(4);
    double lower = get_scalar_arg(3);
    int32_t column = get_int_arg(2);
    *result = std::isnan(lower) || std::isnan(upper) ? FALSE : set_bounds(current_lp, column, lower, upper);
}

// Two vectors, lower and upper bounds: every column.
void set_every_bounds_command() {
    double *result = create_scalar_result();
    int n = each_column::count();
    scratch_vector<double> lower = real_arg::all(2, n);
    scratch_vector<double> upper = real_arg::all(3, n);
    if (real_arg::refused(2) || real_arg::refused(3)) {
        *result = FALSE;
        return;
    }
    *result = set_each(n, [&](int i) { return set_bounds(current_lp, i + 1, lower[i], upper[i]); });
}

// Replaces every column's constraint coefficients from one Nrows x Ncolumns
// matrix; each column is stored together with its objective coefficient, so
// the objective function stays as it was. Every column is read before any is
// stored, so that a NaN anywhere changes nothing; the result is made last.
void set_whole_matrix_command() {
    const value_descriptor *matrix = arg_value(2);
    int rows = get_Nrows(current_lp);
    int columns = get_Ncolumns(current_lp);
    if (matrix->rows != rows || matrix->cols != columns || !is_numeric(matrix))
        fail("invalid argument.");
    scratch_vector<double> objective = scratch_array<double>(columns + 1);
    unsigned char status = get_row(current_lp, 0, objective.data());
    // Column c's entries, its objective coefficient first when nonzero, are
    // entries from starts[c - 1] up to starts[c].
    scratch_vector<std::size_t> starts = scratch_array<std::size_t>(columns + 1);
    std::size_t capacity = static_cast<std::size_t>(rows) + 1, used = 0;
    double *values = scratch_buffer<double>(capacity);
    int32_t *numbers = scratch_buffer<int32_t>(capacity);
    for (int column = 1; column <= columns && status; ++column) {
        if (capacity - used < static_cast<std::size_t>(rows) + 1) {
            capacity = 2 * capacity + rows + 1;
            double *grown_values = scratch_buffer<double>(capacity);
            int32_t *grown_numbers = scratch_buffer<int32_t>(capacity);
            std::copy_n(values, used, grown_values);
            std::copy_n(numbers, used, grown_numbers);
            values = grown_values;
            numbers = grown_numbers;
        }
        if (objective[column] != 0) {
            values[used] = objective[column];
            numbers[used++] = 0;
        }
        used += get_sparse_vector_arg(2, values + used, numbers + used, 1, rows, column);
        starts[column] = used;
    }
    if (status && holds_nan(values, used)) status = FALSE;
    if (status) {
        rows_finished finished(current_lp);
        status = set_every_column(current_lp, static_cast<int64_t>(used), [&](int column) {
            std::size_t first = starts[column - 1];
            return column_entries{static_cast<int>(starts[column] - first), values + first, numbers + first};
        });
    }
    *create_scalar_result() = status;
}

namespace {

// Compressed columns as the host gave them: column j's values and rows are
// entries starts[j - 1] - base up to starts[j] - base, rows and starts
// counted from base.
struct compressed_columns {
    const double *values;
    const int32_t *rows;
    int count;
    scratch_vector<int32_t> starts;
    int32_t base;
    int64_t first(int column) const { return starts[column - 1] - base; }
    int length(int column) const { return starts[column] - starts[column - 1]; }
};

// One column's entries at a time: arrays of the longest column's length,
// and the pairs a column is sorted in.
struct column_buffers {
    double *values;
    int32_t *rows;
    scratch_vector<std::pair<int32_t, double>> sorted;
};

column_buffers buffers_for(int32_t longest) {
    // One spare element: lp_solve writes through a null array even when the count is 0.
    std::size_t size = static_cast<std::size_t>(longest) + 1;
    return {scratch_buffer<double>(size), scratch_buffer<int32_t>(size),
            scratch_vector<std::pair<int32_t, double>>(call_arena())};
}

bool rows_ascend(const int32_t *rows, int count) {
    return std::adjacent_find(rows, rows + count, std::greater_equal<int32_t>()) == rows + count;
}

// Puts the first count entries of the buffers in the order of their rows;
// false when a row is there twice.
bool sort_column(column_buffers &column_of, int count) {
    auto &sorted = column_of.sorted;
    sorted.clear();
    for (int k = 0; k < count; ++k) sorted.emplace_back(column_of.rows[k], column_of.values[k]);
    std::sort(sorted.begin(), sorted.end());
    for (int k = 0; k < count; ++k) {
        if (k > 0 && sorted[k].first == sorted[k - 1].first) return false;
        column_of.rows[k] = sorted[k].first;
        column_of.values[k] = sorted[k].second;
    }
    return true;
}

// Checks the column starts: starts that do not step through every entry are
// refused. Answers the longest column's entry count.
int32_t check_column_starts(const compressed_columns &matrix) {
    const scratch_vector<int32_t> &starts = matrix.starts;
    for (std::size_t j = 1; j < starts.size(); ++j)
        if (starts[j] < starts[j - 1]) fail("invalid argument.");
    if (starts.front() != matrix.base || starts.back() - matrix.base != matrix.count) fail("invalid argument.");
    int32_t longest = 0;
    for (std::size_t j = 1; j < starts.size(); ++j) longest = std::max(longest, starts[j] - starts[j - 1]);
    return longest;
}

// What the check of a compressed matrix found of its values.
struct compressed_values {
    int64_t nonzeros;
    bool holds_nan;
};

// Checks the rows against the model: a row outside it, or twice in one
// column, is refused. A column out of the order of its rows is sorted in
// the buffers to find one twice.
compressed_values check_compressed_columns(const compressed_columns &matrix, column_buffers &column_of) {
    int64_t lowest = matrix.base, highest = matrix.base + static_cast<int64_t>(get_Nrows(current_lp)) - 1;
    compressed_values found{0, false};
    for (int k = 0; k < matrix.count; ++k) {
        if (matrix.rows[k] < lowest || matrix.rows[k] > highest) fail("invalid argument.");
        found.nonzeros += matrix.values[k] != 0;
        found.holds_nan |= matrix.values[k] != matrix.values[k];
    }
    for (int column = 1; column < static_cast<int>(matrix.starts.size()); ++column) {
        int64_t first = matrix.first(column);
        int count = matrix.length(column);
        if (rows_ascend(matrix.rows + first, count)) continue;
        std::copy_n(matrix.rows + first, count, column_of.rows);
        std::copy_n(matrix.values + first, count, column_of.values);
        if (!sort_column(column_of, count)) fail("invalid argument.");
    }
    return found;
}

// Column j's entries as lp_solve stores them, in the buffers: rows from 1,
// in their order, stored zeros left out, as the dense form leaves zeros out.
column_entries stored_column(const compressed_columns &matrix, int column, column_buffers &column_of) {
    const double *values = matrix.values + matrix.first(column);
    const int32_t *rows = matrix.rows + matrix.first(column);
    int count = matrix.length(column), kept = 0;
    for (int k = 0; k < count; ++k) {
        if (values[k] == 0) continue;
        column_of.values[kept] = values[k];
        column_of.rows[kept++] = rows[k] - matrix.base + 1;
    }
    if (!rows_ascend(column_of.rows, kept)) sort_column(column_of, kept);
    return {kept, column_of.values, column_of.rows};
}

}  // namespace

// Replaces every column's constraint coefficients from compressed columns,
// read where the host keeps them when they are doubles and int32 already.
// As with the matrix form, the objective function stays (stored again after
// the columns), a NaN anywhere changes nothing, and the result is made last.
void set_compressed_matrix_command() {
    int32_t base = get_int_arg(5);
    if (base != 0 && base != 1) fail("invalid argument.");
    pair_vectors entries = get_pair_vectors(2, 3);
    int columns = get_Ncolumns(current_lp);
    compressed_columns matrix{real_elements(entries.values), int_elements(entries.numbers), entries.count,
                              scratch_array<int32_t>(static_cast<std::size_t>(columns) + 1), base};
    get_int_vector_arg(4, matrix.starts.data(), 0, columns + 1, true);
    column_buffers column_of = buffers_for(check_column_starts(matrix));
    compressed_values found = check_compressed_columns(matrix, column_of);
    scratch_vector<double> objective = scratch_array<double>(columns + 1);
    MYBOOL status = get_row(current_lp, 0, objective.data()) && !found.holds_nan;
    if (status) {
        rows_finished finished(current_lp);
        ensure_memory_for(get_Nrows(current_lp), columns, found.nonzeros);
        status = set_every_column(current_lp, found.nonzeros,
                                  [&](int column) { return stored_column(matrix, column, column_of); });
        set_obj_fn(current_lp, objective.data());
    }
    *create_scalar_result() = status;
}

void set_mat_command() {
    double *result = create_scalar_result();
    double value = get_scalar_arg(4);
    int32_t column = get_int_arg(3);
    int32_t row = get_int_arg(2);
    *result = std::isnan(value) ? FALSE : set_mat(current_lp, row, column, value);
}

void add_SOS_command() {
    double *result = create_scalar_result();
    get_string_arg(2, msg_buf, msg_buf_size);
    int n = get_Ncolumns(current_lp);
    scratch_vector<int32_t> sosvars = scratch_array<int32_t>(n + 1);
    scratch_vector<double> weights = scratch_array<double>(n + 1);
    int count = get_int_vector_arg(5, sosvars.data(), 0, n, false);
    if (get_real_vector_arg(6, weights.data(), 0, n, false) != count)
        fail("add_SOS: sosvars and weights vector must have same size.");
    int32_t priority = get_int_arg(4);
    int32_t sostype = get_int_arg(3);
    *result = holds_nan(6) ? 0 : checked_add_SOS(current_lp, msg_buf, sostype, priority, count, sosvars.data(), weights.data());
}

// Basis entries go from array element 1; with the nonbasic flag the array
// covers every row and column.
void set_basis_command() {
    double *result = create_scalar_result();
    MYBOOL nonbasic = get_flag_arg(3);
    int length = get_Nrows(current_lp) + (nonbasic ? get_Ncolumns(current_lp) : 0);
    scratch_vector<int32_t> basis = scratch_array<int32_t>(length + 1);
    get_int_vector_arg(2, basis.data(), 1, length, true);
    *result = checked_set_basis(current_lp, basis.data(), nonbasic);
}

// Row k from array element k; element 0, the objective row, stays 0.
void set_rh_vec_command() {
    int rows = get_Nrows(current_lp);
    scratch_vector<double> rh = scratch_array<double>(rows + 1);
    get_real_vector_arg(2, rh.data(), 1, rows, true);
    if (!holds_nan(2)) set_rh_vec(current_lp, rh.data());
}
