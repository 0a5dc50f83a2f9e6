// Building from numbers in a text, and resizing a model.
#include "structure.h"

#include <cmath>
#include <cstdlib>
#include <algorithm>

#include "building.h"
#include "../convert/vectors.h"
#include "../lpsolve/guessed_basis.h"
#include "../lpsolve/lp_solve_compat.h"

bool holds_numbers(const std::pmr::string &text, int count) {
    const char *at = text.c_str();
    for (int i = 0; i < count; ++i) {
        char *end = nullptr;
        double value = std::strtod(at, &end);
        if (end == at || std::isnan(value)) return false;
        at = end;
    }
    return true;
}

// A row more, checked as add_constraint checks one: the model's size and
// the memory for its coefficients (at most one a column).
void str_add_constraint_command() {
    double *result = create_scalar_result();
    std::pmr::string numbers = get_whole_text_arg(2);
    int32_t type = get_constraint_type_arg(3);
    double rh = get_scalar_arg(4);
    int rows = get_Nrows(current_lp) + 1, columns = get_Ncolumns(current_lp);
    if (std::isnan(rh) || !holds_numbers(numbers, columns) || !dimensions_fit(rows, columns)) return;
    ensure_memory_for(rows, columns, static_cast<int64_t>(get_nonzeros(current_lp)) + columns);
    *result = str_add_constraint(current_lp, &numbers[0], type, rh);
}

MYBOOL __WINAPI checked_str_add_column(lprec *lp, char *numbers) {
    int rows = get_Nrows(lp), columns = get_Ncolumns(lp) + 1;
    if (!dimensions_fit(rows, columns)) return FALSE;
    ensure_memory_for(rows, columns, static_cast<int64_t>(get_nonzeros(lp)) + rows + 1);
    return str_add_column(lp, numbers);
}

void resize_lp_command() {
    double *result = create_scalar_result();
    int32_t rows = get_int_arg(2);
    int32_t columns = get_int_arg(3);
    *result = checked_resize_lp(current_lp, rows, columns);
}

void set_basisvar_command() {
    double *result = create_scalar_result();
    int32_t position = get_int_arg(2);
    int32_t variable = get_int_arg(3);
    *result = checked_set_basisvar(current_lp, position, variable);
}

// lp_solve reads the guess from element 1 and writes the basis from element
// 1, in get_basis's layout with the nonbasic variables: Nrows + Ncolumns.
void guess_basis_command() {
    double *result = create_scalar_result();
    int rows = get_Nrows(current_lp), columns = get_Ncolumns(current_lp);
    scratch_vector<REAL> guess = scratch_array<REAL>(static_cast<std::size_t>(columns) + 1);
    get_real_vector_arg(2, guess.data(), 1, columns, true);
    scratch_vector<int> basis = scratch_array<int>(static_cast<std::size_t>(rows + columns) + 1);
    *result = checked_guess_basis(current_lp, guess.data(), basis.data());
    if (call.result_count > 1) std::copy(basis.begin() + 1, basis.end(), create_real_result(rows + columns, 1, 1));
}
