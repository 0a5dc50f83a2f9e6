#include "interrupts.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace kestrix_run {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void on_interrupt(int) { interrupted = 1; }

}  // namespace

// Without SA_RESTART, so that a read cut short by the interrupt returns.
void catch_interrupts() {
    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
}

bool take_interrupt() {
    bool was = interrupted != 0;
    interrupted = 0;
    return was;
}

// The interrupt is blocked but while ppoll waits, so one that comes just
// before the wait ends it at once instead of being lost until a line comes.
bool wait_for_input() {
    sigset_t interrupt, open;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    sigprocmask(SIG_BLOCK, &interrupt, &open);
    bool came = false;
    for (;;) {
        if ((came = take_interrupt())) break;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        int ready = ppoll(&input, 1, nullptr, &open);
        if (ready > 0 || (ready < 0 && errno != EINTR)) break;
    }
    sigprocmask(SIG_SETMASK, &open, nullptr);
    return !came;
}

}  // namespace kestrix_run
