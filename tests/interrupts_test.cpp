// Ctrl-C during a solve: lp_solve stops with its user-abort code, the model
// stays usable, and the interrupt then reaches the host's own handler, which
// is back in place. On Linux the interrupt is SIGINT, sent to the solving
// thread; on Windows it is the console's Ctrl-C event, whose handlers the
// system runs on a thread of their own, so the host's handler runs a moment
// after the call has handed the interrupt on.
#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <signal.h>
#endif

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

std::atomic<int> host_interrupts{0};

#if defined(_WIN32)
BOOL WINAPI count_interrupt(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    host_interrupts.fetch_add(1);
    return TRUE;
}

// What kestrix.dll does with console handlers: its import of
// SetConsoleCtrlHandler is wrapped, since Windows tells no one which handlers
// a process has. A null handler would change whether Ctrl-C is ignored.
std::atomic<int> plugin_handlers{0};  // in place
std::atomic<bool> plugin_set_ignoring{false};

BOOL WINAPI watched_set_console_ctrl_handler(PHANDLER_ROUTINE handler, BOOL add) {
    if (!handler) plugin_set_ignoring = true;
    BOOL done = SetConsoleCtrlHandler(handler, add);
    if (done && handler) plugin_handlers.fetch_add(add ? 1 : -1);
    return done;
}

// Points the plug-in's import address of SetConsoleCtrlHandler at the wrapper.
bool watch_plugin_handlers() {
    auto *base = reinterpret_cast<unsigned char *>(GetModuleHandleA("kestrix.dll"));
    if (!base) return false;
    auto *headers = reinterpret_cast<IMAGE_NT_HEADERS *>(base + reinterpret_cast<IMAGE_DOS_HEADER *>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY &imports = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto *dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR *>(base + imports.VirtualAddress); dll->Name; ++dll) {
        auto *names = reinterpret_cast<IMAGE_THUNK_DATA *>(base + dll->OriginalFirstThunk);
        auto *addresses = reinterpret_cast<IMAGE_THUNK_DATA *>(base + dll->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++addresses) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            auto *name = reinterpret_cast<IMAGE_IMPORT_BY_NAME *>(base + names->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char *>(name->Name), "SetConsoleCtrlHandler") != 0) continue;
            DWORD protection;
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, PAGE_READWRITE, &protection);
            addresses->u1.Function = reinterpret_cast<DWORD_PTR>(&watched_set_console_ctrl_handler);
            VirtualProtect(&addresses->u1.Function, sizeof addresses->u1.Function, protection, &protection);
            return true;
        }
    }
    return false;
}

bool plugin_handler_in() { return plugin_handlers > 0; }
// Only the host's own handler: none of the plug-in's is left in.
bool host_handler_alone() { return plugin_handlers == 0; }
void interrupt_the_solving_thread() { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); }
void interrupt_between_calls() { GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0); }

// The host's count once the system has run the handler of count interrupts,
// or after 10 seconds.
int host_interrupts_once(int count) {
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host_interrupts < count && std::chrono::steady_clock::now() < give_up)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return host_interrupts;
}
#else
void count_interrupt(int) { host_interrupts.fetch_add(1); }

sighandler_t current_handler() {
    struct sigaction now {};
    sigaction(SIGINT, nullptr, &now);
    return now.sa_handler;
}

bool plugin_handler_in() { return current_handler() != count_interrupt; }
bool host_handler_alone() { return current_handler() == count_interrupt; }
pthread_t solving_thread;
void interrupt_the_solving_thread() { pthread_kill(solving_thread, SIGINT); }
void interrupt_between_calls() { raise(SIGINT); }
int host_interrupts_once(int) { return host_interrupts; }  // the handler has run on return
#endif

class interrupts : public plugin_test {
protected:
#if defined(_WIN32)
    void SetUp() override {
        ASSERT_TRUE(watch_plugin_handlers());
        plugin_handlers = 0;
        plugin_set_ignoring = false;
        SetConsoleCtrlHandler(count_interrupt, TRUE);
        host_interrupts = 0;
    }
    void TearDown() override {
        SetConsoleCtrlHandler(nullptr, FALSE);
        SetConsoleCtrlHandler(count_interrupt, FALSE);
    }
#else
    struct sigaction before {};

    void SetUp() override {
        struct sigaction mine {};
        mine.sa_handler = count_interrupt;
        sigemptyset(&mine.sa_mask);
        sigaction(SIGINT, &mine, &before);
        solving_thread = pthread_self();
        host_interrupts = 0;
    }
    void TearDown() override { sigaction(SIGINT, &before, nullptr); }
#endif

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

// Interrupts the solving thread once the plug-in's handler has taken the
// interrupt over, that is once the solve runs; it gives up well before the
// solve's timeout.
class interrupt_during_solve {
public:
    interrupt_during_solve()
        : timer_([] {
              auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(45);
              while (!plugin_handler_in() && std::chrono::steady_clock::now() < give_up)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              std::this_thread::sleep_for(std::chrono::milliseconds(100));
              interrupt_the_solving_thread();
          }) {}
    ~interrupt_during_solve() { timer_.join(); }

private:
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
    EXPECT_EQ(host_interrupts_once(1), 1);  // handed on once the call had ended
    EXPECT_TRUE(host_handler_alone());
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
    EXPECT_TRUE(host_handler_alone());
    EXPECT_EQ(host_interrupts, 0);
    // Between calls an interrupt is the host's alone.
    interrupt_between_calls();
    EXPECT_EQ(host_interrupts_once(1), 1);
    EXPECT_EQ(real({"solve", h}), 0);
    EXPECT_EQ(host_interrupts, 1);
}

// A host that ignores interrupts keeps ignoring them: the solve goes on, here
// to its one-second timeout.
#if defined(_WIN32)
TEST_F(interrupts, a_host_that_ignores_interrupts_keeps_ignoring_them) {
    SetConsoleCtrlHandler(nullptr, TRUE);
    double h = long_search();
    ok({"set_timeout", h, 1});
    double code;
    {
        interrupt_during_solve interrupt;
        code = real({"solve", h});
    }
    EXPECT_EQ(code, 7);  // TIMEOUT
    EXPECT_TRUE(host_handler_alone());
    EXPECT_FALSE(plugin_set_ignoring);
    EXPECT_EQ(host_interrupts, 0);
}
#else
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
#endif

}  // namespace
