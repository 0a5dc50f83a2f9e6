// Argument count, scalar and text arguments, result creation.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "gateway.h"

// Moves values between the host's descriptors and plain C++ types for the command handlers.
// Readers go through arg_value to the k-th argument slot, check type and shape, then convert or
// copy; a failed check leaves its text in msg_buf and throws call_failed, so no reader returns a
// bad value. Writers go through allocate_result, which replaces what the result descriptor held
// before the data is filled in. Both sides depend on the global call record being set for the
// current call.
void fail(const char *message) {
    // A message already in msg_buf stays there, since snprintf must not copy a buffer onto itself.
    if (message != msg_buf) std::snprintf(msg_buf, sizeof msg_buf, "%s", message);
    throw call_failed{};
}

void fail_format(const char *format, ...) {
    va_list values;
    va_start(values, format);
    std::vsnprintf(msg_buf, sizeof msg_buf, format, values);
    va_end(values);
    throw call_failed{};
}

int32_t to_int32(double value) {
    // The negated test catches NaN, for which every comparison is false. Both bounds are checked
    // first because casting an out-of-range double is undefined; 2147483647.9 passes and truncates
    // to 2147483647.
    if (!(value >= -2147483648.0)) return INT32_MIN;  // also NaN
    if (value >= 2147483648.0) return INT32_MAX;
    return static_cast<int32_t>(value);
}

void fail_argument_count(int n) { fail_format("%s requires %d argument%s.", cmd_buf, n, n == 1 ? "" : "s"); }

value_descriptor *arg_value(int k) {
    return host_resolve_arg(static_cast<char *>(call.args) + KESTRIX_SLOT_SIZE * k);
}

bool is_numeric(const value_descriptor *d) {
    return d->type == VT_INT || d->type == VT_FLOAT || d->type == VT_DOUBLE;
}

double numeric_element(const value_descriptor *d, int64_t i) {
    switch (d->type) {
        case VT_INT: return static_cast<const int32_t *>(d->data)[i];
        case VT_FLOAT: return static_cast<const float *>(d->data)[i];
        // Any type other than int or float is read as double, so callers must check is_numeric
        // first.
        default: return static_cast<const double *>(d->data)[i];
    }
}

double get_scalar_arg(int k) {
    const value_descriptor *d = arg_value(k);
    if (d->rows != 1 || d->cols != 1 || !is_numeric(d)) fail("Expecting a scalar argument.");
    return numeric_element(d, 0);
}

int32_t get_int_arg(int k) { return to_int32(get_scalar_arg(k)); }

// Keeps the value modulo 256: 256 becomes 0, 257 becomes 1 and -1 becomes 255.
unsigned char to_flag(int32_t value) { return static_cast<unsigned char>(value); }

unsigned char get_flag_arg(int k) { return to_flag(get_int_arg(k)); }

namespace {

const value_descriptor *text_arg(int k) {
    const value_descriptor *d = arg_value(k);
    if (d->type != VT_CHAR) fail("Expecting a character element.");
    if (d->rows != 1) fail("Expecting a single row string.");
    return d;
}

// The buffer needs room for len + 1 characters; a negative len gives an empty text.
void copy_text(const value_descriptor *d, int len, char *buffer) {
    if (len > 0) std::memcpy(buffer, d->data, static_cast<std::size_t>(len));
    buffer[len < 0 ? 0 : len] = '\0';
}

}  // namespace

void get_string_arg(int k, char *buffer, int capacity) {
    const value_descriptor *d = text_arg(k);
    // With capacity 50, a text of 49 columns is copied whole and one of 60 is cut to 49, leaving
    // room for the NUL.
    copy_text(d, d->cols < capacity ? d->cols : capacity - 1, buffer);
}

void get_whole_string_arg(int k, char *buffer, int capacity) {
    const value_descriptor *d = text_arg(k);
    if (d->cols >= capacity) fail_format("Expecting a text of at most %d characters.", capacity - 1);
    if (d->cols > 0 && std::memchr(d->data, '\0', static_cast<std::size_t>(d->cols)))
        fail("Expecting a text without NUL characters.");
    copy_text(d, d->cols, buffer);
}

std::pmr::string get_whole_text_arg(int k) {
    const value_descriptor *d = text_arg(k);
    std::size_t length = d->cols > 0 ? static_cast<std::size_t>(d->cols) : 0;
    if (length > 0 && std::memchr(d->data, '\0', length)) fail("Expecting a text without NUL characters.");
    return std::pmr::string(static_cast<const char *>(d->data), length, call_arena());
}

value_descriptor *result_value(int k) {
    return reinterpret_cast<value_descriptor *>(reinterpret_cast<char *>(call.results) +
                                                KESTRIX_SLOT_SIZE * k);
}

namespace {

// Frees what the descriptor holds, then asks the host for rows x cols
// elements of the type.
void *allocate_result(int rows, int cols, int32_t type, int k) {
    value_descriptor *d = result_value(k);
    host_free_value(d);
    d->rows = rows;
    d->cols = cols;
    d->type = type;
    // The host sees only the descriptor, so size and type must be set by now, and only after the
    // old value was freed.
    host_alloc_value(d);
    return d->data;
}

}  // namespace

double *create_real_result(int rows, int cols, int k) {
    auto *data = static_cast<double *>(allocate_result(rows, cols, VT_DOUBLE, k));
    // lp_solve may leave parts of a result unwritten: never show stale host memory.
    std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
    if (count > 0) std::memset(data, 0, count * sizeof(double));
    return data;
}

double *create_scalar_result() { return create_real_result(1, 1, 0); }

void create_string_result(const char *const *list, int count, int k) {
    int width = 0;
    for (int i = 0; i < count; ++i) {
        int len = static_cast<int>(std::strlen(list[i]));
        if (len > width) width = len;
    }
    auto *data = static_cast<char *>(allocate_result(count, width, VT_CHAR, k));
    std::size_t size = static_cast<std::size_t>(count) * static_cast<std::size_t>(width);
    if (size == 0) return;
    std::memset(data, ' ', size);
    for (int i = 0; i < count; ++i)
        for (int j = 0; list[i][j]; ++j) data[i + static_cast<std::size_t>(j) * count] = list[i][j];
}

void create_text_result(const char *text, int k) { create_string_result(&text, 1, k); }

void create_status_result(unsigned char status, int k) {
    if (call.result_count > k) *create_real_result(1, 1, k) = status;
}
