// The reference host: plays the numerical environment that loads the plug-in.
// It owns the values, lays out argument slots and result descriptors as the
// host does, provides the five services (raise_error leaves by longjmp), and
// loads the plug-in with dlopen.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "kestrix.h"

namespace kestrix_host {

// A host value: a matrix of one element type, stored column by column.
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

    int rows() const { return rows_; }
    int cols() const { return cols_; }
    int type() const { return type_; }
    bool created() const { return type_ != 0; }
    std::size_t size() const { return static_cast<std::size_t>(rows_) * cols_; }
    const void *data() const { return bytes_.data(); }

    double at(std::size_t i) const;    // element i of a numeric value, as a double
    double real() const { return at(0); }
    std::vector<double> reals() const;  // every element, column by column
    std::string text() const;           // every character, column by column
    std::vector<std::string> text_rows() const;

private:
    value(int rows, int cols, int type, const void *data);
    int rows_ = 0;
    int cols_ = 0;
    int type_ = 0;
    std::vector<unsigned char> bytes_;
};

std::size_t element_size(int type);

struct call_result {
    bool failed = false;
    std::string error_name;  // what raise_error was given
    std::string error;
    std::vector<value> results;  // one per descriptor; not created ones have type 0

    bool ok() const { return !failed; }
    int created() const;  // how many results the call created
    const value &operator[](std::size_t k) const { return results.at(k); }
};

// The plug-in's path: $KESTRIX_LIBRARY, else the one this build made.
std::string default_library_path();

class plugin {
public:
    explicit plugin(std::string path = default_library_path());
    ~plugin();
    plugin(const plugin &) = delete;
    plugin &operator=(const plugin &) = delete;

    // arg_count is args.size(); results has max(result_count, 1) descriptors.
    call_result call(const std::vector<value> &args, int result_count = 1);
    call_result call(std::initializer_list<value> args, int result_count = 1) {
        return call(std::vector<value>(args), result_count);
    }

    void set_print_service(bool present) { print_service_ = present; }
    // Host faults: from now on every call leaves from inside its nth
    // alloc_value or print_text (counted from 1; 0 never), as a host that runs
    // out of memory or is interrupted does. The call then fails with the
    // error name "host".
    void fail_alloc_at(int n) { fail_alloc_at_ = n; }
    void fail_print_at(int n) { fail_print_at_ = n; }
    // Runs inside every alloc_value and print_text of the calls that follow
    // (not of the calls it makes itself), as a host whose services call back
    // into the plug-in does; an empty function for none.
    void run_inside_services(std::function<void()> hook) { inside_services_ = std::move(hook); }
    // How often the last call asked for each service.
    int last_alloc_count() const { return last_alloc_count_; }
    int last_print_count() const { return last_print_count_; }
    void set_print_to_stdout(bool on) { print_to_stdout_ = on; }
    std::string take_printed();

    void load();    // dlopen
    void unload();  // dlclose: the plug-in's unload notice runs
    bool loaded() const { return handle_ != nullptr; }
    void *symbol(const char *name) const;  // dlsym in the loaded plug-in

private:
    std::string path_;
    void *handle_ = nullptr;
    void *entry_ = nullptr;
    bool print_service_ = true;
    int fail_alloc_at_ = 0;
    int fail_print_at_ = 0;
    std::function<void()> inside_services_;
    int last_alloc_count_ = 0;
    int last_print_count_ = 0;
    bool print_to_stdout_ = false;
    std::string printed_;
};

}  // namespace kestrix_host
