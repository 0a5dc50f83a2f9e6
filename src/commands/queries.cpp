// Model queries: read a model back without changing it. The families of
// per-index values and names are the templates of queries.h.
#include "queries.h"

#include <algorithm>
#include <cstddef>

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
