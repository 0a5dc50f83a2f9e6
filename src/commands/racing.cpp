// Racing: the caller's own solve on this thread, joined by copies of the
// model solved on threads at once, each with another branching, pricing,
// scaling or improvement setting; lp_solve keeps no shared state between
// models once they are made.
#include "racing.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <optional>

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "../gateway/threads.h"
#include "../handles/registry.h"
#include "../lpsolve/lp_solve_compat.h"

namespace {

// ---- the portfolio
// The settings racers 2, 3, ... add to the caller's, best first
// (docs/performance.md gives the measurement).
using setting_change = void (*)(lprec *);

constexpr setting_change portfolio[] = {
    [](lprec *lp) { set_bb_rule(lp, get_bb_rule(lp) & ~NODE_GREEDYMODE); },
    [](lprec *lp) { set_scaling(lp, SCALE_CURTISREID | SCALE_POWER2 | SCALE_INTEGERS); },
    [](lprec *lp) { set_bb_rule(lp, NODE_PSEUDONONINTSELECT); },
    [](lprec *lp) { set_improve(lp, IMPROVE_DUALFEAS | IMPROVE_THETAGAP | IMPROVE_BBSIMPLEX); },
    [](lprec *lp) { set_pivoting(lp, PRICER_STEEPESTEDGE | PRICE_ADAPTIVE); },
    [](lprec *lp) { set_bb_rule(lp, NODE_FIRSTSELECT); },
    [](lprec *lp) { set_bb_rule(lp, get_bb_rule(lp) | NODE_DEPTHFIRSTMODE); },
    [](lprec *lp) { set_pivoting(lp, PRICER_DEVEX); },
    [](lprec *lp) { set_bb_floorfirst(lp, BRANCH_CEILING); },
};
constexpr int most_racers = 1 + static_cast<int>(sizeof portfolio / sizeof portfolio[0]);

// What the portfolio changes, back to the caller's.
void adopt_settings(lprec *to, lprec *from) {
    set_presolve(to, get_presolve(from), get_presolveloops(from));  // a stopped racer skipped its analysis
    set_bb_rule(to, get_bb_rule(from));
    set_bb_floorfirst(to, get_bb_floorfirst(from));
    set_pivoting(to, get_pivoting(from));
    set_scaling(to, get_scaling(from));
    set_improve(to, get_improve(from));
}

// A point a racer found is held to the model this strictly.
constexpr double trusted_threshold = 1e-6;

// ---- the race's timing
// Most MIPs lp_solve solves at once, where a race costs more than it saves
// (a copy of a small model takes as long as its solve). The caller's solve
// first runs alone; when it has not ended within alone_for, it is stopped
// and run again as racer 1, whose copies join it after copies_join_after
// (docs/performance.md gives the measurement).
using race_clock = std::chrono::steady_clock;
constexpr auto alone_for = std::chrono::microseconds(500);
constexpr auto copies_join_after = std::chrono::milliseconds(10);

// ---- one copy
struct race_flags {
    std::atomic<bool> stop{false};
};

struct racer {
    lprec *lp = nullptr;  // its copy; null once it is the handle's model
    race_flags *race = nullptr;
    int code = NOMEMORY;
    bool examined = false;
    solver_thread thread;
};

// A stopped racer's settings need not come back: a loser is deleted, and
// the winner takes the caller's.
int SOLVER_CALLBACK racer_stopped(lprec *lp, void *me) {
    if (!static_cast<racer *>(me)->race->stop.load(std::memory_order_relaxed)) return FALSE;
    prepare_to_stop(lp);
    return TRUE;
}

// A copy says nothing: nothing on its thread reaches the host or the shared
// streams.
void SOLVER_CALLBACK drop_racer_log(lprec *, void *, char *) {}

void run_racer(void *me) {
    auto *r = static_cast<racer *>(me);
    r->code = checked_solve(r->lp);
}

// A copy of the silent source, printing nowhere (set_outputfile with an
// empty name), from the caller's basis, with its portfolio setting.
lprec *racing_copy(lprec *source, racer &r, int variant, int *basis) {
    lprec *copy = copy_lp(source);
    if (!copy) return nullptr;
    set_outputfile(copy, const_cast<char *>(""));
    put_logfunc(copy, drop_racer_log, nullptr);
    put_msgfunc(copy, nullptr, nullptr, 0);
    if (basis) set_basis(copy, basis, TRUE);
    portfolio[variant](copy);
    put_abortfunc(copy, racer_stopped, &r);
    return copy;
}

bool is_trusted(lprec *caller, racer &r) {
    if (r.code != OPTIMAL && r.code != SUBOPTIMAL) return false;
    if (get_Nrows(r.lp) != get_Nrows(caller) || get_Ncolumns(r.lp) != get_Ncolumns(caller)) return false;
    REAL *values = nullptr;
    return get_ptr_primal_solution(r.lp, &values) && point_is_feasible(caller, values, trusted_threshold);
}

// A copy made silently: copy_lp reports at high verbosity.
lprec *silent_copy(lprec *lp) {
    int verbosity = get_verbose(lp);
    set_verbose(lp, NEUTRAL);
    lprec *copy = copy_lp(lp);
    set_verbose(lp, verbosity);
    return copy;
}

// lp in the caller's place under the handle: the caller's settings, log and
// message callbacks and output stream. Answers the caller's model, no longer
// the handle's, with lp's stream.
lprec *take_callers_place(lprec *caller, lprec *lp) {
    set_verbose(lp, NEUTRAL);
    adopt_settings(lp, caller);
    set_verbose(lp, get_verbose(caller));
    put_abortfunc(lp, nullptr, nullptr);
    put_logfunc(lp, caller->writelog, caller->loghandle);
    put_msgfunc(lp, caller->usermessage, caller->msghandle, caller->msgmask);
    std::swap(lp->outstream, caller->outstream);
    std::swap(lp->streamowned, caller->streamowned);
    current_lp = lp;
    return exchange_lp(current_handle, lp);
}

// The copies, made and started on this thread from racer 1's polls once
// they are due; whichever way the call leaves, every racer is stopped and
// joined, and every model still the race's own deleted, here. A copy whose
// solve faults loses: its model is abandoned as the fault left it, and the
// race goes on without it.
struct race_field {
    lprec *caller;
    lprec *source = nullptr;  // the caller's model as it was before racer 1 began
    int *basis = nullptr;
    race_clock::time_point copies_due;
    race_flags flags;
    std::unique_ptr<racer[]> copies;
    int wanted = 0, count = 0;
    bool started = false;
    racer *winner = nullptr;
    std::optional<fault_catcher> catching;  // ends after every copy has joined

