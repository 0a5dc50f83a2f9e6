// A starting basis guessed from values of the columns.
#pragma once

#include <lpsolve/lp_lib.h>

// lp_solve 5.5.2.5's guess_basis reads past the coefficients it holds when
// the model's last columns have none (memory it never set, and it crashed on
// it: found by the fuzzer). lp_solve guesses for a copy of the model without
// those columns, and each of them is nonbasic at the bound nearer its guess.
// In row entry mode it reads the columns the rows are not yet in (the
// fuzzer's crash): the rows are finished first, as solve finishes them.
// Refused, as lp_solve would read memory it never set or write outside the
// basis: a model with rows but no coefficient in any, a model of no rows and
// no columns.
MYBOOL checked_guess_basis(lprec *lp, REAL *guess, int *basis);
