// The generic handlers of solving and results, instantiated in the command
// table with the lp_solve function of the row and the answer kind lp_lib.h
// declares for it.
#pragma once

#include <algorithm>

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "../lpsolve/lp_solve_compat.h"

// ---- lengths of the vector results, at the moment of the call
inline int column_count(lprec *lp) { return get_Ncolumns(lp); }
inline int row_count(lprec *lp) { return get_Nrows(lp); }
inline int row_and_column_count(lprec *lp) { return get_Nrows(lp) + get_Ncolumns(lp); }
inline int primal_count(lprec *lp) { return 1 + get_Nrows(lp) + get_Ncolumns(lp); }

// ---- a vector answer into a result, in lp_solve's two shapes
// lp_solve writes the count values into the result itself.
inline unsigned char read_vector(MYBOOL(__WINAPI *get)(lprec *, REAL *), double *dest, int) {
    return get(current_lp, dest);
}

// lp_solve hands back its own array, element 0 being the objective row: count
// values are copied from element 1. Without a valid basis it hands back none,
// and the result keeps its zeros.
inline unsigned char read_vector(MYBOOL(__WINAPI *get)(lprec *, REAL **), double *dest,
                                 int count) {
    REAL *values = nullptr;
    unsigned char status = get(current_lp, &values);
    if (values) std::copy_n(values + 1, count, dest);
    return status;
}

// A part of the last solve's solution: without one the result keeps its
// zeros and the status is false.
template <typename Get>
unsigned char read_solution(Get get, double *dest, int count) {
    return has_solution(current_lp) ? read_vector(get, dest, count) : FALSE;
}

// name(handle): a length x 1 result and, as result 1, lp_solve's true/false.
template <auto get, int (*length)(lprec *)>
void vector_with_status_command() {
    int n = length(current_lp);
    double *values = create_real_result(n, 1, 0);
    create_status_result(read_solution(get, values, n), 1);
}

// name(handle): one number. lp_solve 5.5 counts iterations and nodes in a
// 64-bit COUNTER (5.1: int); a count below 2^53, which is every count a solve
// reaches, is exact as a double.
template <typename Answer, Answer(__WINAPI *get)(lprec *)>
void scalar_answer_command() {
    double *result = create_scalar_result();
    *result = static_cast<double>(get(current_lp));
}

// name(handle, index): one number; the index goes to lp_solve unchanged.
template <REAL(__WINAPI *get)(lprec *, int)>
void indexed_answer_command() {
    double *result = create_scalar_result();
    int index = get_int_arg(2);
    *result = get(current_lp, index);
}

// ---- the commands no template covers
void solve_command();
void solve_race_command();
void get_solution_command();
void get_sensitivity_obj_command();
void get_sensitivity_rhs_command();
void is_feasible_command();
void is_feasible_at_epsint_command();
void get_statustext_command();
void unscale_command();
void put_msgfunc_command();