    explicit race_field(lprec *caller_model) : caller(caller_model) {}
    race_field(const race_field &) = delete;
    race_field &operator=(const race_field &) = delete;
    ~race_field() {
        flags.stop.store(true, std::memory_order_relaxed);
        for (int k = 0; k < count; ++k) copies[k].thread.join();
        for (int k = 0; k < count; ++k)
            if (copies[k].lp && !copies[k].thread.faulted()) delete_lp(copies[k].lp);
        if (source) delete_lp(source);
    }

    void start_copies() {
        started = true;
        for (; count < wanted; ++count) {
            racer &r = copies[count];
            r.race = &flags;
            r.lp = racing_copy(source, r, count, basis);
            if (!r.lp) break;
        }
        if (count > 0) catching.emplace();
        for (int k = 0; k < count; ++k) copies[k].thread.start(run_racer, &copies[k]);
    }

    // Asked at racer 1's polls: true once a copy has a trusted answer.
    static bool is_won(void *me) {
        auto *field = static_cast<race_field *>(me);
        if (!field->started && race_clock::now() >= field->copies_due) field->start_copies();
        for (int k = 0; k < field->count && !field->winner; ++k) {
            racer &r = field->copies[k];
            if (r.examined || !r.thread.has_ended()) continue;
            r.examined = true;
            r.thread.join();  // ends at once; and tools that do not see atomics see its end
            if (!r.thread.faulted() && is_trusted(field->caller, r)) field->winner = &r;
        }
        return field->winner != nullptr;
    }
};

// The caller's solve alone until its deadline: whether it ended, with its
// outcome (a user's interrupt ends it too). Stopped, what it printed is
// taken back.
struct deadline {
    race_clock::time_point at;
    bool passed = false;

    static bool is_passed(void *me) {
        auto *d = static_cast<deadline *>(me);
        d->passed = race_clock::now() >= d->at;
        return d->passed;
    }
};

bool solved_alone(lprec *caller, int &code) {
    held_solver_text held;
    deadline alone{race_clock::now() + alone_for};
    {
        solve_interrupts interrupts(caller, deadline::is_passed, &alone);
        code = checked_solve(caller);
    }
    if (alone.passed) held.take_back();
    return !alone.passed;
}

// What the caller's solve would print is taken back when it is run again:
// only text kept for the host can be (a printed solution, a report in an
// output file cannot).
bool may_solve_alone(lprec *caller) { return !get_print_sol(caller) && solver_text_is_kept(caller); }

}  // namespace

int racer_count(int32_t requested) {
    int wanted = requested == -1 ? core_count() : requested;
    return wanted < most_racers ? wanted : most_racers;
}

int race_solve(int racers) {
    lprec *caller = current_lp;
    finish_rows(caller);
    int size = 1 + get_Nrows(caller) + get_Ncolumns(caller);
    int *basis = scratch_buffer<int>(static_cast<std::size_t>(size));
    if (!get_basis(caller, basis, TRUE)) basis = nullptr;

    int code;
    lprec *stopped = nullptr;
    if (may_solve_alone(caller)) {
        if (solved_alone(caller, code)) return code;
        // Solved again, a stopped model takes another path than its first
        // solve (lseu: 24 % more iterations); a copy takes none of the
        // stopped solve's state, and so racer 1 is a copy in its place, and
        // the stopped model the copies' source.
        if (lprec *fresh = silent_copy(caller)) {
            stopped = take_callers_place(caller, fresh);
            caller = fresh;
            if (basis) set_basis(caller, basis, TRUE);
        }
    }

    race_field field(caller);
    field.source = stopped ? stopped : silent_copy(caller);
    if (field.source) {
        set_verbose(field.source, NEUTRAL);  // its copies are made silently
        set_outputfile(field.source, const_cast<char *>(""));
        field.basis = basis;
        field.wanted = racers - 1;
        field.copies.reset(new racer[static_cast<std::size_t>(field.wanted)]);
    }
    field.copies_due = race_clock::now() + copies_join_after;
    {
        solve_interrupts interrupts(caller, race_field::is_won, &field);  // Ctrl-C stops racer 1, and so the race
        code = checked_solve(caller);
    }
    if (!field.winner) return code;
    delete_lp(take_callers_place(caller, field.winner->lp));
    field.winner->lp = nullptr;
    return field.winner->code;
}
