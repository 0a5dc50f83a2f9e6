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
        status = set_every_column(current_lp, starts.data(), values, numbers);
    }
    *create_scalar_result() = status;
}

namespace {

// Checks compressed columns against the model, numbers their rows from 1 as
// lp_solve does and puts each column's entries in the order of their rows:
// starts that do not step through every entry, or a row outside the model
// or twice in one column, are refused.
void check_compressed_columns(const scratch_vector<int32_t> &starts, sparse_vector entries, int32_t base) {
    int rows = get_Nrows(current_lp);
    for (std::size_t j = 1; j < starts.size(); ++j)
        if (starts[j] < starts[j - 1]) fail("invalid argument.");
    if (starts.front() != base || starts.back() - base != entries.count) fail("invalid argument.");
    for (int i = 0; i < entries.count; ++i) {
        int32_t row = entries.numbers[i];
        if (row < base || row - base >= rows) fail("invalid argument.");
        entries.numbers[i] = row - base + 1;
    }
    scratch_vector<std::pair<int32_t, double>> column(call_arena());
    for (std::size_t j = 1; j < starts.size(); ++j) {
        int32_t *first = entries.numbers + starts[j - 1] - base, *last = entries.numbers + starts[j] - base;
        if (std::adjacent_find(first, last, std::greater_equal<int32_t>()) == last) continue;
        double *values = entries.values + (first - entries.numbers);
        column.clear();
        for (int32_t *row = first; row != last; ++row) column.emplace_back(*row, values[row - first]);
        std::sort(column.begin(), column.end());
        for (std::size_t k = 0; k < column.size(); ++k) {
            if (k > 0 && column[k].first == column[k - 1].first) fail("invalid argument.");
            first[k] = column[k].first;
            values[k] = column[k].second;
        }
    }
}

}  // namespace

// Replaces every column's constraint coefficients from compressed columns:
// column j's values and rows are entries starts[j - 1] up to starts[j], rows
// and starts counted from base. As with the matrix form, the objective
// function stays (stored again after the columns), a NaN anywhere changes
// nothing, and the result is made last.
void set_compressed_matrix_command() {
    int32_t base = get_int_arg(5);
    if (base != 0 && base != 1) fail("invalid argument.");
    sparse_vector entries = get_sparse_pairs_arg(2, 3);
    int columns = get_Ncolumns(current_lp);
    scratch_vector<int32_t> given_starts = scratch_array<int32_t>(static_cast<std::size_t>(columns) + 1);
    get_int_vector_arg(4, given_starts.data(), 0, columns + 1, true);
    check_compressed_columns(given_starts, entries, base);
    scratch_vector<double> objective = scratch_array<double>(columns + 1);
    MYBOOL status = get_row(current_lp, 0, objective.data()) && !holds_nan(entries);
    // Stored zeros are left out, as the dense form leaves zeros out.
    scratch_vector<std::size_t> starts = scratch_array<std::size_t>(columns + 1);
    std::size_t used = 0;
    for (int column = 1; column <= columns; ++column) {
        for (int32_t k = given_starts[column - 1] - base; k < given_starts[column] - base; ++k) {
            if (entries.values[k] == 0) continue;
            entries.values[used] = entries.values[k];
            entries.numbers[used++] = entries.numbers[k];
        }
        starts[column] = used;
    }
    if (status) {
        rows_finished finished(current_lp);
        ensure_memory_for(get_Nrows(current_lp), columns, static_cast<int64_t>(used));
        status = set_every_column(current_lp, starts.data(), entries.values, entries.numbers);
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
