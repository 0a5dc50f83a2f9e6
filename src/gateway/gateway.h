// What every handler sees of the current host call: the call record, the
// shared text buffers, the selected model, and the routines that check the
// argument count, read scalar and text arguments, create results and print.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <type_traits>
#include <vector>

#include "kestrix.h"

#if !defined(_WIN32)
#include <signal.h>
#endif

struct _lprec;
typedef struct _lprec lprec;

// The nine values of the current host call.
struct call_record {
    int32_t arg_count;
    int32_t result_count;
    value_descriptor *results;
    void *args;
    resolve_arg_service resolve_arg;
    alloc_value_service alloc_value;
    free_value_service free_value;
    raise_error_service raise_error;
    print_text_service print_text;  // null when the host has no print service
};

constexpr int cmd_buf_size = 50;
constexpr int msg_buf_size = 200;
constexpr int file_name_size = 260;
constexpr int short_text_size = 50;

extern call_record call;
extern char cmd_buf[cmd_buf_size];
extern char msg_buf[msg_buf_size];
extern lprec *current_lp;
extern int32_t current_handle;

// ---- failure: the one way library code ends a call
// Thrown by fail(); the entry catches it, lets every frame unwind, and only
// then hands msg_buf to the host's raise_error.
struct call_failed {};

[[noreturn]] void fail(const char *message);
[[noreturn]] void fail_format(const char *format, ...) __attribute__((format(printf, 1, 2)));

// ---- per-call scratch memory
// Every work array, name list and copy made for a call comes from this arena.
// The entry releases it at the start of every call and at unload, so nothing
// outlives a call even when a host service leaves it without unwinding.
std::pmr::memory_resource *call_arena();
void release_call_arena();
void free_call_arena();  // at unload

template <typename T>
using scratch_vector = std::pmr::vector<T>;

// n zero-filled elements from the call arena.
template <typename T>
scratch_vector<T> scratch_array(std::size_t n) {
    return scratch_vector<T>(n, T(), call_arena());
}

// n elements from the call arena, left unset: only for arrays whose elements
// are written before they are read (a sparse vector and lp_solve's sparse
// answers), where clearing a large model's worth would cost more than the
// work. Never null, even for n = 0.
template <typename T>
T *scratch_buffer(std::size_t n) {
    static_assert(std::is_trivial_v<T>, "scratch_buffer holds plain values");
    return static_cast<T *>(call_arena()->allocate((n > 0 ? n : 1) * sizeof(T), alignof(T)));
}

// ---- numbers from the host
// Truncation toward zero; NaN and values below the int32 range give
// INT32_MIN, values above it INT32_MAX.
int32_t to_int32(double value);
// lp_solve's 8-bit boolean: only the low 8 bits of the integer count.
unsigned char to_flag(int32_t value);

// ---- argument count, scalars and texts
// Ends the call with the argument-count message for n arguments after the
// command name. Dispatch raises it for a count that none of the command's
// forms has.
[[noreturn]] void fail_argument_count(int n);

value_descriptor *arg_value(int k);
bool is_numeric(const value_descriptor *d);  // VT_INT, VT_FLOAT or VT_DOUBLE
// Element i of a numeric value as a double (int32 and float convert exactly).
double numeric_element(const value_descriptor *d, int64_t i);
double get_scalar_arg(int k);
int32_t get_int_arg(int k);
unsigned char get_flag_arg(int k);  // to_flag of get_int_arg
// A text cut to capacity - 1 characters: names that are only labels.
void get_string_arg(int k, char *buffer, int capacity);
// A text that must reach lp_solve whole (a file name, an XLI or BFP library
// name, an option text): one that does not fit, or holds a NUL, which would
// end it early, is refused.
void get_whole_string_arg(int k, char *buffer, int capacity);
// A text of any length that must reach lp_solve whole (a model's file text,
// numbers in a text): one holding a NUL is refused. From the call arena.
std::pmr::string get_whole_text_arg(int k);

// ---- results (storage belongs to the host)
value_descriptor *result_value(int k);
double *create_real_result(int rows, int cols, int k);
double *create_scalar_result();  // the 1x1 result 0
void create_string_result(const char *const *list, int count, int k);
void create_text_result(const char *text, int k);  // a list of one text
// The status convention: result k holds lp_solve's true/false answer, created
// only when the caller asked for more than k results.
void create_status_result(unsigned char status, int k);

