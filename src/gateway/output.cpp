// Text to the host's command window: the plug-in's own messages, and what
// lp_solve writes (its log, its reports and printers, its readers' messages).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#if !defined(_WIN32)
#include <sys/types.h>
#endif

#include <lpsolve/lp_lib.h>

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
    if (call.print_text) print_solver_lines();  // what lp_solve wrote before comes first
    va_list values;
    va_start(values, format);
    std::vsnprintf(print_buf, sizeof print_buf, format, values);
    va_end(values);
    if (call.print_text) {
        host_print_text(print_buf);
        return;
    }
    // A call without arguments and without a print service: the text becomes result 0.
    std::size_t used = std::strlen(print_buf);
    std::snprintf(print_buf + used, sizeof print_buf - used, "%s", no_print_notice);
    create_text_result(print_buf, 0);
}

// ---- lp_solve's text
// Kept until lp_solve has returned: a host whose print service leaves the
// call (a user interrupt) must never jump out of the middle of lp_solve,
// which would leave the model half-changed and its work memory lost. A host
// whose print service always returns has each line as soon as it is whole,
// printed from one of the plug-in's own points (lp_solve's callbacks during a
// solve), never from inside a write to a stream; each line once.
namespace {

std::pmr::string *pending = nullptr;
bool to_host = false;            // the current call has a print service
bool print_as_written = false;  // the host asked for lines as lp_solve writes them
bool held = false;              // lines stay kept, to be taken back or printed

void keep(const char *text, std::size_t size) {
    if (!pending) {
        void *place = call_arena()->allocate(sizeof *pending, alignof(std::pmr::string));
        pending = new (place) std::pmr::string(call_arena());
    }
    pending->append(text, size);
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One message of lp_solve's. A message whose last line holds text but no line
// end gets one, so the next text starts a line of its own; one that ends in
// blanks alone is the indent of what follows and stays as it is.
void keep_message(const char *text, std::size_t size) {
    keep(text, size);
    std::size_t end = size;
    while (end > 0 && is_blank(text[end - 1])) --end;
    if (end > 0 && text[end - 1] != '\n') keep("\n", 1);
}

// Prints the first size characters kept, in pieces of at most print_buf's
// size, each ending at a line end where one falls within it.
void print_kept(std::size_t size) {
    std::size_t at = 0;
    while (at < size) {
        std::size_t piece = std::min(size - at, static_cast<std::size_t>(print_buf_size - 1));
        if (at + piece < size) {
            std::size_t line_end = pending->rfind('\n', at + piece - 1);
            if (line_end != std::string::npos && line_end >= at) piece = line_end + 1 - at;
        }
        std::memcpy(print_buf, pending->data() + at, piece);
        print_buf[piece] = '\0';
        at += piece;
        host_print_text(print_buf);
    }
    pending->erase(0, size);
}

}  // namespace

void begin_solver_text() { to_host = call.print_text != nullptr; }
void end_solver_text() { to_host = false; }

void set_print_as_written(bool on) { print_as_written = on; }

void keep_solver_line(const char *text) {
    if (!to_host) return;
    keep(text, std::strlen(text));
    print_solver_lines();
}

void print_solver_lines() {
    if (!pending || !to_host || !print_as_written || held) return;
    std::size_t last_line_end = pending->rfind('\n');
    if (last_line_end != std::string::npos) print_kept(last_line_end + 1);
}

void print_solver_text() {
    std::pmr::string *text = pending;
    if (text) print_kept(text->size());
    pending = nullptr;
}

void discard_solver_text() { pending = nullptr; }

held_solver_text::held_solver_text() : kept_before_(pending ? pending->size() : 0) { held = true; }

held_solver_text::~held_solver_text() {
    held = false;
    print_solver_lines();
}

void held_solver_text::take_back() {
    if (pending) pending->resize(kept_before_);
}

// ---- lp_solve's standard streams
#if defined(_WIN32)
// lp_solve is lpsolve55.dll, with its own C runtime and standard streams:
// its log is the one way its text reaches the host.
namespace {
bool prints_to_solver_stdout(lprec *) { return false; }
void mark_message() {}
}  // namespace

void close_solver_streams() {}
#else
// lp_solve's references to stdout, stderr, printf, puts and putchar are
// renamed to these when its archive is linked into the plug-in
// (CMakeLists.txt), so every report, printer, reader message and default
// output stream of a model goes through them. During a call with a print
// service the text goes to the host; otherwise to the process's streams as
// lp_solve would write it.
extern "C" {
extern FILE *kestrix_solver_stdout;
extern FILE *kestrix_solver_stderr;
}

namespace {

bool message_due = false;  // the next write is a message lp_solve logged as well

std::size_t write_solver_text(const char *data, std::size_t size, FILE *real) {
    bool is_message = message_due;
    message_due = false;
    if (!to_host) return std::fwrite(data, 1, size, real);
    if (is_message)
        keep_message(data, size);
    else
        keep(data, size);
    return size;
}

ssize_t write_solver_stdout(void *, const char *data, std::size_t size) {
    return static_cast<ssize_t>(write_solver_text(data, size, stdout));
}
ssize_t write_solver_stderr(void *, const char *data, std::size_t size) {
    return static_cast<ssize_t>(write_solver_text(data, size, stderr));
}

// Unbuffered, so text reaches its place in the order lp_solve writes it.
FILE *open_solver_stream(cookie_write_function_t *write, FILE *fallback) {
    FILE *stream = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, write, nullptr, nullptr});
    if (!stream) return fallback;
    setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

bool prints_to_solver_stdout(lprec *lp) { return lp->outstream == kestrix_solver_stdout; }

// lp_solve logs a report first, then writes it to the model's output stream.
void mark_message() { message_due = true; }

}  // namespace

extern "C" {
FILE *kestrix_solver_stdout = open_solver_stream(write_solver_stdout, stdout);
FILE *kestrix_solver_stderr = open_solver_stream(write_solver_stderr, stderr);

// lp_solve's few messages that name no stream.
int kestrix_solver_printf(const char *format, ...) {
    va_list values;
    va_start(values, format);
    int written = std::vfprintf(kestrix_solver_stdout, format, values);
    va_end(values);
    return written;
}
int kestrix_solver_puts(const char *text) {
    return std::fprintf(kestrix_solver_stdout, "%s\n", text) < 0 ? EOF : 0;
}
int kestrix_solver_putchar(int c) { return std::fputc(c, kestrix_solver_stdout); }
}

void close_solver_streams() {
    for (FILE **stream : {&kestrix_solver_stdout, &kestrix_solver_stderr}) {
        if (*stream != stdout && *stream != stderr) std::fclose(*stream);
        *stream = nullptr;
    }
}
#endif

#if defined(_WIN32)
// The log is kept; below NORMAL a solve writes nothing to lpsolve55.dll's
// own streams or to an output file but a fault's message.
bool solver_text_is_kept(lprec *lp) { return to_host && get_verbose(lp) < NORMAL; }
#else
bool solver_text_is_kept(lprec *lp) { return to_host && prints_to_solver_stdout(lp); }
#endif

// A model printing to its default stream shows its report there, which now
// reaches the host: the log then only marks where a message ends. A model
// printing to a file keeps its report there and shows it through the log.
void SOLVER_CALLBACK log_to_host(lprec *lp, void *, char *text) {
    if (!to_host) return;  // inside a command nothing would be printed
    print_solver_lines();
    if (prints_to_solver_stdout(lp))
        mark_message();
    else
        keep_message(text, std::strlen(text));
}
