// Ctrl-C during a solve: lp_solve stops with its user-abort code, the model
// stays usable, and the interrupt then reaches the host's own handler, which
// is back in place.
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

std::atomic<int> host_interrupts{0};
void count_interrupt(int) { host_interrupts.fetch_add(1); }

sighandler_t current_handler() {
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    return now.sa_handler;
}

class interrupts : public plugin_test {
protected:
    struct sigaction before {};

    void SetUp() override {
        struct sigaction mine {};
        mine.sa_handler = count_interrupt;
        sigemptyset(&mine.sa_mask);
        sigaction(SIGINT, &mine, &before);
        host_interrupts = 0;
    }
    void TearDown() override { sigaction(SIGINT, &before, nullptr); }

    // A market split: 40 binary columns whose four weighted sums must each be
    // half their row's total. Branch and bound searches it for many seconds
    // without finding a solution; the timeout only bounds a failing test, and
    // is long enough for a slow run (memcheck on a loaded machine).
    double long_search() {
        double h = make_model(0, 40);
        uint32_t x = 1;
        for (int i = 0; i < 4; ++i) {
            std::vector<double> row;
            double total = 0;
            for (int j = 0; j < 40; ++j) {
                x = x * 1103515245u + 12345u;
                row.push_back((x >> 16) % 100);
                total += row.back();
            }
            ok({"add_constraint", h, row, 3, std::floor(total / 2)});
        }
        ok({"set_binary", h, std::vector<double>(40, 1.0)});
        ok({"set_timeout", h, 60});
        return h;
    }
};

// Interrupts this thread once the plug-in's handler has taken SIGINT over,
// that is once the solve runs; it gives up well before the solve's timeout.
class interrupt_during_solve {
public:
    interrupt_during_solve()
        : solver_(pthread_self()), timer_([this] {
              auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(45);
              while (current_handler() == count_interrupt && std::chrono::steady_clock::now() < give_up)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              pthread_kill(solver_, SIGINT);
          }) {}
    ~interrupt_during_solve() { timer_.join(); }

private:
    pthread_t solver_;
    std::thread timer_;
};

TEST_F(interrupts, an_interrupt_stops_the_solve_and_then_reaches_the_host) {
    double h = long_search();
    ok({"set_verbose", h, 4});
    host.take_printed();
    double code;
    {
        interrupt_during_solve interrupt;
        code = real({"solve", h});
    }
    EXPECT_EQ(code, 6);  // USERABORT
    EXPECT_EQ(host.take_printed().substr(0, 13), "User aborted\n");
    EXPECT_EQ(host_interrupts, 1);  // handed on once the call had ended
    EXPECT_EQ(current_handler(), count_interrupt);
    // The model stays usable: as a linear program it solves at once.
    EXPECT_EQ(real({"get_status", h}), 6);
    EXPECT_EQ(real({"get_solutioncount", h}), 0);
    ok({"set_int", h, std::vector<double>(40, 0.0)});
    EXPECT_EQ(real({"solve", h}), 0);
    EXPECT_EQ(host_interrupts, 1);
}

TEST_F(interrupts, without_an_interrupt_a_solve_leaves_the_host_s_handler_as_it_was) {
    double h = make_model(0, 1);
    ok({"add_constraint", h, std::vector<double>{1}, 2, 1});
    EXPECT_EQ(real({"solve", h}), 0);
    EXPECT_EQ(current_handler(), count_interrupt);
    EXPECT_EQ(host_interrupts, 0);
    // Between calls an interrupt is the host's alone.
    raise(SIGINT);
    EXPECT_EQ(host_interrupts, 1);
    EXPECT_EQ(real({"solve", h}), 0);
    EXPECT_EQ(host_interrupts, 1);
}

// A host that ignores SIGINT keeps ignoring it: the solve goes on, here to
// its one-second timeout.
TEST_F(interrupts, a_host_that_ignores_interrupts_keeps_ignoring_them) {
    signal(SIGINT, SIG_IGN);
    double h = long_search();
    ok({"set_timeout", h, 1});
    std::atomic<bool> ignored_throughout{true};
    pthread_t solver = pthread_self();
    std::thread timer([&] {
        for (int i = 0; i < 300; ++i) {
            if (current_handler() != SIG_IGN) ignored_throughout = false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        pthread_kill(solver, SIGINT);
    });
    double code = real({"solve", h});
    timer.join();
    EXPECT_EQ(code, 7);  // TIMEOUT
    EXPECT_TRUE(ignored_throughout);
    EXPECT_EQ(current_handler(), SIG_IGN);
    EXPECT_EQ(host_interrupts, 0);
}

}  // namespace
