// Text to the host's command window, lp_solve's log included.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "gateway.h"

namespace {

constexpr int print_buf_size = 4096;
char print_buf[print_buf_size];

constexpr char no_print_notice[] =
    "\nNo printing capability to command window available.\n"
    "You need to upgrade to version 5.8 for this feature.";

}  // namespace

void print_message(const char *format, ...) {
    if (!call.print_text && call.arg_count >= 1) return;
    va_list values;
    va_start(values, format);
    std::vsnprintf(print_buf, sizeof print_buf, format, values);
    va_end(values);
    if (call.print_text) {
        call.print_text("command", print_buf);
        return;
    }
    // A call without arguments and without a print service: the text becomes result 0.
    std::size_t used = std::strlen(print_buf);
    std::snprintf(print_buf + used, sizeof print_buf - used, "%s", no_print_notice);
    create_text_result(print_buf, 0);
}

// lp_solve's log is held back until lp_solve has returned: a host whose
// print service leaves the call (a user interrupt) must never jump out of the
// middle of lp_solve, which would leave the model half-changed and its work
// memory lost.
namespace {

scratch_vector<std::pmr::string> *pending_log = nullptr;

}  // namespace

void SOLVER_CALLBACK log_to_host(lprec *, void *, char *text) {
    if (!call.print_text) return;  // inside a command nothing would be printed
    if (!pending_log) {
        void *place = call_arena()->allocate(sizeof *pending_log, alignof(scratch_vector<std::pmr::string>));
        pending_log = new (place) scratch_vector<std::pmr::string>(call_arena());
    }
    pending_log->emplace_back(text);
}

void print_pending_log() {
    scratch_vector<std::pmr::string> *lines = pending_log;
    pending_log = nullptr;
    if (!lines) return;
    for (const std::pmr::string &line : *lines) print_message("%s", line.c_str());
}

void discard_pending_log() { pending_log = nullptr; }
