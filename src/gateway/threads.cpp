#include "threads.h"

#include <exception>
#include <new>

#if defined(_WIN32)
namespace {
struct start_record {
    solver_thread::work run;
    void *argument;
};
DWORD WINAPI run_record(void *record) {
    start_record start = *static_cast<start_record *>(record);
    delete static_cast<start_record *>(record);
    start.run(start.argument);
    return 0;
}
}  // namespace

bool solver_thread::start(work run, void *argument) {
    auto *record = new (std::nothrow) start_record{run, argument};
    if (!record) return false;
    thread_ = CreateThread(nullptr, 0, run_record, record, 0, nullptr);
    if (!thread_) delete record;
    return thread_ != nullptr;
}

void solver_thread::join() {
    if (!thread_) return;
    WaitForSingleObject(thread_, INFINITE);
    CloseHandle(thread_);
    thread_ = nullptr;
}

int core_count() {
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
    int count = 0;
    for (; process; process &= process - 1) ++count;
    return count > 0 ? count : 1;
}
#else
#include <sched.h>

bool solver_thread::start(work run, void *argument) {
    try {
        thread_ = std::thread(run, argument);
    } catch (const std::exception &) {  // no thread, or no memory for one
        return false;
    }
    return true;
}

void solver_thread::join() {
    if (thread_.joinable()) thread_.join();
}

int core_count() {
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    int count = CPU_COUNT(&cores);
    return count > 0 ? count : 1;
}
#endif
