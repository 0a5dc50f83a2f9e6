// The few places where the installed lp_solve (5.5.2.5) differs from the 5.1
// interface the commands are written against, or misbehaves on an argument it
// ought to refuse. Each wrapper keeps the signature of the call it replaces.
#pragma once

#include <cstdint>

#include <lpsolve/lp_lib.h>

// lp_solve 5.5 renamed 5.1's set_free and is_free to set_unbounded and
// is_unbounded.
inline MYBOOL __WINAPI set_free(lprec *lp, int column) { return set_unbounded(lp, column); }
inline MYBOOL __WINAPI is_free(lprec *lp, int column) { return is_unbounded(lp, column); }

// lp_solve 5.5.2.5 reads and writes outside its column arrays for a column
// number outside 1..Ncolumns instead of refusing it: answer its refusal.
inline MYBOOL checked_set_columnex(lprec *lp, int column, int count, REAL *values, int *rows) {
    if (column < 1 || column > get_Ncolumns(lp)) return FALSE;
    return set_columnex(lp, column, count, values, rows);
}

// lp_solve 5.5.2.5 writes before its name arrays for a negative column number.
inline MYBOOL checked_set_col_name(lprec *lp, int column, char *name) {
    if (column < 0) return FALSE;
    return set_col_name(lp, column, name);
}

// lp_solve 5.5.2.5 negates a negative row number (a deferred delete), which
// overflows for INT32_MIN; it refuses every other number below -Nrows.
inline MYBOOL checked_del_constraint(lprec *lp, int row) {
    if (row == INT32_MIN) return FALSE;
    return del_constraint(lp, row);
}

// lp_solve 5.5.2.5 takes the absolute value of each basis entry, which
// overflows for INT32_MIN; it refuses every other entry out of range.
inline MYBOOL checked_set_basis(lprec *lp, int *basis, MYBOOL nonbasic) {
    int length = get_Nrows(lp) + (nonbasic ? get_Ncolumns(lp) : 0);
    for (int i = 1; i <= length; ++i)
        if (basis[i] == INT32_MIN) return FALSE;
    return set_basis(lp, basis, nonbasic);
}

// lp_solve 5.5.2.5 reads outside its name arrays for an original row or
// column number far beyond the original model (either sign) once names are
// in use: answer its refusal, no name.
inline char *__WINAPI checked_get_origrow_name(lprec *lp, int row) {
    int rows = get_Norig_rows(lp);
    if (row < -rows || row > rows) return nullptr;
    return get_origrow_name(lp, row);
}
inline char *__WINAPI checked_get_origcol_name(lprec *lp, int column) {
    int columns = get_Norig_columns(lp);
    if (column < -columns || column > columns) return nullptr;
    return get_origcol_name(lp, column);
}

// After presolve, lp_solve 5.5.2.5 reads outside its index maps for an index
// below 0 or beyond the rows and columns: answer 0, no counterpart.
inline int __WINAPI checked_get_orig_index(lprec *lp, int index) {
    if (index < 0 || index > get_Nrows(lp) + get_Ncolumns(lp)) return 0;
    return get_orig_index(lp, index);
}
inline int __WINAPI checked_get_lp_index(lprec *lp, int index) {
    if (index < 0 || index > get_Norig_rows(lp) + get_Norig_columns(lp)) return 0;
    return get_lp_index(lp, index);
}

// lp_solve 5.5.2.5 stores any pivoting value, then looks its rule up in a
// four-entry table by the value less its PRICE_ flags (reading outside the
// table, and crashing for large values), and crashes solving with such a rule;
// with partial pricing (PRICE_PARTIAL, PRICE_AUTOPARTIAL) it crashes solving
// small models. Such a value is refused: the setting stays as it was.
inline void __WINAPI checked_set_pivoting(lprec *lp, int pivoting) {
    int rule = pivoting & ~PRICE_STRATEGYMASK;
    bool partial = (pivoting & (PRICE_PARTIAL | PRICE_AUTOPARTIAL)) != 0;
    if (rule >= PRICER_FIRSTINDEX && rule <= PRICER_LASTOPTION && !partial) set_pivoting(lp, pivoting);
}

// Whether the last solve left a solution. Before any solve, and after one
// that found none (infeasible, unbounded, aborted, failed), lp_solve 5.5.2.5
// answers its solution arrays as valid though it never set them, or set them
// to what it never computed (uninitialised memory on a fresh model); it
// crashes computing objective ranges without a solve's result (a basis from
// default_basis or set_basis, or a solve that did not run). Without a
// solution the answers are zeros with a false status, and the printers of
// results print nothing.
inline bool has_solution(lprec *lp) {
    switch (get_status(lp)) {
        case OPTIMAL:
        case SUBOPTIMAL:
        case PRESOLVED:
        case PROCBREAK:
        case FEASFOUND: return true;
        default: return false;
    }
}

inline MYBOOL checked_get_sensitivity_objex(lprec *lp, REAL *objfrom, REAL *objtill,
                                            REAL *objfromvalue, REAL *objtillvalue) {
    if (!has_solution(lp)) return FALSE;
    return get_sensitivity_objex(lp, objfrom, objtill, objfromvalue, objtillvalue);
}
inline MYBOOL checked_get_sensitivity_rhs(lprec *lp, REAL *duals, REAL *dualsfrom, REAL *dualstill) {
    if (!has_solution(lp)) return FALSE;
    return get_sensitivity_rhs(lp, duals, dualsfrom, dualstill);
}
inline REAL __WINAPI solved_objective(lprec *lp) { return has_solution(lp) ? get_objective(lp) : 0; }
inline REAL __WINAPI solved_working_objective(lprec *lp) {
    return has_solution(lp) ? get_working_objective(lp) : 0;
}
inline REAL __WINAPI solved_var_primalresult(lprec *lp, int index) {
    return has_solution(lp) ? get_var_primalresult(lp, index) : 0;
}
inline REAL __WINAPI solved_var_dualresult(lprec *lp, int index) {
    return has_solution(lp) ? get_var_dualresult(lp, index) : 0;
}

inline void __WINAPI checked_print_objective(lprec *lp) {
    if (has_solution(lp)) print_objective(lp);
}
inline void __WINAPI checked_print_solution(lprec *lp, int columns) {
    if (has_solution(lp)) print_solution(lp, columns);
}
inline void __WINAPI checked_print_constraints(lprec *lp, int columns) {
    if (has_solution(lp)) print_constraints(lp, columns);
}
inline void __WINAPI checked_print_duals(lprec *lp) {
    if (has_solution(lp)) print_duals(lp);
}

// lp_solve 5.5.2.5 takes set members that are not columns (0, negative, past
// the last column) and later writes the model through them, crashing in its
// free MPS writer: such a set is refused, as lp_solve refuses a bad set type.
inline int checked_add_SOS(lprec *lp, char *name, int sostype, int priority, int count, int *sosvars,
                           REAL *weights) {
    int columns = get_Ncolumns(lp);
    for (int i = 0; i < count; ++i)
        if (sosvars[i] < 1 || sosvars[i] > columns) return 0;
    return add_SOS(lp, name, sostype, priority, count, sosvars, weights);
}
