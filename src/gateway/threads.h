// Threads of the plug-in's own, for solves that run beside the calling
// thread: the system's threads (Windows threads in the DLL, so it needs no
// threading runtime of its own), started and joined on the calling thread.
#pragma once

#include <atomic>

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

class solver_thread {
public:
    using work = void (*)(void *);
    solver_thread() = default;
    solver_thread(const solver_thread &) = delete;
    solver_thread &operator=(const solver_thread &) = delete;
    ~solver_thread() { join(); }

    // False when the system has no thread to give: the work then never runs.
    bool start(work run, void *argument);
    void join();

    // Whether the work has ended (returned, ended by a fault or never run),
    // and, once it has, whether a fault ended it.
    bool has_ended() const { return ended_.load(std::memory_order_acquire); }
    bool faulted() const { return faulted_; }

private:
    // The thread's body: the work, contained while a fault_catcher lives.
    static void run_to_its_end(solver_thread *me, work run, void *argument);
#if defined(_WIN32)
    static DWORD WINAPI run_record(void *record);
    HANDLE thread_ = nullptr;
#else
    std::thread thread_;
#endif
    std::atomic<bool> ended_{false};
    bool faulted_ = false;
};

// While one lives, a fault (a bad memory access, an arithmetic or illegal
// instruction trap, the end of the stack) on a solver thread ends that
// thread's work alone, abandoned as the fault left it; a fault on any other
// thread meets the handling the process had. Made and ended on the calling
// thread while no solver thread runs.
class fault_catcher {
public:
    fault_catcher();
    ~fault_catcher();
    fault_catcher(const fault_catcher &) = delete;
    fault_catcher &operator=(const fault_catcher &) = delete;
};

// The cores this process may run on, at least 1.
int core_count();
