// The few places where the installed lp_solve (5.5.2.5) differs from the 5.1
// interface the commands are written against, or misbehaves on an argument it
// ought to refuse. Each wrapper keeps the signature of the call it replaces.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include <vector>

#include <lpsolve/lp_lib.h>

#include "model_size.h"

// lp_solve 5.5 renamed 5.1's set_free and is_free to set_unbounded and
// is_unbounded.
inline MYBOOL __WINAPI set_free(lprec *lp, int column) { return set_unbounded(lp, column); }
inline MYBOOL __WINAPI is_free(lprec *lp, int column) { return is_unbounded(lp, column); }

// Ends row entry mode, its rows finished, for a call that reads or solves
// the whole matrix.
inline void finish_rows(lprec *lp) {
    if (is_add_rowmode(lp)) set_add_rowmode(lp, FALSE);
}

// In row entry mode lp_solve 5.5.2.5 stores a replaced column's coefficients
// of <= rows with the wrong sign, drops every coefficient of an added column
// that has an objective coefficient, and finds no column equal to one given:
// the rows are finished for such a call, and row entry mode is on again after
// it. (Row entry mode is only ever on before a model's first solve, when
// lp_solve lets it be switched back on.)
class rows_finished {
public:
    explicit rows_finished(lprec *lp) : lp_(lp), row_mode_(is_add_rowmode(lp)) {
        if (row_mode_) set_add_rowmode(lp_, FALSE);
    }
    ~rows_finished() {
        if (row_mode_) set_add_rowmode(lp_, TRUE);
    }
    rows_finished(const rows_finished &) = delete;
    rows_finished &operator=(const rows_finished &) = delete;

private:
    lprec *lp_;
    bool row_mode_;
};

inline int __WINAPI checked_column_in_lp(lprec *lp, REAL *column) {
    rows_finished finished(lp);
    return column_in_lp(lp, column);
}

// lp_solve 5.5.2.5 reads and writes outside its column arrays for a column
// number outside 1..Ncolumns instead of refusing it: answer its refusal.
// Replacing a column or row can add nonzeros: the memory is checked first.
inline MYBOOL checked_set_columnex(lprec *lp, int column, int count, REAL *values, int *rows) {
    if (column < 1 || column > get_Ncolumns(lp)) return FALSE;
    ensure_memory_for(get_Nrows(lp), get_Ncolumns(lp), static_cast<int64_t>(get_nonzeros(lp)) + count);
    rows_finished finished(lp);
    return set_columnex(lp, column, count, values, rows);
}
inline MYBOOL __WINAPI checked_set_rowex(lprec *lp, int row, int count, REAL *values, int *columns) {
    ensure_memory_for(get_Nrows(lp), get_Ncolumns(lp), static_cast<int64_t>(get_nonzeros(lp)) + count);
    return set_rowex(lp, row, count, values, columns);
}

// lp_solve 5.5.2.5 writes before its name arrays for a negative column number;
// for one past the last column it adds columns up to that number.
inline MYBOOL checked_set_col_name(lprec *lp, int column, char *name) {
    if (column < 0) return FALSE;
    if (column > get_Ncolumns(lp)) {
        if (!dimensions_fit(get_Nrows(lp), column)) return FALSE;
        ensure_memory_for(get_Nrows(lp), column, get_nonzeros(lp));
    }
    return set_col_name(lp, column, name);
}

