// The user's interrupt during a solve: Ctrl-C (SIGINT; a console control
// event on Windows) stops lp_solve through its abort callback instead of
// the host, and is handed on to the host once the call has ended.
//
// The handler goes in only once the solve has run for a while, from
// lp_solve's own polls of the callback: a short solve makes no system call
// for it, and an interrupt in a solve's first moments reaches the host as it
// always did (the solve then runs to its end).
#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#endif

#include <lpsolve/lp_lib.h>

#include "gateway.h"

namespace {

// Set by the handler, read by lp_solve's polls of its abort callback.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the handler only sets a lock-free flag");

bool interrupt_to_hand_on = false;

constexpr auto handler_after = std::chrono::milliseconds(10);

// lp_solve 5.5.2.5 polls twice before its branch and bound begins, before and
// after it prepares the model; a solve stopped at either leaves the model in
// a state whose next solve crashes (every model, whatever its settings). A
// stop waits for the third poll.
constexpr unsigned polls_before_branch_and_bound = 2;
constexpr unsigned polls_between_looks = 64;  // at the clock

#if defined(_WIN32)
BOOL WINAPI on_console_control(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    interrupted.store(true, std::memory_order_relaxed);
    return TRUE;
}
#else
void on_interrupt(int) { interrupted.store(true, std::memory_order_relaxed); }
#endif

}  // namespace

stopped_solve_changes prepare_to_stop(lprec *lp) {
    stopped_solve_changes changes;
    if (is_presolve(lp, PRESOLVE_SENSDUALS)) {
        set_presolve(lp, get_presolve(lp) & ~PRESOLVE_SENSDUALS, get_presolveloops(lp));
        changes.sensitivity = true;
    }
    if (get_verbose(lp) > NORMAL) {
        changes.verbosity = get_verbose(lp);
        set_verbose(lp, NORMAL);
    }
    return changes;
}

void undo_stop_changes(lprec *lp, const stopped_solve_changes &changes) {
    if (changes.sensitivity) set_presolve(lp, get_presolve(lp) | PRESOLVE_SENSDUALS, get_presolveloops(lp));
    if (changes.verbosity >= 0) set_verbose(lp, changes.verbosity);
}

int SOLVER_CALLBACK solve_interrupts::abort_requested(lprec *lp, void *solve) {
    auto *self = static_cast<solve_interrupts *>(solve);
    print_solver_lines();  // lp_solve polls often while it solves: its text goes out as it comes
    if (self->stopping_) return TRUE;
    if (++self->solver_polls_ <= polls_before_branch_and_bound) return FALSE;
    if (!self->poll() && !(self->also_stop_ && self->also_stop_(self->context_))) return FALSE;
    self->stop_changes_ = prepare_to_stop(lp);
    self->stopping_ = true;
    return TRUE;
}

bool solve_interrupts::poll() {
    if (!handler_tried_ && polls_++ % polls_between_looks == 0 &&
        std::chrono::steady_clock::now() - started_ >= handler_after)
        install();
    return interrupted.load(std::memory_order_relaxed);
}

solve_interrupts::solve_interrupts(lprec *lp, stop_check also_stop, void *context)
    : lp_(lp), also_stop_(also_stop), context_(context), started_(std::chrono::steady_clock::now()) {
    interrupted.store(false, std::memory_order_relaxed);
    put_abortfunc(lp_, abort_requested, this);
}

void solve_interrupts::install() {
    handler_tried_ = true;
#if defined(_WIN32)
    installed_ = SetConsoleCtrlHandler(on_console_control, TRUE) != 0;
#else
    struct sigaction mine {};
    mine.sa_handler = on_interrupt;
    sigemptyset(&mine.sa_mask);
    mine.sa_flags = SA_RESTART;
    installed_ = sigaction(SIGINT, &mine, &previous_) == 0;
    // A host that ignores interrupts keeps ignoring them.
    if (installed_ && previous_.sa_handler == SIG_IGN) {
        sigaction(SIGINT, &previous_, nullptr);
        installed_ = false;
    }
    // A host that reads interrupts on a thread of its own (Octave waits for
    // them there) blocks them on the thread that calls: this one takes them
    // while lp_solve solves.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    if (installed_) pthread_sigmask(SIG_UNBLOCK, &interrupt, &previous_mask_);
#endif
}

solve_interrupts::~solve_interrupts() {
    put_abortfunc(lp_, nullptr, nullptr);
    undo_stop_changes(lp_, stop_changes_);
    if (!installed_) return;
#if defined(_WIN32)
    SetConsoleCtrlHandler(on_console_control, FALSE);
#else
    sigaction(SIGINT, &previous_, nullptr);
    if (sigismember(&previous_mask_, SIGINT)) pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
#endif
    if (interrupted.load(std::memory_order_relaxed)) interrupt_to_hand_on = true;
}

void forget_interrupt() { interrupt_to_hand_on = false; }

// Raised again with the host's own handler back in place, so the host stops
// its script or raises its own interrupt exactly as it would have. On this
// thread, unblocked for the moment, so the host's handler has run when the
// call returns, even in a host that takes interrupts on a thread of its own.
void hand_on_interrupt() {
    if (!interrupt_to_hand_on) return;
    interrupt_to_hand_on = false;
#if defined(_WIN32)
    GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
#else
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &interrupt, &previous);
    raise(SIGINT);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
#endif
}