// ---- the host's services, for the current call
value_descriptor *host_resolve_arg(void *slot);
void host_alloc_value(value_descriptor *d);
void host_free_value(value_descriptor *d);
void host_print_text(const char *text);
// True when this call comes from inside a service that an earlier call is
// still waiting on: calls do not nest.
bool is_nested_call();

// ---- text output
void print_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
// lp_solve's log callback. lp_solve calls its callbacks with the standard
// call model on Windows (its __WINAPI), with the default one elsewhere.
#if defined(_WIN32)
#define SOLVER_CALLBACK __stdcall
#else
#define SOLVER_CALLBACK
#endif
void SOLVER_CALLBACK log_to_host(lprec *lp, void *userhandle, char *text);
// What lp_solve writes during a call with a print service, its log and its
// standard streams alike, reaches the host in the order written: kept until
// the handler has returned (print_solver_text), or, for a host that asked for
// it (set_print_as_written, the print_as_written command), each line once it is whole, from lp_solve's
// callbacks while it solves (print_solver_lines); what a call that never
// finished left is dropped. keep_solver_line is a line of the plug-in's own
// among lp_solve's, from inside lp_solve.
void keep_solver_line(const char *text);
void set_print_as_written(bool on);
void print_solver_lines();
void print_solver_text();
void discard_solver_text();
// Between these the solver's standard streams belong to the current call.
void begin_solver_text();
void end_solver_text();
// Whether all lp prints now is kept for the host, as text that can still be
// taken back: during a call with a print service, it prints to its default
// stream (to lpsolve55.dll's, below NORMAL verbosity).
bool solver_text_is_kept(lprec *lp);
// While one lives, lp_solve's lines stay kept even for a host that has them
// as written; take_back drops what was kept since it began (a solve that is
// run again).
class held_solver_text {
public:
    held_solver_text();
    ~held_solver_text();
    held_solver_text(const held_solver_text &) = delete;
    held_solver_text &operator=(const held_solver_text &) = delete;
    void take_back();

private:
    std::size_t kept_before_;
};
void close_solver_streams();  // at unload

// ---- the user's interrupt
// lp_solve 5.5.2.5 crashes in the sensitivity analysis of a solve its abort
// callback stopped right after the relaxation, the analysis it makes for
// PRESOLVE_SENSDUALS and the one its report makes from verbosity 5 up: an
// abort callback calls this on the model before it answers stop. It takes
// PRESOLVE_SENSDUALS off and the verbosity down to 4, and says what it
// changed, for the caller to put back.
struct stopped_solve_changes {
    bool sensitivity = false;
    int verbosity = -1;  // the one before, when it was lowered
};
stopped_solve_changes prepare_to_stop(lprec *lp);
void undo_stop_changes(lprec *lp, const stopped_solve_changes &changes);

// While one lives, an interrupt (Ctrl-C) stops lp_solve's solve of lp, which
// then answers its user-abort code, instead of stopping the host; the entry
// hands the interrupt on to the host once the call has ended.
class solve_interrupts {
public:
    // also_stop, when given, is asked at each of lp_solve's polls as well:
    // true stops the solve as an interrupt would, without being one.
    using stop_check = bool (*)(void *context);
    explicit solve_interrupts(lprec *lp, stop_check also_stop = nullptr, void *context = nullptr);
    ~solve_interrupts();
    solve_interrupts(const solve_interrupts &) = delete;
    solve_interrupts &operator=(const solve_interrupts &) = delete;
    // Whether the user has interrupted, for a caller that polls on lp_solve's
    // behalf (solves on other threads): lp_solve's own polls call it too.
    bool poll();

private:
    static int SOLVER_CALLBACK abort_requested(lprec *lp, void *solve);  // lp_solve's abort callback
    void install();  // the handler, once the solve has run for a while

    lprec *lp_;
    stop_check also_stop_;
    void *context_;
    std::chrono::steady_clock::time_point started_;
    unsigned polls_ = 0;         // of the interrupt
    unsigned solver_polls_ = 0;  // lp_solve's of its abort callback
    bool handler_tried_ = false;
    bool installed_ = false;
    stopped_solve_changes stop_changes_;
    bool stopping_ = false;
#if !defined(_WIN32)
    struct sigaction previous_ {};
    sigset_t previous_mask_{};
#endif
};
void forget_interrupt();   // at the start of a call
void hand_on_interrupt();  // at its very end
