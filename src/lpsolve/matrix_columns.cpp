#include "matrix_columns.h"

#include <climits>

#include <lpsolve/lp_matrix.h>

// lp_solve 5.5's set_columnex moves the ends of every column after the one it
// sets, which makes a whole matrix take time in Ncolumns squared. On an empty
// matrix every later column is empty: while column j is set, the matrix is
// told it ends at column j, and the ends of the columns not yet set are put
// in place afterwards; room for every entry is made once, before the first
// column, instead of growing step by step. That reaches into lp_solve's
// matrix, which only the copy of lp_solve linked into the plug-in is sure to
// lay out as its header says: on Windows, where lp_solve is a DLL of its
// own, columns go in one set_columnex after another.
MYBOOL set_every_column(lprec *lp, int64_t nonzeros, const std::function<column_entries(int)> &column_of) {
    int columns = get_Ncolumns(lp);
    MATrec *matrix = lp->matA;
#if defined(_WIN32)
    const bool empty = false;
    (void)nonzeros;
#else
    const bool empty = get_nonzeros(lp) == 0 && !is_add_rowmode(lp);
    if (empty && nonzeros > 0 && nonzeros <= INT_MAX && !inc_mat_space(matrix, static_cast<int>(nonzeros)))
        return FALSE;
#endif
    int stored = 0;
    MYBOOL status = TRUE;
    for (int j = 1; j <= columns && status; ++j) {
        if (empty) {
            matrix->columns = j;
            matrix->col_end[j] = matrix->col_end[j - 1];
        }
        column_entries column = column_of(j);
        status = set_columnex(lp, j, column.count, column.values, column.rows);
        if (status) stored = j;
    }
    if (empty) {
        for (int j = stored + 1; j <= columns; ++j) matrix->col_end[j] = matrix->col_end[stored];
        matrix->columns = columns;
    }
    return status;
}
