#include "vectors.h"

#include <algorithm>
#include <cstring>

namespace {

bool is_vector(const value_descriptor *d) { return d->rows == 1 || d->cols == 1; }

int64_t element_count(const value_descriptor *d) {
    return static_cast<int64_t>(d->rows) * static_cast<int64_t>(d->cols);
}

// The numeric vector argument k, checked against the length rule.
const value_descriptor *dense_vector_arg(int k, int n, bool exact) {
    const value_descriptor *d = arg_value(k);
    int64_t m = element_count(d);
    if (!is_vector(d) || !is_numeric(d) || (exact ? m != n : m > n)) fail("invalid vector.");
    return d;
}

bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

namespace {

template <typename From>
void convert_elements(const From *from, int64_t count, double *dest) {
    for (int64_t i = 0; i < count; ++i) dest[i] = from[i];
}
template <typename From>
void convert_elements(const From *from, int64_t count, int32_t *dest) {
    for (int64_t i = 0; i < count; ++i) dest[i] = to_int32(from[i]);
}
void convert_elements(const int32_t *from, int64_t count, int32_t *dest) { std::copy_n(from, count, dest); }

// The element type is looked at once, not once an element.
template <typename To>
void read_typed_elements(const value_descriptor *d, To *dest) {
    int64_t count = element_count(d);
    switch (d->type) {
        case VT_INT: return convert_elements(static_cast<const int32_t *>(d->data), count, dest);
        case VT_FLOAT: return convert_elements(static_cast<const float *>(d->data), count, dest);
        default: return convert_elements(static_cast<const double *>(d->data), count, dest);
    }
}

template <typename To>
const To *typed_elements(const value_descriptor *d, int type) {
    if (d->type == type) return static_cast<const To *>(d->data);
    To *copy = scratch_buffer<To>(static_cast<std::size_t>(element_count(d)));
    read_typed_elements(d, copy);
    return copy;
}

}  // namespace

void read_elements(const value_descriptor *d, double *dest) { read_typed_elements(d, dest); }
void read_elements(const value_descriptor *d, int32_t *dest) { read_typed_elements(d, dest); }

const double *real_elements(const value_descriptor *d) { return typed_elements<double>(d, VT_DOUBLE); }
const int32_t *int_elements(const value_descriptor *d) { return typed_elements<int32_t>(d, VT_INT); }

int get_int_vector_arg(int k, int32_t *dest, int offset, int n, bool exact) {
    const value_descriptor *d = dense_vector_arg(k, n, exact);
    read_elements(d, dest + offset);
    return static_cast<int>(element_count(d));
}

int get_real_vector_arg(int k, double *dest, int offset, int n, bool exact) {
    const value_descriptor *d = dense_vector_arg(k, n, exact);
    read_elements(d, dest + offset);
    return static_cast<int>(element_count(d));
}

namespace {

// Most elements of a large model's vectors are zero, so the scan ORs the
// bits of a block of eight elements together and looks at each element only
// in a block that is not all zero.
constexpr int zero_block = 8;

// An element's bits without a float's sign bit: zero exactly for 0 and -0.0.
uint64_t magnitude_bits(double e) {
    uint64_t bits;
    std::memcpy(&bits, &e, sizeof bits);
    return bits << 1;
}
uint32_t magnitude_bits(float e) {
    uint32_t bits;
    std::memcpy(&bits, &e, sizeof bits);
    return bits << 1;
}
uint32_t magnitude_bits(int32_t e) { return static_cast<uint32_t>(e); }

// Written out rather than looped: the compiler makes it a few vector ORs.
template <typename T>
auto block_bits(const T *p) {
    return magnitude_bits(p[0]) | magnitude_bits(p[1]) | magnitude_bits(p[2]) | magnitude_bits(p[3]) |
           magnitude_bits(p[4]) | magnitude_bits(p[5]) | magnitude_bits(p[6]) | magnitude_bits(p[7]);
}

template <typename T>
int collect_nonzeros(const T *elements, int n, double *values, int32_t *indices, int index_base) {
    int count = 0;
    auto keep = [&](int i) {
        double e = elements[i];
        if (e != 0.0) {  // zeros and -0.0 are left out
            values[count] = e;
            indices[count] = index_base + i;
            ++count;
        }
    };
    int i = 0;
    for (; i + zero_block <= n; i += zero_block)
        if (block_bits(elements + i) != 0)
            for (int j = i; j < i + zero_block; ++j) keep(j);
    for (; i < n; ++i) keep(i);
    return count;
}

}  // namespace

int get_sparse_vector_arg(int k, double *values, int32_t *indices, int index_base, int n,
                          int column) {
    const value_descriptor *d = arg_value(k);
    bool fits = column == 0 ? is_vector(d) && element_count(d) == n
                            : column > 0 && d->rows == n && d->cols >= column;
    if (!fits || !is_numeric(d)) fail("invalid vector.");
    int64_t first = column == 0 ? 0 : static_cast<int64_t>(column - 1) * d->rows;
    switch (d->type) {
        case VT_INT:
            return collect_nonzeros(static_cast<const int32_t *>(d->data) + first, n, values, indices, index_base);
        case VT_FLOAT:
            return collect_nonzeros(static_cast<const float *>(d->data) + first, n, values, indices, index_base);
        default:
            return collect_nonzeros(static_cast<const double *>(d->data) + first, n, values, indices, index_base);
    }
}

namespace {

// A pair's row or column number and its place in the arguments.
struct numbered_position {
    int32_t number;
    int position;
};

// A numeric vector, or any empty value.
const value_descriptor *pairs_vector_arg(int k) {
    const value_descriptor *d = arg_value(k);
    if (!is_numeric(d) || !(is_vector(d) || element_count(d) == 0)) fail("invalid vector.");
    return d;
}

// Eight elements at a time, so the compiler can test them side by side.
template <typename T>
bool any_nan(const T *elements, int64_t n) {
    int64_t i = 0;
    for (; i + zero_block <= n; i += zero_block) {
        bool found = false;
        for (int j = 0; j < zero_block; ++j) found |= elements[i + j] != elements[i + j];
        if (found) return true;
    }
    for (; i < n; ++i)
        if (elements[i] != elements[i]) return true;
    return false;
}

// Arrays for the pairs of two pair vectors, from the call arena.
sparse_vector pairs_for(const pair_vectors &pairs) {
    // One spare element: lp_solve writes through a null array even when the count is 0.
    return {scratch_buffer<double>(pairs.count + 1), scratch_buffer<int32_t>(pairs.count + 1), pairs.count};
}

}  // namespace

pair_vectors get_pair_vectors(int values_k, int numbers_k) {
    const value_descriptor *values = pairs_vector_arg(values_k);
    const value_descriptor *numbers = pairs_vector_arg(numbers_k);
    if (element_count(values) != element_count(numbers)) fail("invalid vector.");
    return {values, numbers, static_cast<int>(element_count(values))};
}

sparse_vector get_sparse_pairs_arg(int values_k, int numbers_k) {
    pair_vectors pairs = get_pair_vectors(values_k, numbers_k);
    sparse_vector v = pairs_for(pairs);
    read_elements(pairs.numbers, v.numbers);
    read_elements(pairs.values, v.values);
    return v;
}

sparse_vector get_sorted_pairs_arg(int values_k, int numbers_k) {
    pair_vectors pairs = get_pair_vectors(values_k, numbers_k);
    sparse_vector v = pairs_for(pairs);
    // lp_solve sorts the pairs it is given by insertion, in time quadratic
    // in their count (100,000 in random order took 7 s): they reach it sorted,
    // those of one number in the order given.
    read_elements(pairs.numbers, v.numbers);
    numbered_position *order = scratch_buffer<numbered_position>(v.count);
    for (int i = 0; i < v.count; ++i) order[i] = {v.numbers[i], i};
    std::sort(order, order + v.count, [](const numbered_position &a, const numbered_position &b) {
        return a.number != b.number ? a.number < b.number : a.position < b.position;
    });
    for (int i = 0; i < v.count; ++i) {
        v.numbers[i] = order[i].number;
        v.values[i] = numeric_element(pairs.values, order[i].position);
    }
    return v;
}

bool holds_nan(const double *values, std::size_t count) {
    return any_nan(values, static_cast<int64_t>(count));
}

bool holds_nan(int k) {
    const value_descriptor *d = arg_value(k);
    int64_t n = element_count(d);
    if (d->type == VT_DOUBLE) return any_nan(static_cast<const double *>(d->data), n);
    if (d->type == VT_FLOAT) return any_nan(static_cast<const float *>(d->data), n);
    return false;
}

name_list get_string_list_arg(int k, int count) {
    const value_descriptor *d = arg_value(k);
    if (d->type != VT_CHAR) fail("Expecting a character element.");
    if (d->rows != count) fail("invalid vector.");
    const char *data = static_cast<const char *>(d->data);
    name_list list(call_arena());
    list.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        int end = d->cols;
        while (end > 0 && is_space(data[i + static_cast<int64_t>(end - 1) * count])) --end;
        std::pmr::string name(call_arena());
        for (int j = 0; j < end; ++j) {
            char c = data[i + static_cast<int64_t>(j) * count];
            if (c == '\0') break;  // a name ends at a NUL byte, as a C string would
            name.push_back(c);
        }
        list.push_back(std::move(name));
    }
    return list;
}

void copy_list_entry(const std::pmr::string &entry, char *dest, int size) {
    std::size_t len = entry.size() < static_cast<std::size_t>(size) ? entry.size()
                                                                     : static_cast<std::size_t>(size - 1);
    std::memcpy(dest, entry.data(), len);
    dest[len] = '\0';
}
