// Replacing a model by its dual.
#pragma once

#include <lpsolve/lp_lib.h>

// lp_solve 5.5.2.5's dualize_lp does not build the dual: it negates the
// matrix and flips the sense but keeps the objective and the right-hand
// sides (max 3x + 2y within x + 2y <= 4, 3x + y <= 6, optimum 7.2, became a
// model of optimum 0), and for a model that is not square it swaps the
// dimensions over rows it never set (a row of type 0, an objective constant
// it never set), whose next solve crashed (found by the fuzzer). The dual is
// built here instead, of a model lp_solve dualizes (not solved yet, no
// integer or semi-continuous column, no special ordered set) whose rows are
// <=, >= or = rows without a range and whose columns are >= 0, <= 0 or free:
// a column for each row, its objective coefficient the row's right-hand
// side, and a row for each column, its right-hand side the column's
// objective coefficient, with the sense flipped and the objective constant
// kept. Any other model is refused with 0, as lp_solve refuses a MIP, and
// stays as it was.
MYBOOL __WINAPI checked_dualize_lp(lprec *lp);
