// Solver threads: while a fault catcher lives, a fault on one ends its work
// alone; anywhere else it meets the handling the process had.
#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif
#include <csignal>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "gateway/threads.h"

namespace {

// The page is mapped without any access, so the store faults for certain, which a made-up address
// would not promise. The volatile access keeps the compiler from dropping a write nobody reads.
void write_to_a_page_it_may_not(void *) {
#if defined(_WIN32)
    void *page = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_NOACCESS);
#else
    void *page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
#endif
    *static_cast<volatile int *>(page) = 1;
}

// Ends at the end of the thread's stack.
int descend(volatile int depth) {
    // Every call takes at least 4096 bytes of stack, and being volatile the array cannot be
    // optimized away.
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    // Reading the frame after the inner call returns keeps the recursion from being turned into a
    // loop, which would never use up the stack.
    return depth < 0 ? 0 : descend(depth + 1) + frame[0];
}
void run_out_of_stack(void *) { descend(0); }

void record_the_run(void *ran) { *static_cast<bool *>(ran) = true; }

// The kind only labels a failed check; run and argument go to start as they are.
struct fault {
    const char *kind;
    solver_thread::work run;
    void *argument;
};

#if defined(_WIN32)
void divide_by_zero(void *) {
    // Volatile operands leave the division to run time, where it traps.
    volatile int dividend = 7, zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}
void trap(void *) { __builtin_trap(); }

const std::vector<fault> faults = {
    {"a bad write", write_to_a_page_it_may_not, nullptr},
    {"the end of its stack", run_out_of_stack, nullptr},
    {"a division by zero", divide_by_zero, nullptr},
    {"an illegal instruction", trap, nullptr},
};
#else
// In a process with several threads, raise sends the signal to the calling thread, so it lands on
// the solver thread that runs this.
void raise_signal(void *signal) { std::raise(*static_cast<int *>(signal)); }
// The threads get the addresses of these, so they live as long as the program.
int segv = SIGSEGV, bus = SIGBUS, fpe = SIGFPE, ill = SIGILL;

const std::vector<fault> faults = {
    {"a bad write", write_to_a_page_it_may_not, nullptr},
    {"the end of its stack", run_out_of_stack, nullptr},
    {"SIGSEGV", raise_signal, &segv},
    {"SIGBUS", raise_signal, &bus},
    {"SIGFPE", raise_signal, &fpe},
    {"SIGILL", raise_signal, &ill},
};
#endif

TEST(solver_thread, a_fault_ends_that_threads_work_alone_while_a_catcher_lives) {
    // The catcher must outlive every thread started below; each round joins its threads before the
    // next begins.
    fault_catcher catching;
    for (int round = 0; round < 4; ++round) {  // more threads than it keeps records for, one after another
        std::vector<solver_thread> threads(faults.size());
        for (std::size_t k = 0; k < faults.size(); ++k) ASSERT_TRUE(threads[k].start(faults[k].run, faults[k].argument));
        bool ran = false;
        // A thread that does not fault runs beside the faulting ones, to show that their end
        // leaves it alone.
        solver_thread returning;
        ASSERT_TRUE(returning.start(record_the_run, &ran));
        for (std::size_t k = 0; k < faults.size(); ++k) {
            // The flags are read only after join, when the thread can no longer change them.
            threads[k].join();
            EXPECT_TRUE(threads[k].has_ended()) << faults[k].kind;
            EXPECT_TRUE(threads[k].faulted()) << faults[k].kind;
        }
        returning.join();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(returning.has_ended());
        EXPECT_FALSE(returning.faulted());
    }
}

#if !defined(_WIN32)
// _Exit may be called from a signal handler and runs no exit handlers or destructors. The code 42
// tells this way out from the 0 of a child that outlived its fault.
void exit_42(int) { std::_Exit(42); }

// EXPECT_EXIT runs each block in a child process, so neither the changed handler nor the exit
// reaches the test program. The handler is set before the catcher is made, so it is the handling
// the catcher finds.
TEST(solver_thread, a_fault_anywhere_else_meets_the_handling_the_process_had) {
    // On the calling thread while a catcher lives, sent and real; on a
    // solver thread without one.
    EXPECT_EXIT(
        {
            std::signal(SIGSEGV, exit_42);
            fault_catcher catching;
            std::raise(SIGSEGV);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_EXIT(
        {
            std::signal(SIGSEGV, exit_42);
            fault_catcher catching;
            write_to_a_page_it_may_not(nullptr);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(42), "");
    EXPECT_EXIT(
        {
            std::signal(SIGSEGV, exit_42);
            solver_thread thread;
            thread.start(raise_signal, &segv);
            thread.join();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(42), "");
    // A catcher's end puts the process's handling back.
    auto before = std::signal(SIGFPE, exit_42);
    { fault_catcher catching; }
    // signal returns the handler it replaces, so this one call both checks that exit_42 was back
    // and restores the handling from before the test.
    EXPECT_EQ(std::signal(SIGFPE, before), exit_42);
}
#endif

}  // namespace
