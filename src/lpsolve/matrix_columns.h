// Replacing every column of a model's matrix at once.
#pragma once

#include <cstdint>
#include <functional>

#include <lpsolve/lp_lib.h>

// One column's entries as set_columnex takes them: count values and their
// rows (from 1), in arrays lp_solve may reorder.
struct column_entries {
    int count;
    REAL *values;
    int *rows;
};

// Stores column j (1..Ncolumns) as column_of(j) gives it, as set_columnex
// stores it, column after column; stops at the first column lp_solve
// refuses, the ones before stored, and answers whether every column was.
// nonzeros is the count of entries of all the columns together. On a matrix
// without nonzeros it takes time in proportion to the nonzeros, where
// set_columnex alone takes time in proportion to the columns for each column.
MYBOOL set_every_column(lprec *lp, int64_t nonzeros, const std::function<column_entries(int)> &column_of);
