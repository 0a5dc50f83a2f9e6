/*
 * Plays the host on top of dlopen: it keeps matrices as values and calls the plug-in's entry with
 * argument slots, result descriptors and five services. plugin::call builds the slots, points
 * current at a fresh active_call and runs invoke, whose setjmp is where raise_error and a failing
 * service land by longjmp. Results are then copied into values and their malloc storage is freed.
 * Services find their call through current, and spare_buffers passes vectors from call to call;
 * both are shared by the whole process, so calls may nest but must not run in parallel.
 */
#include "reference_host.h"

#include <dlfcn.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace kestrix_host {

// An unknown type code gives 0, so a value of such a type holds no bytes whatever its dimensions.
std::size_t element_size(int type) {
    switch (type) {
        case VT_CHAR: return 1;
        case VT_INT: return 4;
        case VT_FLOAT: return 4;
        case VT_DOUBLE: return 8;
    }
    return 0;
}

// ---- values

value::value(int rows, int cols, int type, const void *data)
    : rows_(rows), cols_(cols), type_(type),
      bytes_(static_cast<const unsigned char *>(data),
             static_cast<const unsigned char *>(data) +
                 (data ? static_cast<std::size_t>(rows) * cols * element_size(type) : 0)) {}

value::value(double number) : value(1, 1, VT_DOUBLE, &number) {}
value::value(int number) : value(static_cast<double>(number)) {}
// Goes through std::string, so text must not be null and ends at its first zero byte.
value::value(const char *text) : value(std::string(text)) {}
// The terminator is not stored: "abc" becomes a 1x3 row, and an empty string a 1x0 one.
value::value(const std::string &text)
    : value(1, static_cast<int>(text.size()), VT_CHAR, text.data()) {}
value::value(std::vector<double> row)
    : value(1, static_cast<int>(row.size()), VT_DOUBLE, row.data()) {}

value value::reals(int rows, int cols, std::vector<double> column_major) {
    // The constructor copies rows x cols elements on trust, so a shorter vector would be read past
    // its end. A 2x3 matrix needs exactly 6 elements.
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("reals: element count is not rows x cols");
    return value(rows, cols, VT_DOUBLE, column_major.data());
}

value value::column(std::vector<double> elements) {
    return value(static_cast<int>(elements.size()), 1, VT_DOUBLE, elements.data());
}

value value::int32s(int rows, int cols, std::vector<int32_t> column_major) {
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("int32s: element count is not rows x cols");
    return value(rows, cols, VT_INT, column_major.data());
}

value value::floats(int rows, int cols, std::vector<float> column_major) {
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("floats: element count is not rows x cols");
    return value(rows, cols, VT_FLOAT, column_major.data());
}

value value::chars(int rows, int cols, std::string column_major) {
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("chars: character count is not rows x cols");
    return value(rows, cols, VT_CHAR, column_major.data());
}

value value::char_rows(const std::vector<std::string> &rows) {
    int count = static_cast<int>(rows.size());
    // The first row sets the width for the others; no rows at all give a 0x0 value.
    int width = count ? static_cast<int>(rows[0].size()) : 0;
    std::string data(static_cast<std::size_t>(count) * width, ' ');
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(rows[i].size()) != width)
            throw std::invalid_argument("char_rows: rows differ in width");
        // Turns rows into columns: "ab" and "cd" are stored as "acbd", with row i, column j at i +
        // j * count.
        for (int j = 0; j < width; ++j) data[i + static_cast<std::size_t>(j) * count] = rows[i][j];
    }
    return value(count, width, VT_CHAR, data.data());
}

value value::empty(int rows, int cols, int type) {
    // The elements exist and are zero: 2x3 doubles get 48 zero bytes. Only a dimension of 0 gives
    // a value without elements.
    std::vector<unsigned char> zeros(static_cast<std::size_t>(rows) * cols * element_size(type));
    return value(rows, cols, type, zeros.data());
}

// The bytes are copied, so the descriptor's storage may be freed straight afterwards.
value value::of_descriptor(const value_descriptor &d) {
    return value(d.rows, d.cols, d.type, d.data);
}

double value::at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("value element");
    // The elements lie in a byte vector, so each is copied into a variable of its type instead of
    // being read through a cast pointer.
    const unsigned char *p = bytes_.data() + i * element_size(type_);
    switch (type_) {
        case VT_INT: { int32_t v; std::memcpy(&v, p, 4); return v; }
        case VT_FLOAT: { float v; std::memcpy(&v, p, 4); return v; }
        case VT_DOUBLE: { double v; std::memcpy(&v, p, 8); return v; }
    }
    throw std::logic_error("value is not numeric");
}

