// Solving and results: solve, the answer, duals, sensitivity, feasibility of a
// point, counters. Nothing is kept between calls: every answer is read from
// lp_solve's model when it is asked for.
#include "solving.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "../convert/vectors.h"
#include "racing.h"

namespace {

// A rows x cols result when the caller asked for result k, else none.
double *requested_result(int rows, int cols, int k) {
    return call.result_count > k ? create_real_result(rows, cols, k) : nullptr;
}

// ---- the outcome of solve
struct outcome_message {
    int code;
    const char *text;
};

// Codes absent here print "lp_solve failed\n"; these print nothing.
constexpr int silent_outcomes[] = {OPTIMAL, SUBOPTIMAL, PROCBREAK, FEASFOUND};

constexpr outcome_message outcome_messages[] = {
    {INFEASIBLE, "This problem is infeasible\n"},
    {UNBOUNDED, "This problem is unbounded\n"},
    {DEGENERATE, "This problem is degenerative\n"},
    {NUMFAILURE, "Numerical failure encountered\n"},
    {USERABORT, "User aborted\n"},
    {TIMEOUT, "Timeout\n"},
    {PROCFAIL, "The B&B routine failed\n"},
    {NOFEASFOUND, "No feasible branch and bound solution found\n"},
    {NOMEMORY, "Out of memory\n"},
};

const char *outcome_text(int code) {
    for (const outcome_message &m : outcome_messages)
        if (m.code == code) return m.text;
    return "lp_solve failed\n";
}

bool is_silent(int code) {
    return std::find(std::begin(silent_outcomes), std::end(silent_outcomes), code) !=
           std::end(silent_outcomes);
}

// Row i's range: LE rows reach down, GE rows up, by the row's range width;
// an infinite width gives an infinite side.
bool row_value_fits(lprec *lp, int row, double value, double threshold) {
    double rh = get_rh(lp, row);
    double width = get_rh_range(lp, row);
    switch (get_constr_type(lp, row)) {
        case LE: return value <= rh + threshold && value >= rh - width - threshold;
        case GE: return value >= rh - threshold && value <= rh + width + threshold;
        case EQ: return std::fabs(value - rh) <= threshold;
        default: return true;  // a free row has no range
    }
}

bool column_value_fits(lprec *lp, int column, double value, double threshold) {
    if (is_semicont(lp, column) && std::fabs(value) <= threshold) return true;
    bool within = value >= get_lowbo(lp, column) - threshold &&
                  value <= get_upbo(lp, column) + threshold;  // false for NaN
    return within && (!is_int(lp, column) || std::fabs(value - std::round(value)) <= threshold);
}

// The rows' activities at the point's columns: row i's is the sum of its
// coefficients times the columns' values. Element 0 is the objective's.
scratch_vector<double> row_activities(lprec *lp, const double *columns) {
    int nrows = get_Nrows(lp);
    scratch_vector<double> activity = scratch_array<double>(static_cast<std::size_t>(nrows) + 1);
    double *values = scratch_buffer<double>(static_cast<std::size_t>(nrows) + 1);
    int *rows = scratch_buffer<int>(static_cast<std::size_t>(nrows) + 1);
    for (int j = 1; j <= get_Ncolumns(lp); ++j) {
        if (columns[j] == 0) continue;
        int count = get_columnex(lp, j, values, rows);
        for (int k = 0; k < count; ++k) activity[rows[k]] += values[k] * columns[j];
    }
    return activity;
}

// A set of type k holds at most k nonzero members, side by side in the set's
// order.
bool sets_hold(lprec *lp, const double *columns, double threshold) {
    if (!lp->SOS) return true;
    for (int s = 0; s < lp->SOS->sos_count; ++s) {
        const SOSrec *set = lp->SOS->sos_list[s];
        int first = 0, last = 0;  // positions 1..size of the nonzero members
        for (int p = 1; p <= set->size; ++p)
            if (std::fabs(columns[set->members[p]]) > threshold) {
                if (!first) first = p;
                last = p;
            }
        if (first && last - first + 1 > set->type) return false;
    }
    return true;
}

}  // namespace

