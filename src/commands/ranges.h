// The rows or columns a vector, list or vector form of a command covers:
// how many there are in current_lp and the number of the first.
#pragma once

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"

struct each_column {
    static int count() { return get_Ncolumns(current_lp); }
    static constexpr int first = 1;
};

struct each_row {
    static int count() { return get_Nrows(current_lp); }
    static constexpr int first = 1;
};

// Rows 0..Nrows: element 1 is the objective function.
struct each_row_from_objective {
    static int count() { return get_Nrows(current_lp) + 1; }
    static constexpr int first = 0;
};