// Text makes at throw, except when it has no characters: then the loop never runs and the result
// is empty.
std::vector<double> value::reals() const {
    std::vector<double> all;
    for (std::size_t i = 0; i < size(); ++i) all.push_back(at(i));
    return all;
}

std::string value::text() const {
    if (type_ != VT_CHAR) throw std::logic_error("value is not text");
    return std::string(bytes_.begin(), bytes_.end());
}

std::vector<std::string> value::text_rows() const {
    std::string all = text();
    std::vector<std::string> rows(static_cast<std::size_t>(rows_), std::string(cols_, ' '));
    // Undoes the layout of char_rows: from "acbd" in a 2x2 value, row 0 picks characters 0 and 2,
    // "ab".
    for (int i = 0; i < rows_; ++i)
        for (int j = 0; j < cols_; ++j) rows[i][j] = all[i + static_cast<std::size_t>(j) * rows_];
    return rows;
}

int call_result::created() const {
    int n = 0;
    for (const value &v : results)
        if (v.created()) ++n;
    return n;
}

// ---- the services

namespace {

// An argument slot is 32 bytes; it names the descriptor that resolve_arg
// returns. The rest is a poison pattern, so reading the slot itself as a
// descriptor gives nonsense.
struct arg_slot {
    value_descriptor *descriptor;
    unsigned char poison[KESTRIX_SLOT_SIZE - sizeof(value_descriptor *)];
};
static_assert(sizeof(arg_slot) == KESTRIX_SLOT_SIZE, "slots are 32 bytes apart");

// The jump buffer is left unset until setjmp fills it: clearing its 200
// bytes on every call would cost more than the rest of the call.
struct active_call {
    std::jmp_buf leave;
    std::string error_name;
    std::string error;
    std::string *printed = nullptr;
    bool print_to_stdout = false;
    // Counted from 1: the n-th allocation of the call fails. The counter is raised before it is
    // compared, so 0 never matches; fail_print_at works the same way.
    int fail_alloc_at = 0;
    int fail_print_at = 0;
    const std::function<void()> *inside_services = nullptr;
    int alloc_count = 0;
    int print_count = 0;
};
// The innermost running call, null between calls. The services use it unchecked, so they may run
// only while invoke is active.
active_call *current = nullptr;

// The descriptors and slots of a call, kept for the next one so that a call
// allocates nothing of its own; a call made while another runs starts empty.
struct call_buffers {
    std::vector<value_descriptor> args;
    std::vector<arg_slot> slots;
    std::vector<value_descriptor> results;
};
call_buffers spare_buffers;

value_descriptor *resolve_arg(void *slot) { return static_cast<arg_slot *>(slot)->descriptor; }

// Leaves the descriptor as one that was not created, so freeing it a second time does nothing.
void free_value(value_descriptor *d) {
    std::free(d->data);
    d->data = nullptr;
    d->rows = d->cols = 0;
    d->type = 0;
}

// Back to the host's call site, as raise_error and a failing service do.
[[noreturn]] void leave_call(const char *name, const char *message) {
    // Name and message are copied before the jump, because they may lie in stack frames that the
    // jump abandons.
    current->error_name = name;
    current->error = message;
    std::longjmp(current->leave, 1);
}

[[noreturn]] void host_fault(const char *message) { leave_call("host", message); }

void run_inside_service() {
    // Both tests are needed: the pointer is null in a nested call, and calling an empty
    // std::function would throw.
    if (current->inside_services && *current->inside_services) (*current->inside_services)();
}

void alloc_value(value_descriptor *d) {
    run_inside_service();
    // Leaves before d->data is touched, so a refused result that came in zeroed still has a null
    // pointer for free_value.
    if (++current->alloc_count == current->fail_alloc_at) host_fault("out of memory");
    std::size_t bytes = static_cast<std::size_t>(d->rows) * d->cols * element_size(d->type);
    // malloc may answer a request for 0 bytes with null; asking for 1 keeps null for real failure,
    // and a 0x3 result gets a pointer that can be freed.
    d->data = std::malloc(bytes ? bytes : 1);
    if (!d->data) std::abort();
    std::memset(d->data, 0xCD, bytes);  // what fresh host memory may hold
}

[[noreturn]] void raise_error(const char *name, const char *message) { leave_call(name, message); }

int print_text(const char *, const char *text) {
    run_inside_service();
    // An interrupted print leaves before its text is appended, so that text is not collected.
    if (++current->print_count == current->fail_print_at) host_fault("interrupted");
    current->printed->append(text);
    if (current->print_to_stdout) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    return 0;
}

using entry_function = void (*)(int32_t, int32_t, value_descriptor *, void *, resolve_arg_service,
                                alloc_value_service, free_value_service, raise_error_service,
                                print_text_service);

// The host's call site: true when the entry returned, false when it raised.
bool invoke(entry_function entry, int32_t arg_count, int32_t result_count,
            value_descriptor *results, void *args, print_text_service print) {
    // The setjmp has to be in the function that calls the entry, as its frame must still be live
    // when a service jumps. No local changes after it, so none is indeterminate on the way back.
    if (setjmp(current->leave) != 0) return false;
    entry(arg_count, result_count, results, args, resolve_arg, alloc_value, free_value, raise_error,
          print);
    return true;
}

}  // namespace

