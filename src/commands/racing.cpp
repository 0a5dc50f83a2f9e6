// Racing: copies of the model solved on threads at once, each with another
// branching, pricing, scaling or improvement setting; lp_solve keeps no
// shared state between models once they are made.
#include "racing.h"

#include <atomic>
#include <memory>
#include <new>
#include <string>

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "../gateway/threads.h"
#include "../handles/registry.h"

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

// ---- one racer
struct race_flags {
    std::atomic<bool> stop{false};
};

struct racer {
    lprec *lp = nullptr;  // its copy; null once it is the handle's model
    race_flags *race = nullptr;
    std::string log;  // what its solve logged (racer 1 alone logs), printed when it wins
    int code = NOMEMORY;
    std::atomic<bool> done{false};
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

// A racer's log stays its own until the race is over: nothing on its thread
// reaches the host or the shared streams.
void SOLVER_CALLBACK keep_racer_log(lprec *, void *me, char *text) {
    std::string &log = static_cast<racer *>(me)->log;
    try {
        log += text;
        if (!log.empty() && log.back() != '\n') log += '\n';
    } catch (const std::bad_alloc &) {
    }
}

void run_racer(void *me) {
    auto *r = static_cast<racer *>(me);
    r->code = solve(r->lp);
    r->done.store(true, std::memory_order_release);
}

// The copies are made before any racer starts, on this thread, with the
// caller's basis; a copy's text goes to its log alone (set_outputfile with
// an empty name writes nowhere). lp_solve formats its reports in a buffer
// all models share: only racer 1 reports, at the caller's verbosity, the
// others say nothing. copy_lp and the setters report at high verbosity: the
// copy is made and changed silently.
lprec *racing_copy(lprec *caller, racer &r, int variant, int *basis) {
    int verbosity = get_verbose(caller);
    set_verbose(caller, NEUTRAL);
    lprec *copy = copy_lp(caller);
    set_verbose(caller, verbosity);
    if (!copy) return nullptr;
    set_outputfile(copy, const_cast<char *>(""));
    if (basis) set_basis(copy, basis, TRUE);
    if (variant > 0) portfolio[variant - 1](copy);
    put_logfunc(copy, keep_racer_log, &r);
    put_abortfunc(copy, racer_stopped, &r);
    if (variant == 0) set_verbose(copy, verbosity);
    return copy;
}

bool is_trusted(lprec *caller, racer &r, bool callers_settings) {
    if (callers_settings) return true;
    if (r.code != OPTIMAL && r.code != SUBOPTIMAL) return false;
    if (get_Nrows(r.lp) != get_Nrows(caller) || get_Ncolumns(r.lp) != get_Ncolumns(caller)) return false;
    REAL *values = nullptr;
    return get_ptr_primal_solution(r.lp, &values) && point_is_feasible(caller, values, trusted_threshold);
}

// The winner in the caller's place: the caller's settings, log callback and
// output stream; the caller's model goes, with the winner's stream.
void crown(lprec *caller, racer &winner) {
    lprec *lp = winner.lp;
    set_verbose(lp, NEUTRAL);
    adopt_settings(lp, caller);
    set_verbose(lp, get_verbose(caller));
    put_abortfunc(lp, nullptr, nullptr);
    put_logfunc(lp, caller->writelog, caller->loghandle);
    std::swap(lp->outstream, caller->outstream);
    std::swap(lp->streamowned, caller->streamowned);
    winner.lp = nullptr;
    replace_lp(current_handle, lp);
    current_lp = lp;
}

// Every racer stopped and joined, every copy still its own deleted, on this
// thread, whichever way the call leaves.
struct race_field {
    race_flags flags;
    std::unique_ptr<racer[]> racers;
    int count = 0;

    ~race_field() {
        flags.stop.store(true, std::memory_order_relaxed);
        for (int k = 0; k < count; ++k) racers[k].thread.join();
        for (int k = 0; k < count; ++k)
            if (racers[k].lp) delete_lp(racers[k].lp);
    }
};

}  // namespace

int racer_count(int32_t requested) {
    int wanted = requested == -1 ? core_count() : requested;
    return wanted < most_racers ? wanted : most_racers;
}

int race_solve(int racers) {
    lprec *caller = current_lp;
    if (is_add_rowmode(caller)) set_add_rowmode(caller, FALSE);
    int size = 1 + get_Nrows(caller) + get_Ncolumns(caller);
    int *basis = scratch_buffer<int>(static_cast<std::size_t>(size));
    if (!get_basis(caller, basis, TRUE)) basis = nullptr;

    race_field field;
    field.racers.reset(new racer[static_cast<std::size_t>(racers)]);
    for (; field.count < racers; ++field.count) {
        racer &r = field.racers[field.count];
        r.race = &field.flags;
        r.lp = racing_copy(caller, r, field.count, basis);
        if (!r.lp) break;
    }
    if (field.count == 0) throw std::bad_alloc();
    for (int k = 0; k < field.count; ++k)
        if (!field.racers[k].thread.start(run_racer, &field.racers[k])) field.racers[k].done = true;

    racer *winner = nullptr;
    {
        solve_interrupts interrupts(caller);  // Ctrl-C stops every racer
        for (unsigned round = 0; !winner; ++round) {
            for (int k = 0; k < field.count && !winner; ++k) {
                racer &r = field.racers[k];
                if (r.examined || !r.done.load(std::memory_order_acquire)) continue;
                r.examined = true;
                r.thread.join();  // ends at once; and tools that do not see atomics see its end
                if (is_trusted(caller, r, k == 0)) winner = &r;
            }
            if (winner) break;
            if (interrupts.poll()) field.flags.stop.store(true, std::memory_order_relaxed);
            pause_briefly(round);
        }
        field.flags.stop.store(true, std::memory_order_relaxed);
        for (int k = 0; k < field.count; ++k) field.racers[k].thread.join();
    }

    int code = winner->code;
    crown(caller, *winner);
    if (!winner->log.empty()) print_solver_log(current_lp, winner->log.c_str());
    return code;
}
