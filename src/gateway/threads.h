// Threads of the plug-in's own, for solves that run beside the calling
// thread: the system's threads (Windows threads in the DLL, so it needs no
// threading runtime of its own), started and joined on the calling thread.
#pragma once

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

private:
#if defined(_WIN32)
    HANDLE thread_ = nullptr;
#else
    std::thread thread_;
#endif
};

// The cores this process may run on, at least 1.
int core_count();