// ---- the plug-in

std::string default_library_path() {
    // A variable that is set but empty counts as not set.
    if (const char *path = std::getenv("KESTRIX_LIBRARY"); path && *path) return path;
    return KESTRIX_DEFAULT_LIBRARY;
}

plugin::plugin(std::string path) : path_(std::move(path)) { load(); }

plugin::~plugin() { unload(); }

void plugin::load() {
    // Loading twice keeps the first handle, so a single dlclose in unload matches it.
    if (handle_) return;
    // RTLD_NOW makes an unresolved function fail here, with a reason, and not in the middle of a
    // call.
    handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) throw std::runtime_error(std::string("cannot load the plug-in: ") + dlerror());
    entry_ = dlsym(handle_, "kestrix");
    if (!entry_) {
        // The handle is given up before the throw; left set, it would make the next load return at
        // once without an entry.
        dlclose(handle_);
        handle_ = nullptr;
        throw std::runtime_error("the plug-in has no entry named kestrix");
    }
}

void plugin::unload() {
    if (!handle_) return;
    dlclose(handle_);
    handle_ = nullptr;
    // Without an entry, call throws instead of jumping into unmapped code.
    entry_ = nullptr;
}

void *plugin::symbol(const char *name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

std::string plugin::take_printed() {
    std::string text;
    text.swap(printed_);
    return text;
}

call_result plugin::call(const std::vector<value> &args, int result_count) {
    if (!entry_) throw std::logic_error("the plug-in is not loaded");
    // Moved out, so a call made from inside a service finds empty buffers and cannot disturb the
    // descriptors the plug-in is reading.
    call_buffers buffers = std::move(spare_buffers);
    std::vector<arg_slot> &slots = buffers.slots;
    // Sized in full before the loop, because the slots keep pointers to the descriptors and a
    // later growth would move them.
    buffers.args.resize(args.size());
    slots.resize(args.size());
    for (std::size_t k = 0; k < args.size(); ++k) {
        value_descriptor &d = buffers.args[k];
        std::memset(&d, 0x5A, sizeof d);  // host bytes the plug-in must leave alone
        d.rows = args[k].rows();
        d.cols = args[k].cols();
        d.type = args[k].type();
        // The plug-in gets the value's own bytes, not a copy, so it must only read them, and args
        // must outlive the call.
        d.data = const_cast<void *>(args[k].data());
        slots[k].descriptor = &d;
        std::memset(slots[k].poison, 0xA5, sizeof slots[k].poison);
    }
    std::vector<value_descriptor> &results = buffers.results;
    results.resize(static_cast<std::size_t>(result_count > 1 ? result_count : 1));
    // Type 0 marks a result as not created, and null data lets free_value run on the ones the
    // plug-in never allocated.
    for (value_descriptor &d : results) std::memset(&d, 0, sizeof d);

    active_call state;
    state.printed = &printed_;
    state.print_to_stdout = print_to_stdout_;
    state.fail_alloc_at = fail_alloc_at_;
    state.fail_print_at = fail_print_at_;
    active_call *outer = current;
    // Only the outermost call gets the hook: a hook that calls the plug-in again would otherwise
    // set itself off without end.
    if (!outer) state.inside_services = &inside_services_;
    current = &state;
    bool returned = invoke(reinterpret_cast<entry_function>(entry_), static_cast<int32_t>(args.size()),
                           result_count, results.data(), args.empty() ? nullptr : slots.data(),
                           print_service_ ? print_text : nullptr);
    // Reached after a raise as well, since invoke returns either way; an outer call's services
    // find their own state again.
    current = outer;
    last_alloc_count_ = state.alloc_count;
    last_print_count_ = state.print_count;

    call_result outcome;
    outcome.failed = !returned;
    outcome.error_name = std::move(state.error_name);
    outcome.error = std::move(state.error);
    outcome.results.reserve(results.size());
    for (value_descriptor &d : results) {
        // After a failure each result is a value that was not created, but its storage is still
        // freed, as the plug-in may have allocated some before it raised.
        outcome.results.push_back(returned ? value::of_descriptor(d) : value());
        free_value(&d);
    }
    // Hands the vectors back with their capacity, replacing those a nested call may have left
    // there.
    spare_buffers = std::move(buffers);
    return outcome;
}

}  // namespace kestrix_host
