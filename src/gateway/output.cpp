// Text to the host's command window, lp_solve's log included.
#include <cstdarg>
#include <cstdio>
#include <cstring>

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

void SOLVER_CALLBACK log_to_host(lprec *, void *, char *text) { print_message("%s", text); }
