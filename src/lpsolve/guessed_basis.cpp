/*
 * Fills the basis in two parts: guess_basis covers the rows and the columns up to the last one
 * with a row coefficient, and the columns after it are placed here. Rows are finished before
 * anything is counted. Columns are deleted from a copy only.
 */
#include "guessed_basis.h"

#include <cmath>
#include <vector>

#include "lp_solve_compat.h"

namespace {

bool has_coefficients(lprec *lp, int column, std::vector<REAL> &values, std::vector<int> &rows) {
    int count = get_columnex(lp, column, values.data(), rows.data());
    // Row 0 is the objective, so a column with only an objective coefficient counts as empty.
    for (int k = 0; k < count; ++k)
        if (rows[k] > 0) return true;
    return false;
}

// The last column with a coefficient in a row; 0 when there is none.
int last_column_with_coefficients(lprec *lp) {
    std::vector<REAL> values(static_cast<std::size_t>(get_Nrows(lp)) + 1);
    std::vector<int> rows(values.size());
    int column = get_Ncolumns(lp);
    while (column > 0 && !has_coefficients(lp, column, values, rows)) --column;
    return column;
}

// The basis entry of a nonbasic column: negative at its lower bound,
// positive at its upper bound.
int nonbasic_entry(lprec *lp, int column, REAL guess) {
    int variable = get_Nrows(lp) + column;
    REAL lower = get_lowbo(lp, column), upper = get_upbo(lp, column);
    // A tie goes to the lower bound: within 0..10, a guess of 7 takes the upper, 5 the lower.
    bool nearer_upper = !is_infinite(lp, upper) && std::fabs(upper - guess) < std::fabs(guess - lower);
    return nearer_upper ? variable : -variable;
}

}  // namespace

MYBOOL checked_guess_basis(lprec *lp, REAL *guess, int *basis) {
    finish_rows(lp);
    int rows = get_Nrows(lp), columns = get_Ncolumns(lp);
    if ((rows > 0 && get_nonzeros(lp) == 0) || rows + columns == 0) return FALSE;
    int kept = last_column_with_coefficients(lp);
    if (kept == columns) return guess_basis(lp, guess, basis);
    if (kept > 0) {
        lprec *copy = copy_lp(lp);
        if (!copy) return FALSE;
        for (int column = columns; column > kept; --column) del_column(copy, column);
        MYBOOL guessed = guess_basis(copy, guess, basis);
        delete_lp(copy);
        if (!guessed) return FALSE;
    }
    // The copy keeps every row, so its entries end at rows + kept and these follow; without rows,
    // kept is 0 and they are the whole basis.
    for (int column = kept + 1; column <= columns; ++column) basis[rows + column] = nonbasic_entry(lp, column, guess[column]);
    return TRUE;
}
