/*
 * Starts and joins solver threads and can confine a fault on one of them to that thread. start
 * leads to run_to_its_end, which claims a slot in a shared fixed table and notes the thread there.
 * The fault handler, installed by fault_catcher, looks the faulting thread up in that table: on
 * Windows it sends the thread to a function that ends it, elsewhere it jumps back to the point
 * before the work. Either way ended_ is set after faulted_, so a caller that sees the first may
 * read the second.
 */
#include "threads.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <iterator>
#include <memory>
#include <new>

#if !defined(_WIN32)
#include <pthread.h>
#include <sched.h>
#include <csetjmp>
#include <csignal>
#endif

namespace {

// A solver thread's record while its work runs: how a fault on it ends the
// work. A race is the one user (calls do not nest), with fewer threads.
struct contained_work {
    std::atomic<bool> taken{false};
#if defined(_WIN32)
    std::atomic<DWORD> thread{0};
    std::atomic<bool> *ended = nullptr;
    bool *faulted = nullptr;
    alignas(16) char leaving_stack[16 * 1024];  // where a faulted thread ends
#else
    pthread_t thread{};
    std::atomic<sigjmp_buf *> back{nullptr};
#endif
};
contained_work contained[16];

// Null when all 16 records are taken: the work then still runs, but a fault in it goes to the
// handling the process had.
contained_work *claim_record() {
    for (contained_work &record : contained) {
        bool free_record = false;
        if (record.taken.compare_exchange_strong(free_record, true, std::memory_order_acq_rel)) return &record;
    }
    return nullptr;
}

void release_record(contained_work *record) {
    if (record) record->taken.store(false, std::memory_order_release);
}

}  // namespace

#if defined(_WIN32)
namespace {

struct start_record {
    solver_thread *thread;
    solver_thread::work run;
    void *argument;
};

// No thread has the id 0, so a record claimed but not yet filled in matches none.
contained_work *record_of_this_thread() {
    DWORD self = GetCurrentThreadId();
    for (contained_work &record : contained)
        if (record.taken.load(std::memory_order_acquire) && record.thread.load(std::memory_order_acquire) == self)
            return &record;
    return nullptr;
}

// Where a faulted solver thread goes on, on its record's stack: it records
// its end and ends.
[[noreturn]] void leave_faulted_thread() {
    contained_work *record = record_of_this_thread();
    // Copied out first: once released, the record may be claimed by another thread, which
    // overwrites this pointer.
    std::atomic<bool> *ended = record->ended;
    *record->faulted = true;
    record->thread.store(0, std::memory_order_release);
    release_record(record);
    ended->store(true, std::memory_order_release);
    ExitThread(1);
}

LONG CALLBACK on_fault(EXCEPTION_POINTERS *fault) {
    switch (fault->ExceptionRecord->ExceptionCode) {
        case EXCEPTION_ACCESS_VIOLATION:
        case EXCEPTION_IN_PAGE_ERROR:
        case EXCEPTION_STACK_OVERFLOW:
        case EXCEPTION_ILLEGAL_INSTRUCTION:
        case EXCEPTION_PRIV_INSTRUCTION:
        case EXCEPTION_INT_DIVIDE_BY_ZERO:
        case EXCEPTION_INT_OVERFLOW:
        case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
        case EXCEPTION_DATATYPE_MISALIGNMENT: break;
        // A vectored handler also sees exceptions that code throws and means to catch, so other
        // codes go on to their own handlers.
        default: return EXCEPTION_CONTINUE_SEARCH;
    }
    contained_work *record = record_of_this_thread();
    if (!record) return EXCEPTION_CONTINUE_SEARCH;
    // As if leave_faulted_thread had been called there: the stack aligned as
    // after a call, with the room a callee may use above its return address.
    auto top = reinterpret_cast<std::uintptr_t>(record->leaving_stack + sizeof record->leaving_stack);
#if defined(_WIN64)
    // top is a multiple of 16, so top - 72 leaves a remainder of 8, as when a call has just pushed
    // its 8-byte return address.
    fault->ContextRecord->Rsp = top - 64 - 8;
    fault->ContextRecord->Rip = reinterpret_cast<DWORD64>(&leave_faulted_thread);
#else
    fault->ContextRecord->Esp = static_cast<DWORD>(top - 16 - 4);
    fault->ContextRecord->Eip = reinterpret_cast<DWORD>(&leave_faulted_thread);
#endif
    // The thread resumes at the context written above; the frames of the faulted work are dropped
    // without being unwound.
    return EXCEPTION_CONTINUE_EXECUTION;
}

PVOID catching = nullptr;

}  // namespace

// The 1 puts on_fault ahead of the handlers already registered.
fault_catcher::fault_catcher() { catching = AddVectoredExceptionHandler(1, on_fault); }
fault_catcher::~fault_catcher() {
    if (catching) RemoveVectoredExceptionHandler(catching);
    catching = nullptr;
}

void solver_thread::run_to_its_end(solver_thread *me, work run, void *argument) {
    contained_work *record = claim_record();
    if (record) {
        record->ended = &me->ended_;
        record->faulted = &me->faulted_;
        record->thread.store(GetCurrentThreadId(), std::memory_order_release);
    }
    // After a contained fault this call never returns: leave_faulted_thread does the steps below
    // in its place.
    run(argument);
    if (record) record->thread.store(0, std::memory_order_release);
    release_record(record);
    me->ended_.store(true, std::memory_order_release);
}

