// Model queries: read a model back without changing it. The families of
// per-index values and names are the templates of queries.h.
#include "queries.h"

#include <algorithm>
#include <cstddef>

#include "../convert/vectors.h"
#include "../lpsolve/lp_solve_compat.h"

void get_lp_name_command() {
    create_text_result(name_text(get_lp_name(current_lp)), 0);
}

void get_objective_name_command() {
    create_text_result(name_text(get_row_name(current_lp, 0)), 0);
}

namespace {

// Row `row` as a 1 x Ncolumns result. lp_solve lists the row's nonzeros and
// they go into the zero-filled result: no dense copy to clear and move.
void answer_row(int row) {
    int columns = get_Ncolumns(current_lp);
    double *result = create_real_result(1, columns, 0);
    REAL *values = scratch_buffer<REAL>(static_cast<std::size_t>(columns) + 1);
    int *numbers = scratch_buffer<int>(static_cast<std::size_t>(columns) + 1);
    int count = get_rowex(current_lp, row, values, numbers);
    for (int k = 0; k < count; ++k) result[numbers[k] - 1] = values[k];
    create_status_result(count >= 0, 1);
}

}  // namespace

void get_obj_fn_command() { answer_row(0); }

void get_row_command() { answer_row(get_int_arg(2)); }

// lp_solve writes the objective coefficient and the Nrows constraint
// coefficients straight into the result.
void get_column_command() {
    int column = get_int_arg(2);
    double *result = create_real_result(get_Nrows(current_lp) + 1, 1, 0);
    MYBOOL status = checked_get_column(current_lp, column, result);
    create_status_result(status, 1);
}

// The constraint matrix without the objective row, column by column, from
// each column's nonzeros; the fetch stops at the first column lp_solve
// refuses.
void get_whole_matrix_command() {
    int rows = get_Nrows(current_lp);
    int columns = get_Ncolumns(current_lp);
    double *matrix = create_real_result(rows, columns, 0);
    REAL *values = scratch_buffer<REAL>(static_cast<std::size_t>(rows) + 1);
    int *numbers = scratch_buffer<int>(static_cast<std::size_t>(rows) + 1);
    MYBOOL status = TRUE;
    for (int column = 1; column <= columns && status; ++column) {
        int count = get_columnex(current_lp, column, values, numbers);
        status = count >= 0;
        double *target = matrix + static_cast<std::size_t>(column - 1) * static_cast<std::size_t>(rows);
        for (int k = 0; k < count; ++k)
            if (numbers[k] > 0) target[numbers[k] - 1] = values[k];  // row 0 is the objective
    }
    create_status_result(status, 1);
}

void get_mat_command() {
    double *result = create_scalar_result();
    int row = get_int_arg(2);
    int column = get_int_arg(3);
    *result = get_mat(current_lp, row, column);
}

namespace {

// The basic variables (Nrows), or with the nonbasic flag every variable's
// basis entry (Nrows + Ncolumns); lp_solve's element 0 is not returned.
void answer_basis(MYBOOL nonbasic) {
    int count = get_Nrows(current_lp) + (nonbasic ? get_Ncolumns(current_lp) : 0);
    auto basis = scratch_array<int>(static_cast<std::size_t>(count) + 1);
    get_basis(current_lp, basis.data(), nonbasic);
    double *result = create_real_result(count, 1, 0);
    std::copy(basis.begin() + 1, basis.end(), result);
}

}  // namespace

void get_basis_command() { answer_basis(FALSE); }

void get_basis_flagged_command() { answer_basis(get_flag_arg(2)); }

// The name is read into msg_buf, so at most 199 characters reach lp_solve.
void get_nameindex_command() {
    double *result = create_scalar_result();
    get_string_arg(2, msg_buf, msg_buf_size);
    MYBOOL is_row = get_flag_arg(3);
    *result = get_nameindex(current_lp, msg_buf, is_row);
}

void is_constr_type_command() {
    double *result = create_scalar_result();
    int row = get_int_arg(2);
    int mask = get_int_arg(3);
    *result = is_constr_type(current_lp, row, mask);
}

namespace {

// The nonzeros lp_solve lists for a row (at most Ncolumns) or a column (at
// most Nrows + 1, the objective's first), as values and their numbers, in
// rows x 1 or 1 x columns results by `as_column`; empty with a false status
// when it refuses the number.
template <typename List>
void answer_nonzeros(int most, bool as_column, List list) {
    REAL *values = scratch_buffer<REAL>(static_cast<std::size_t>(most) + 1);
    int *numbers = scratch_buffer<int>(static_cast<std::size_t>(most) + 1);
    int count = list(values, numbers);
    int n = count > 0 ? count : 0;
    double *value_result = as_column ? create_real_result(n, 1, 0) : create_real_result(1, n, 0);
    std::copy(values, values + n, value_result);
    if (call.result_count > 1) {
        double *number_result = as_column ? create_real_result(n, 1, 1) : create_real_result(1, n, 1);
        std::copy(numbers, numbers + n, number_result);
    }
    create_status_result(count >= 0, 2);
}

}  // namespace

void get_rowex_command() {
    int row = get_int_arg(2);
    answer_nonzeros(get_Ncolumns(current_lp), false,
                    [&](REAL *values, int *numbers) { return get_rowex(current_lp, row, values, numbers); });
}

void get_columnex_command() {
    int column = get_int_arg(2);
    answer_nonzeros(get_Nrows(current_lp) + 1, true,
                    [&](REAL *values, int *numbers) { return get_columnex(current_lp, column, values, numbers); });
}

// At the last solve's solution lp_solve reads its own solution arrays, which
// hold what it never computed without one: 0 then, as get_objective answers.
void get_constr_value_command() {
    double *result = create_scalar_result();
    int row = get_int_arg(2);
    *result = has_solution(current_lp) ? get_constr_value(current_lp, row, 0, nullptr, nullptr) : 0;
}

// A dense point: lp_solve reads the columns' values from element 1.
void get_constr_value_dense_command() {
    double *result = create_scalar_result();
    int columns = get_Ncolumns(current_lp);
    REAL *point = scratch_buffer<REAL>(static_cast<std::size_t>(columns) + 1);
    point[0] = 0;
    get_real_vector_arg(3, point, 1, columns, true);
    int row = get_int_arg(2);
    rows_finished finished(current_lp);  // the rows row entry mode holds back count too
    *result = get_constr_value(current_lp, row, columns, point, nullptr);
}

// A sparse point: lp_solve reads outside the model for a column number
// outside it, so such a point is refused with 0.
void get_constr_value_sparse_command() {
    double *result = create_scalar_result();
    sparse_vector point = get_sparse_pairs_arg(3, 4);
    int row = get_int_arg(2);
    int columns = get_Ncolumns(current_lp);
    for (int i = 0; i < point.count; ++i)
        if (point.numbers[i] < 1 || point.numbers[i] > columns) return;
    rows_finished finished(current_lp);
    *result = get_constr_value(current_lp, row, point.count, point.values, point.numbers);
}