// lp_solve 5.5.2.5 takes a negative row number as a deferred delete, meant
// for its presolve: the row is gone from the count but its entries stay in
// the matrix under row -1, which get_columnex then answers and a point's
// check read outside the rows (found by the fuzzer; negating INT32_MIN
// overflowed too). Rows are numbered from 1: every number below is refused.
inline MYBOOL checked_del_constraint(lprec *lp, int row) {
    if (row < 1) return FALSE;
    return del_constraint(lp, row);
}
// Deleting a column that is in a special ordered set, it leaves the set
// holding another member in its place ({a, b} less b became {a, a}), and
// crashes (SOS_memberships) when the column is an integer one; it takes a
// negative column number as rows above, and crashed on it (both found by
// the fuzzer). Such a deletion is refused; columns are numbered from 1 too.
inline bool is_set_member(lprec *lp, int column) { return is_SOS_var(lp, column) == TRUE; }
inline MYBOOL checked_del_column(lprec *lp, int column) {
    if (column < 1 || (column <= get_Ncolumns(lp) && is_set_member(lp, column))) return FALSE;
    return del_column(lp, column);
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

// A solve's results are held at the model's size as it was solved. lp_solve
// 5.5.2.5 answers them after rows or columns are added or deleted as if they
// were the new model's: it reads outside its arrays for the duals, and
// answers values it never computed (found by the fuzzer). A model whose size
// changes after a solve has no solution until it is solved again: get_status
// answers NOTRUN. The size is the model's own, which presolve leaves as it
// was.
class solution_kept_to_size {
public:
    explicit solution_kept_to_size(lprec *lp) : rows_(get_Norig_rows(lp)), columns_(get_Norig_columns(lp)) {}
    void check(lprec *lp) const {
        if (has_solution(lp) && (get_Norig_rows(lp) != rows_ || get_Norig_columns(lp) != columns_))
            lp->spx_status = NOTRUN;
    }

private:
    int rows_, columns_;
};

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
// lp_solve 5.5.2.5 sets up the array a presolved solve writes its solution
// back through in a model's first solve, and only when presolve is on for it
// (any mode but PRESOLVE_REDUCEMIP, PRESOLVE_DUALS and PRESOLVE_SENSDUALS,
// which reduce nothing). Switched on after a solve without, every reader of
// that array reads through a null pointer (found by the fuzzer): the next
// solve, get_var_primalresult and print_solution.
inline bool presolve_reduces(lprec *lp) {
    constexpr int presolving = PRESOLVE_LASTMASKMODE & ~PRESOLVE_REDUCEMIP;
    return (get_presolve(lp) & presolving) != 0;
}
inline bool lacks_presolved_solution(lprec *lp) { return !lp->full_solution && presolve_reduces(lp); }

// While one lives, such a model has presolve off: the last solve's values
// are read where they are, as the solve that found them had it.
class presolve_off_while_reading {
public:
    explicit presolve_off_while_reading(lprec *lp) : lp_(lp) {
        if (!lacks_presolved_solution(lp)) return;
        presolve_ = get_presolve(lp);
        loops_ = get_presolveloops(lp);
        set_presolve(lp, presolve_ & ~PRESOLVE_LASTMASKMODE, loops_);
    }
    ~presolve_off_while_reading() {
        if (presolve_ >= 0) set_presolve(lp_, presolve_, loops_);
    }
    presolve_off_while_reading(const presolve_off_while_reading &) = delete;
    presolve_off_while_reading &operator=(const presolve_off_while_reading &) = delete;

private:
    lprec *lp_;
    int presolve_ = -1, loops_ = 0;
};

inline REAL __WINAPI solved_var_primalresult(lprec *lp, int index) {
    if (!has_solution(lp)) return 0;
    presolve_off_while_reading reading(lp);
    return get_var_primalresult(lp, index);
}
inline REAL __WINAPI solved_var_dualresult(lprec *lp, int index) {
    return has_solution(lp) ? get_var_dualresult(lp, index) : 0;
}

inline void __WINAPI checked_print_objective(lprec *lp) {
    if (has_solution(lp)) print_objective(lp);
}
inline void __WINAPI checked_print_solution(lprec *lp, int columns) {
    if (!has_solution(lp)) return;
    presolve_off_while_reading reading(lp);
    print_solution(lp, columns);
}
inline void __WINAPI checked_print_constraints(lprec *lp, int columns) {
    if (has_solution(lp)) print_constraints(lp, columns);
}
inline void __WINAPI checked_print_duals(lprec *lp) {
    if (has_solution(lp)) print_duals(lp);
}

// lp_solve 5.5.2.5 computes the duals and sensitivity of the last solve
// from its factorization when they are first asked for. Loading a BFP, even
// lp_solve's own or one that fails to load, drops the factorization; moving
// the objective into the basis matrix or out of it (set_obj_in_basis) makes
// it read the factorization by the other layout. Asked for afterwards, they
// crashed it, or read and wrote outside the factorization and answered other
// duals (found by the fuzzer). They are computed before either change, so
// they stay the last solve's answers. The tableau is printed from the
// factorization itself: without one, as before a solve, nothing is printed.
inline void compute_solve_results(lprec *lp) {
    if (!has_solution(lp)) return;
    REAL *duals, *from, *till, *from_value, *till_value;
    get_ptr_sensitivity_rhs(lp, &duals, &from, &till);
    get_ptr_sensitivity_objex(lp, &from, &till, &from_value, &till_value);
}
inline void __WINAPI checked_print_tableau(lprec *lp) {
    if (lp->invB) print_tableau(lp);
}
inline MYBOOL __WINAPI checked_set_BFP(lprec *lp, char *name) {
    compute_solve_results(lp);
    return set_BFP(lp, name);
}
// (lp_solve keeps the objective in the basis matrix for TRUE alone: any
// other value takes it out.)
inline void __WINAPI checked_set_obj_in_basis(lprec *lp, MYBOOL in_basis) {
    if ((in_basis == TRUE) != (is_obj_in_basis(lp) == TRUE)) compute_solve_results(lp);
    set_obj_in_basis(lp, in_basis);
}

// lp_solve 5.5.2.5 takes set members that are not columns (0, negative, past
// the last column) and later writes the model through them, crashing in its
// free MPS writer; it takes a set without members too, and crashes shifting
// its columns when the model gains one (add_column, or set_col_name past the
// last). Such a set is refused, as lp_solve refuses a bad set type.
inline int checked_add_SOS(lprec *lp, char *name, int sostype, int priority, int count, int *sosvars,
                           REAL *weights) {
    if (count < 1) return 0;
    int columns = get_Ncolumns(lp);
    for (int i = 0; i < count; ++i)
        if (sosvars[i] < 1 || sosvars[i] > columns) return 0;
    return add_SOS(lp, name, sostype, priority, count, sosvars, weights);
}

// lp_solve 5.5.2.5's read_params and write_params never return for options
// holding a '-' that does not open "-H" (its header option) and is not
// inside the header's word: found by the fuzzer, "x -y" and "-" alike. Such
// options are refused before lp_solve reads them.
inline bool params_options_taken(const char *options) {
    for (const char *at = options; (at = std::strchr(at, '-'));) {
        if (*++at != 'H' && *at != 'h') return false;
        for (++at; *at == ' ' || *at == '\t'; ++at) {
        }
        while (*at && *at != ' ' && *at != '\t') ++at;
    }
    return true;
}

// After a branch and bound lp_solve 5.5.2.5 keeps the basis of the last node
// it solved, where a variable may be nonbasic at an upper bound of that node
// alone; set_basis takes such a basis too. Solving from a variable at an
// infinite upper bound answers infeasible, or a wrong optimum, for a feasible
// model (about one in eight random small MIPs solved twice). Such a variable
// is put at its lower bound; the rest of the basis stays, so an LP's optimal
// basis, or any basis within the model's bounds, is solved from as it is.
// The basis is read and set through lp_solve's own get_basis and set_basis
// (in its list a nonbasic variable at its lower bound is negative), so the
// repair holds wherever lp_solve lays its models out otherwise.
inline void keep_basis_within_bounds(lprec *lp) {
    int rows = get_Nrows(lp), columns = get_Ncolumns(lp);
    std::vector<int> basis(static_cast<std::size_t>(rows) + columns + 1);
    if (!get_basis(lp, basis.data(), TRUE)) return;
    bool moved = false;
    for (int k = rows + 1; k <= rows + columns; ++k) {
        int variable = basis[k];  // nonbasic, at its upper bound; a row's own variable is bounded by its range
        if (variable <= 0) continue;
        REAL upper = variable <= rows ? get_rh_range(lp, variable) : get_upbo(lp, variable - rows);
        if (is_infinite(lp, upper)) basis[k] = -variable, moved = true;
    }
    if (moved) set_basis(lp, basis.data(), TRUE);
}

// lp_solve 5.5.2.5 solves a model still in row entry mode from a matrix it
// has not finished: it answers wrong optima (42 for the production plan
// whose optimum is 36) and reads memory it never set, which crashed it. The
// rows are finished first, as set_add_rowmode(lp, FALSE) does.
// Each solve of lp_solve 5.5.2.5 counts one integer column less for every
// free integer column (no lower, no upper bound), though the column stays
// integer: once the count is off, write_lp leaves out the integer section
// and the next solve does not branch (x + y = 3.5 for integers x and y).
// The count is set back to the integer columns after each solve.
inline void recount_integer_columns(lprec *lp) {
    int integers = 0;
    for (int j = 1; j <= get_Ncolumns(lp); ++j)
        if (is_int(lp, j)) ++integers;
    lp->int_vars = integers;
}

// A model whose presolve was switched on after a solve without
// (lacks_presolved_solution) is solved as a fresh one is: from its own
// values (the first solve left them scaled, and presolving scaled values
// answered wrong optima), from the default basis, with the first solve's
// set-up still to come. Whether it was set up so.
inline bool presolve_as_in_a_first_solve(lprec *lp) {
    if (!lp->wasPresolved || !lacks_presolved_solution(lp)) return false;
    unscale(lp);
    default_basis(lp);
    lp->wasPresolved = FALSE;
    return true;
}

// NODE_AUTOORDER orders the columns for branching by the matrix, and lp_solve
// 5.5.2.5 crashes (getMDO) ordering a matrix without coefficients: a MIP's
// own, or one presolve leaves so (found by the fuzzer; 160 of 700 random
// small MIPs, each without coefficients or presolved). Such a solve, and
// every presolved one,
// branches without the ordering, which changes the path alone; the setting
// is back afterwards.
inline bool orders_an_empty_matrix(lprec *lp) {
    return (get_bb_rule(lp) & NODE_AUTOORDER) && (get_nonzeros(lp) == 0 || presolve_reduces(lp));
}

// With the objective out of the basis matrix, lp_solve 5.5.2.5 writes
// outside its factorization solving a model without rows, and loses 16
// blocks of its factorization's memory solving a model set up again as in a
// first solve (found by the fuzzer): such models are solved with it in,
// which changes how lp_solve works, not its answers, and the setting is
// back afterwards.
inline int __WINAPI checked_solve(lprec *lp) {
    finish_rows(lp);
    bool set_up_again = presolve_as_in_a_first_solve(lp);
    keep_basis_within_bounds(lp);
    bool objective_moved_in = (get_Nrows(lp) == 0 || set_up_again) && !is_obj_in_basis(lp);
    if (objective_moved_in) set_obj_in_basis(lp, TRUE);
    int rule = get_bb_rule(lp);
    bool unordered = orders_an_empty_matrix(lp);
    if (unordered) set_bb_rule(lp, rule & ~NODE_AUTOORDER);
    int outcome = solve(lp);
    if (unordered) set_bb_rule(lp, rule);
    if (objective_moved_in) checked_set_obj_in_basis(lp, FALSE);
    recount_integer_columns(lp);
    return outcome;
}

// In row entry mode its get_column writes a whole row's worth, Ncolumns + 1
// values, into the Nrows + 1 of a column: the rows are finished first there
// too.
inline MYBOOL __WINAPI checked_get_column(lprec *lp, int column, REAL *values) {
    finish_rows(lp);
    return get_column(lp, column, values);
}

// ---- tolerances and limits lp_solve cannot work with
// Found by experiment (README): outside these ranges lp_solve 5.5.2.5's solve
// never returns (it splits columns or branches forever) or answers wrongly.
// Such a value is refused, as set_pivoting refuses its crashing rules: the
// setting stays as it was. NaN lies outside every range.

// Zero or positive: solve splits the model's columns forever.
inline void __WINAPI checked_set_negrange(lprec *lp, REAL negrange) {
    if (negrange < 0) set_negrange(lp, negrange);
}

// Below 1e-15 branch and bound never ends; above 0.1 a fraction passes for
// an integer (x = 1.5 answered optimal for an integer x).
inline void __WINAPI checked_set_epsint(lprec *lp, REAL epsint) {
    if (epsint >= 1e-15 && epsint <= 0.1) set_epsint(lp, epsint);
}

// The simplex tolerances: negative ones are meaningless (lp_solve takes NaN
// and every value below 2.2e-16 as 2.2e-16, a negative pivot tolerance
// changes the optimum); from 0.005 up solve answers a wrong optimum,
// infeasible or a numerical failure for feasible models, and from 0.5 up it
// never returns.
inline bool is_simplex_tolerance(REAL tolerance) { return tolerance >= 0 && tolerance <= 0.002; }
inline void __WINAPI checked_set_epsb(lprec *lp, REAL epsb) {
    if (is_simplex_tolerance(epsb)) set_epsb(lp, epsb);
}
inline void __WINAPI checked_set_epsd(lprec *lp, REAL epsd) {
    if (is_simplex_tolerance(epsd)) set_epsd(lp, epsd);
}
inline void __WINAPI checked_set_epsel(lprec *lp, REAL epsel) {
    if (is_simplex_tolerance(epsel)) set_epsel(lp, epsel);
}
inline void __WINAPI checked_set_epspivot(lprec *lp, REAL epspivot) {
    if (is_simplex_tolerance(epspivot)) set_epspivot(lp, epspivot);
}

// Not negative; any size works, infinity included.
inline void __WINAPI checked_set_epsperturb(lprec *lp, REAL epsperturb) {
    if (epsperturb >= 0) set_epsperturb(lp, epsperturb);
}

// Not negative (a negative gap ends branch and bound before any solution);
// infinity stops at the first solution found.
inline void checked_set_mip_gap(lprec *lp, MYBOOL absolute, REAL gap) {
    if (gap >= 0) set_mip_gap(lp, absolute, gap);
}

// With the least-degenerate crash basis every solve loses 8 bytes of
// lp_solve's memory (found by the fuzzer): refused, the setting stays.
inline void __WINAPI checked_set_basiscrash(lprec *lp, int mode) {
    if (mode != CRASH_LEASTDEGENERATE) set_basiscrash(lp, mode);
}

// With SCALE_DYNUPDATE each solve after the first scales the scaled model
// again and keeps the result as the model: max 3x + 2y within x + y <= 4,
// x + 3y <= 6, x <= 3 answers 11, then 4.49 with every coefficient changed.
// Such a mode is refused: the setting stays as it was.
inline void __WINAPI checked_set_scaling(lprec *lp, int mode) {
    if (!(mode & SCALE_DYNUPDATE)) set_scaling(lp, mode);
}

// A depth limit of 1 stops branch and bound at the relaxation, which
// lp_solve then answers as the optimum, fractions and all (x = 1.5 for an
// integer x).
inline void __WINAPI checked_set_bb_depthlimit(lprec *lp, int limit) {
    if (limit != 1) set_bb_depthlimit(lp, limit);
}

// Any number, infinity included, but NaN: a NaN infinity makes every answer
// NaN, a NaN objective bound fails every solve of a MIP.
template <void(__WINAPI *set)(lprec *, REAL)>
void __WINAPI refusing_nan(lprec *lp, REAL value) {
    if (!std::isnan(value)) set(lp, value);
}

// ---- model sizes lp_solve cannot hold (model_size.h)

inline lprec *__WINAPI checked_make_lp(int rows, int columns) {
    if (!dimensions_fit(rows, columns)) return nullptr;
    ensure_memory_for(rows, columns, 0);
    return make_lp(rows, columns);
}

inline MYBOOL checked_add_constraintex(lprec *lp, int count, REAL *row, int *columns, int type, REAL rh) {
    int rows = get_Nrows(lp) + 1;
    if (!dimensions_fit(rows, get_Ncolumns(lp))) return FALSE;
    ensure_memory_for(rows, get_Ncolumns(lp), static_cast<int64_t>(get_nonzeros(lp)) + count);
    return add_constraintex(lp, count, row, columns, type, rh);
}

inline MYBOOL __WINAPI checked_add_columnex(lprec *lp, int count, REAL *column, int *rows) {
    int columns = get_Ncolumns(lp) + 1;
    if (!dimensions_fit(get_Nrows(lp), columns)) return FALSE;
    ensure_memory_for(get_Nrows(lp), columns, static_cast<int64_t>(get_nonzeros(lp)) + count);
    rows_finished finished(lp);
    return add_columnex(lp, count, column, rows);
}

inline lprec *__WINAPI checked_copy_lp(lprec *lp) {
    ensure_memory_for(get_Nrows(lp), get_Ncolumns(lp), get_nonzeros(lp));
    return copy_lp(lp);
}

// Fewer columns delete the last ones, refused as del_column refuses them
// when one is in a set.
inline MYBOOL __WINAPI checked_resize_lp(lprec *lp, int rows, int columns) {
    if (rows < 0 || columns < 0 || !dimensions_fit(rows, columns)) return FALSE;
    for (int column = columns + 1; column <= get_Ncolumns(lp); ++column)
        if (is_set_member(lp, column)) return FALSE;
    ensure_memory_for(rows, columns, get_nonzeros(lp));
    return resize_lp(lp, rows, columns);
}

// lp_solve 5.5.2.5 checks neither number of set_basisvar: a position outside
// the basis or a variable outside the model reads and writes outside its
// basis arrays (crashing for large ones). Refused with 0, which names no
// variable.
inline int checked_set_basisvar(lprec *lp, int position, int variable) {
    int rows = get_Nrows(lp);
    if (position < 1 || position > rows || variable < 1 || variable > rows + get_Ncolumns(lp)) return 0;
    return set_basisvar(lp, position, variable);
}

