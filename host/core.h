// The host core: loads the plug-in and calls its entry exactly as the host
// does, with the five services. raise_error leaves the call by longjmp back
// into the core. Result storage is reused from call to call: results under
// 64 KiB come from an arena that every call starts afresh, larger ones from
// blocks that are kept once released, so a large result lands in pages the
// process already has instead of fresh ones. A result's block can be handed
// to the caller without a copy.
//
// Calls are made one at a time; a call made from inside a service of another
// (a print service that calls again) is a call of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "kestrix.h"

namespace kestrix_host {

std::size_t element_size(int type);  // 0 for a type code the host does not have

// ---- result storage
// Every pointer the core's alloc_value gives is block memory: it may be
// released, from any thread, with release_block. Blocks of 64 KiB and more
// are kept for reuse (a few of them) instead of going back to the system.
void *acquire_block(std::size_t bytes);  // null when the system has no memory
void release_block(void *data);          // null is ignored; arena memory too
void trim_blocks();                      // gives the kept blocks back

// A host value: a matrix of one element type, stored column by column. Values
// are immutable and share their storage when copied.
class value {
public:
    value() = default;                  // not created: type 0, 0x0
    value(double number);               // 1x1 double
    value(int number);                  // 1x1 double, as the host language has it
    value(const char *text);            // 1xN character row
    value(const std::string &text);     // 1xN character row
    value(std::vector<double> row);     // 1xN double row vector

    static value reals(int rows, int cols, std::vector<double> column_major);
    static value column(std::vector<double> elements);  // Nx1 double
    static value int32s(int rows, int cols, std::vector<int32_t> column_major);
    static value floats(int rows, int cols, std::vector<float> column_major);
    static value chars(int rows, int cols, std::string column_major);
    static value char_rows(const std::vector<std::string> &rows);  // rows of equal width
    static value empty(int rows, int cols, int type = VT_DOUBLE);
    static value of_descriptor(const value_descriptor &d);  // a copy of what d holds
    // What a result descriptor holds, its block taken over without a copy
    // (arena memory is copied); d is left empty.
    static value take(value_descriptor &d);

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int type() const { return type_; }
    bool created() const { return type_ != 0; }
    std::size_t size() const { return static_cast<std::size_t>(rows_) * cols_; }
    std::size_t bytes() const { return size() * element_size(type_); }
    const void *data() const { return storage_.get(); }  // null when there are no elements

    double at(std::size_t i) const;    // element i of a numeric value, as a double
    double real() const { return at(0); }
    std::vector<double> reals() const;  // every element, column by column
    std::string text() const;           // every character, column by column
    std::vector<std::string> text_rows() const;

    // The descriptor of this value as an argument: the host bytes zero, the
    // data the value's own.
    value_descriptor descriptor() const;

private:
    value(int rows, int cols, int type, const void *data);
    int rows_ = 0;
    int cols_ = 0;
    int type_ = 0;
    std::shared_ptr<const void> storage_;
};

// How a call ended.
enum class call_status {
    returned,       // the entry returned
    raised,         // the plug-in raised its error
    host_failed,    // a host service could not serve the call
    out_of_memory,  // alloc_value found no memory for a result
};

struct call_result {
    call_status status = call_status::returned;
    std::string error_name;  // what raise_error was given; "host" for the host's own failures
    std::string error;
    std::vector<value> results;  // one per descriptor; not created ones have type 0

    bool ok() const { return status == call_status::returned; }
    int created() const;  // how many results the call created
    const value &operator[](std::size_t k) const { return results.at(k); }
};

// The services a host may put in place of the core's own. raise_error is
// always the core's.
struct host_services {
    resolve_arg_service resolve_arg;
    alloc_value_service alloc_value;
    free_value_service free_value;
    print_text_service print_text;  // null: the call has no print service
};

class core {
public:
    // Loads the plug-in at path. arena_bytes is the room for results under
    // 64 KiB that every call reuses (0: every result gets a block of its own).
    explicit core(std::string path, std::size_t arena_bytes = 0);
    ~core();
    core(const core &) = delete;
    core &operator=(const core &) = delete;

    void load();    // throws std::runtime_error with the reason
    void unload();  // the plug-in's unload notice frees every model
    bool loaded() const { return entry_ != nullptr; }
    void *symbol(const char *name) const;  // in the loaded plug-in
    const std::string &path() const { return path_; }

    // The core's own services: argument slots are descriptors themselves;
    // results from the arena or blocks; the print service collects the text
    // for take_printed.
    static host_services own_services();
    void set_services(const host_services &services) { services_ = services; }
    void set_print_service(print_text_service print) { services_.print_text = print; }
    std::string take_printed();
    // Asks the plug-in for lp_solve's text a line at a time as it is written,
    // from inside lp_solve (the print_as_written command), now and after every
    // load: only for a print service that always returns.
    void print_as_written(bool on);

    // Calls the entry with arg_count argument slots at args (32 bytes apart)
    // and max(result_count, 1) result descriptors at results, which the
    // caller zeroes. Results stay the caller's to take or release, also after
    // a call that failed.
    call_status call(int32_t arg_count, void *args, int32_t result_count, value_descriptor *results);
    const std::string &error_name() const { return error_name_; }
    const std::string &error() const { return error_; }
    // Frees a result's storage through the free service, after a call.
    void release(value_descriptor &result) const;

    // The call made with values: their descriptors, taken results.
    call_result call(const std::vector<value> &args, int result_count = 1);
    call_result call(std::initializer_list<value> args, int result_count = 1) {
        return call(std::vector<value>(args), result_count);
    }

    // The arena, for a caller that reads small results where they lie; it
    // starts afresh with every call that is not made from inside another.
    const unsigned char *arena() const { return arena_.get(); }
    std::size_t arena_bytes() const { return arena_bytes_; }
    bool in_arena(const void *data) const;

    // ---- for services: what they build on
    static core &active();  // the core whose call runs (the innermost)
    // Ends the active call: the status, and the name and message the caller sees.
    [[noreturn]] static void leave_call(call_status status, const char *name, const char *message);
    // A result's storage: the active core's arena or a block; a value the
    // memory cannot hold leaves the call out_of_memory with the reason.
    static void alloc_value(value_descriptor *d);
    // Leaves the active call as alloc_value does when it cannot give d storage.
    [[noreturn]] static void refuse_value(const value_descriptor &d);
    static void free_value(value_descriptor *d);
    static value_descriptor *resolve_arg(void *slot);
    static int collect_printed(const char *channel, const char *text);

private:
    void *allocate_from_arena(std::size_t bytes);

    std::string path_;
    void *library_ = nullptr;
    void *entry_ = nullptr;
    host_services services_;
    std::string error_name_;
    std::string error_;
    std::string printed_;
    bool print_as_written_ = false;
    std::unique_ptr<unsigned char[]> arena_;
    std::size_t arena_bytes_ = 0;
    std::size_t arena_used_ = 0;
    // Descriptors of value calls, kept for the next one; a call made while
    // another runs starts with none.
    std::vector<value_descriptor> spare_args_, spare_results_;
};

}  // namespace kestrix_host