DWORD WINAPI solver_thread::run_record(void *record) {
    // Copied and deleted before the work runs, since a faulted thread would not come back to
    // delete it.
    start_record start = *static_cast<start_record *>(record);
    delete static_cast<start_record *>(record);
    run_to_its_end(start.thread, start.run, start.argument);
    return 0;
}

bool solver_thread::start(work run, void *argument) {
    auto *record = new (std::nothrow) start_record{this, run, argument};
    if (record) thread_ = CreateThread(nullptr, 0, run_record, record, 0, nullptr);
    // A started thread owns the record, so it is deleted here only without one. Setting ended_
    // keeps a caller that polls has_ended from waiting on work that never runs.
    if (!thread_) {
        delete record;
        ended_.store(true, std::memory_order_release);
    }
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
    // Each step clears the lowest set bit: 1011 becomes 1010, 1000, then 0, which counts 3 cores.
    for (; process; process &= process - 1) ++count;
    return count > 0 ? count : 1;
}
#else
namespace {

constexpr int fault_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL};
// Entry k belongs to fault_signals[k]. A second catcher made while one lives would save on_fault
// here and lose the process's own handling.
struct sigaction handling_before[std::size(fault_signals)];

contained_work *record_of_this_thread() {
    pthread_t self = pthread_self();
    for (contained_work &record : contained)
        if (record.taken.load(std::memory_order_acquire) && record.back.load(std::memory_order_acquire) &&
            pthread_equal(record.thread, self))
            return &record;
    return nullptr;
}

void on_fault(int signal, siginfo_t *info, void *) {
    if (contained_work *record = record_of_this_thread()) siglongjmp(*record->back.load(), 1);
    // Not a solver thread's: the handling the process had takes it. The
    // faulting instruction meets it again on return; a sent signal is sent
    // again.
    for (std::size_t k = 0; k < std::size(fault_signals); ++k)
        if (fault_signals[k] == signal) sigaction(signal, &handling_before[k], nullptr);
    // The signal is blocked while its handler runs, so the raised one arrives after the return and
    // meets the restored handling.
    if (info->si_code <= 0) raise(signal);
}

// Its own stack for a fault's handling while it lives: the fault may be the
// end of the thread's stack.
class fault_stack {
public:
    fault_stack() : memory_(new (std::nothrow) char[size]) {
        if (!memory_) return;
        stack_t own{};
        own.ss_sp = memory_.get();
        own.ss_size = size;
        set_ = sigaltstack(&own, &before_) == 0;
    }
    ~fault_stack() {
        // Runs before memory_ is freed, so the thread's alternate stack never points at freed
        // memory.
        if (set_) sigaltstack(&before_, nullptr);
    }
    fault_stack(const fault_stack &) = delete;
    fault_stack &operator=(const fault_stack &) = delete;

private:
    static constexpr std::size_t size = 64 * 1024;
    std::unique_ptr<char[]> memory_;
    stack_t before_{};
    bool set_ = false;
};

// Runs the work where a fault on this thread comes back to: whether one did.
__attribute__((noinline)) bool faulted_in(contained_work &record, solver_thread::work run, void *argument) {
    sigjmp_buf back;
    // The 1 saves the signal mask, so the jump out of the handler also unblocks the signal that
    // was being handled.
    if (sigsetjmp(back, 1) != 0) return true;
    record.thread = pthread_self();
    // Stored after thread, which is a plain field: the handler reads thread only once it has seen
    // back set. It points into this frame, so the caller clears it after the return.
    record.back.store(&back, std::memory_order_release);
    run(argument);
    return false;
}

}  // namespace

fault_catcher::fault_catcher() {
    struct sigaction catching {};
    catching.sa_sigaction = on_fault;
    // SA_ONSTACK makes the handler run on the thread's fault_stack; with the thread's own stack
    // used up it could not run there.
    catching.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&catching.sa_mask);
    for (std::size_t k = 0; k < std::size(fault_signals); ++k)
        sigaction(fault_signals[k], &catching, &handling_before[k]);
}

fault_catcher::~fault_catcher() {
    for (std::size_t k = 0; k < std::size(fault_signals); ++k) sigaction(fault_signals[k], &handling_before[k], nullptr);
}

void solver_thread::run_to_its_end(solver_thread *me, work run, void *argument) {
    contained_work *record = claim_record();
    fault_stack stack;
    bool faulted = false;
    if (record) {
        faulted = faulted_in(*record, run, argument);
        record->back.store(nullptr, std::memory_order_release);
        release_record(record);
    } else {
        run(argument);
    }
    me->faulted_ = faulted;
    me->ended_.store(true, std::memory_order_release);
}

bool solver_thread::start(work run, void *argument) {
    try {
        thread_ = std::thread(run_to_its_end, this, run, argument);
    } catch (const std::exception &) {  // no thread, or no memory for one
        ended_.store(true, std::memory_order_release);
        return false;
    }
    return true;
}

void solver_thread::join() {
    if (thread_.joinable()) thread_.join();
}

int core_count() {
    cpu_set_t cores;
    // The 0 asks for the calling thread's mask; a failed call counts as one core.
    if (sched_getaffinity(0, sizeof cores, &cores) != 0) return 1;
    int count = CPU_COUNT(&cores);
    return count > 0 ? count : 1;
}
#endif