// lp_solve 5.5.2.5's is_feasible cannot be called: it frees a work vector
// that the model's pool still owns (the pool hands it out again and delete_lp
// frees it twice), and it holds values[1..Ncolumns], the rows' places, against
// the column bounds. The point is tested here instead, in lp_solve's layout:
// values[1..Nrows] are the rows, the columns follow. Each row's activity,
// computed from the columns, must lie within its range, and the point's entry
// for the row must be that activity (within threshold relative to
// max(1, |activity|)); each column within its bounds, integer columns at an
// integer, semi-continuous ones may be 0, sets hold; all give or take
// threshold.
unsigned char point_is_feasible(lprec *lp, const double *values, double threshold) {
    int nrows = get_Nrows(lp);
    const double *columns = values + nrows;  // columns[j], j = 1..Ncolumns
    scratch_vector<double> activity = row_activities(lp, columns);
    for (int i = 1; i <= nrows; ++i) {
        if (!row_value_fits(lp, i, activity[i], threshold)) return FALSE;
        if (!(std::fabs(values[i] - activity[i]) <= threshold * std::max(1.0, std::fabs(activity[i]))))
            return FALSE;
    }
    for (int j = 1; j <= get_Ncolumns(lp); ++j)
        if (!column_value_fits(lp, j, columns[j], threshold)) return FALSE;
    return sets_hold(lp, columns, threshold);
}

namespace {

// The objective of the running solve's root relaxation, the bound of its
// branch and bound for put_msgfunc's lines: lp_solve reports it as its first
// optimal LP, at node 0, and holds its own copy only in its model structure,
// whose layout is the build's own. Infinite until then. Only solves on the
// calling thread report (a race's copies have no message callback).
REAL root_bound = 1e30;

}  // namespace

// ---- handlers

void solve_command() {
    double *result = create_scalar_result();
    int code;
    root_bound = get_infinite(current_lp);
    {
        solve_interrupts interrupts(current_lp);
        code = checked_solve(current_lp);
    }
    *result = code;
    if (!is_silent(code) && get_verbose(current_lp) > 3) print_message("%s", outcome_text(code));
}

// solve(h, racers): below 2 racers, a plain solve.
void solve_race_command() {
    int racers = racer_count(get_int_arg(2));
    if (racers < 2) return solve_command();
    double *result = create_scalar_result();
    int code = race_solve(racers);
    *result = code;
    if (!is_silent(code) && get_verbose(current_lp) > 3) print_message("%s", outcome_text(code));
}

// Creates only the results asked for (at most four) and calls lp_solve only for those.
void get_solution_command() {
    *create_real_result(1, 1, 0) = solved_objective(current_lp);
    if (call.result_count < 2) return;
    int ncolumns = get_Ncolumns(current_lp);
    unsigned char status = read_solution(get_variables, create_real_result(ncolumns, 1, 1), ncolumns);
    if (call.result_count < 3) return;
    int nrows = get_Nrows(current_lp);
    status &= read_solution(get_ptr_dual_solution, create_real_result(nrows, 1, 2), nrows);
    create_status_result(status, 3);
}

// Row vectors; a fourth result, when asked for, stays all zeros.
void get_sensitivity_obj_command() {
    int n = get_Ncolumns(current_lp);
    double *from = create_real_result(1, n, 0);
    double *till = requested_result(1, n, 1);
    double *from_value = requested_result(1, n, 2);
    requested_result(1, n, 3);
    unsigned char status = checked_get_sensitivity_objex(current_lp, from, till, from_value, nullptr);
    create_status_result(status, 4);
}

void get_sensitivity_rhs_command() {
    int n = row_and_column_count(current_lp);
    double *duals = create_real_result(n, 1, 0);
    double *from = requested_result(n, 1, 1);
    double *till = requested_result(n, 1, 2);
    unsigned char status = checked_get_sensitivity_rhs(current_lp, duals, from, till);
    create_status_result(status, 3);
}

