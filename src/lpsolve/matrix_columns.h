// Replacing every column of a model's matrix at once.
#pragma once

#include <cstddef>

#include <lpsolve/lp_lib.h>

// Stores column j (1..Ncolumns) as entries starts[j - 1] up to starts[j] of
// values and rows, as set_columnex stores it, column after column; stops at
// the first column lp_solve refuses, the ones before stored, and answers
// whether every column was. On a matrix without nonzeros it takes time in
// proportion to the nonzeros, where set_columnex alone takes time in
// proportion to the columns for each column.
MYBOOL set_every_column(lprec *lp, const std::size_t *starts, REAL *values, int *rows);
