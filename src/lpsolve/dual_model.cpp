#include "dual_model.h"

#include <cstddef>
#include <vector>

#include "lp_solve_compat.h"
#include "model_size.h"

namespace {

// Which side of 0 a variable keeps to, a primal column or a dual one.
enum class sign { nonnegative, nonpositive, free };

// A primal row's constraint is what its dual column's sign is; a primal
// column's sign is what its dual row's constraint is. In a maximisation a
// <= row has a nonnegative dual, in a minimisation a >= row.
sign dual_sign(int row_type, bool maximise) {
    if (row_type == EQ) return sign::free;
    return (row_type == LE) == maximise ? sign::nonnegative : sign::nonpositive;
}
int dual_row_type(sign column, bool maximise) {
    if (column == sign::free) return EQ;
    return (column == sign::nonnegative) == maximise ? GE : LE;
}

// The sign a column's bounds give it, if they are those of one.
bool column_sign(lprec *lp, int column, sign &s) {
    REAL lower = get_lowbo(lp, column), upper = get_upbo(lp, column);
    bool lower_infinite = is_infinite(lp, lower), upper_infinite = is_infinite(lp, upper);
    if (lower == 0 && upper_infinite) s = sign::nonnegative;
    else if (lower_infinite && upper == 0) s = sign::nonpositive;
    else if (lower_infinite && upper_infinite) s = sign::free;
    else return false;
    return true;
}

// A row's type; a row make_lp or resize_lp added has none, and is solved
// as a <= row.
int row_type(lprec *lp, int row) {
    int type = get_constr_type(lp, row);
    return type == ROWTYPE_EMPTY ? LE : type;
}

// Whether a row is a <=, >= or = row without a range (a ranged row has a
// finite range, an = row none).
bool is_one_sided(lprec *lp, int row) {
    int type = row_type(lp, row);
    return type == EQ || ((type == LE || type == GE) && is_infinite(lp, get_rh_range(lp, row)));
}

void set_sign(lprec *lp, int column, sign s) {
    REAL infinity = get_infinite(lp);
    if (s == sign::nonpositive) set_bounds(lp, column, -infinity, 0);
    if (s == sign::free) set_unbounded(lp, column);
}

}  // namespace

MYBOOL __WINAPI checked_dualize_lp(lprec *lp) {
    rows_finished finished(lp);
    int rows = get_Nrows(lp), columns = get_Ncolumns(lp);
    if (lp->solvecount > 0) return FALSE;
    std::vector<sign> signs(static_cast<std::size_t>(columns) + 1);
    for (int j = 1; j <= columns; ++j)
        if (is_int(lp, j) || is_semicont(lp, j) || is_SOS_var(lp, j) || !column_sign(lp, j, signs[j])) return FALSE;
    for (int i = 1; i <= rows; ++i)
        if (!is_one_sided(lp, i)) return FALSE;
    ensure_memory_for(columns, rows, get_nonzeros(lp));

    // The primal, read whole: its columns (row 0 their objective
    // coefficients), its rows' types and right-hand sides.
    bool maximise = is_maxim(lp);
    REAL constant = get_rh(lp, 0);
    std::vector<std::vector<REAL>> column_values(static_cast<std::size_t>(columns) + 1);
    std::vector<std::vector<int>> column_rows(static_cast<std::size_t>(columns) + 1);
    for (int j = 1; j <= columns; ++j) {
        column_values[j].resize(static_cast<std::size_t>(rows) + 1);
        column_rows[j].resize(static_cast<std::size_t>(rows) + 1);
        int count = get_columnex(lp, j, column_values[j].data(), column_rows[j].data());
        column_values[j].resize(static_cast<std::size_t>(count));
        column_rows[j].resize(static_cast<std::size_t>(count));
    }
    std::vector<int> row_types(static_cast<std::size_t>(rows) + 1);
    std::vector<REAL> right_hand_sides(static_cast<std::size_t>(rows) + 1);
    for (int i = 1; i <= rows; ++i) {
        row_types[i] = row_type(lp, i);
        right_hand_sides[i] = get_rh(lp, i);
    }

    // The dual in its place: a column for each primal row, a row for each
    // primal column.
    for (int j = columns; j >= 1; --j) del_column(lp, j);
    for (int i = rows; i >= 1; --i) del_constraint(lp, i);
    set_sense(lp, !maximise);
    for (int i = 1; i <= rows; ++i) {
        int objective_row = 0;
        add_columnex(lp, right_hand_sides[i] != 0, &right_hand_sides[i], &objective_row);
        set_sign(lp, i, dual_sign(row_types[i], maximise));
    }
    set_add_rowmode(lp, TRUE);
    for (int j = 1; j <= columns; ++j) {
        std::vector<REAL> &values = column_values[j];
        std::vector<int> &indices = column_rows[j];
        REAL cost = 0;
        std::size_t kept = 0;
        for (std::size_t k = 0; k < values.size(); ++k) {
            if (indices[k] == 0) cost = values[k];
            else values[kept] = values[k], indices[kept++] = indices[k];
        }
        add_constraintex(lp, static_cast<int>(kept), values.data(), indices.data(), dual_row_type(signs[j], maximise),
                         cost);
    }
    set_add_rowmode(lp, FALSE);
    set_rh(lp, 0, constant);
    return TRUE;
}