namespace {

// The point, then the threshold: the one given, or the model's integer
// tolerance.
template <bool own_threshold>
void answer_feasibility() {
    double *result = create_scalar_result();
    int n = row_and_column_count(current_lp);
    scratch_vector<double> values = scratch_array<double>(static_cast<std::size_t>(n) + 1);
    get_real_vector_arg(2, values.data(), 1, n, true);
    double threshold = own_threshold ? get_scalar_arg(3) : get_epsint(current_lp);
    *result = point_is_feasible(current_lp, values.data(), threshold);
}

}  // namespace

void is_feasible_command() { answer_feasibility<true>(); }

void is_feasible_at_epsint_command() { answer_feasibility<false>(); }

void get_statustext_command() {
    int code = get_int_arg(2);
    create_text_result(get_statustext(current_lp, code), 0);
}

void unscale_command() {
    unscale(current_lp);
}

// ---- progress lines
namespace {

struct event_name {
    int message;
    const char *name;
};

constexpr event_name event_names[] = {
    {MSG_PRESOLVE, "MSG_PRESOLVE"},         {MSG_ITERATION, "MSG_ITERATION"},
    {MSG_INVERT, "MSG_INVERT"},             {MSG_LPFEASIBLE, "MSG_LPFEASIBLE"},
    {MSG_LPOPTIMAL, "MSG_LPOPTIMAL"},       {MSG_LPEQUAL, "MSG_LPEQUAL"},
    {MSG_LPBETTER, "MSG_LPBETTER"},         {MSG_MILPFEASIBLE, "MSG_MILPFEASIBLE"},
    {MSG_MILPEQUAL, "MSG_MILPEQUAL"},       {MSG_MILPBETTER, "MSG_MILPBETTER"},
    {MSG_MILPSTRATEGY, "MSG_MILPSTRATEGY"}, {MSG_MILPOPTIMAL, "MSG_MILPOPTIMAL"},
    {MSG_PERFORMANCE, "MSG_PERFORMANCE"},   {MSG_INITPSEUDOCOST, "MSG_INITPSEUDOCOST"},
};

const char *name_of_event(int message) {
    for (const event_name &e : event_names)
        if (e.message == message) return e.name;
    return "MSG_UNKNOWN";
}

// lp_solve's message callback: one line for each event of the caller's mask
// (the handle), from what lp_solve answers; a side at lp_solve's infinity, or
// no relaxation solved yet, makes the gap that infinity.
void SOLVER_CALLBACK print_progress(lprec *lp, void *mask, int message) {
    REAL incumbent = get_working_objective(lp), infinity = get_infinite(lp);
    double nodes = static_cast<double>(get_total_nodes(lp));
    if (message == MSG_LPOPTIMAL && nodes == 0) root_bound = incumbent;
    if (!(reinterpret_cast<intptr_t>(mask) & message)) return;
    REAL gap = std::fabs(incumbent) >= infinity || std::fabs(root_bound) >= infinity
                   ? infinity
                   : std::fabs(incumbent - root_bound) / (1 + std::fabs(incumbent));
    char line[200];
    std::snprintf(line, sizeof line, "%s time %.3f incumbent %.12g bound %.12g gap %.6g nodes %.0f\n",
                  name_of_event(message), std::max(0.0, static_cast<double>(time_elapsed(lp))), incumbent,
                  root_bound, gap, nodes);
    keep_solver_line(line);
}

}  // namespace

// The caller's mask travels as the callback's handle; lp_solve also reports
// the optimal LPs, for the bound.
void put_msgfunc_command() {
    int mask = get_int_arg(2);
    if (mask)
        put_msgfunc(current_lp, print_progress, reinterpret_cast<void *>(static_cast<intptr_t>(mask)),
                    mask | MSG_LPOPTIMAL);
    else
        put_msgfunc(current_lp, nullptr, nullptr, 0);
}
