// The families of model-building commands. Each family is one template over
// the lp_solve function it calls, what a vector covers and what each element
// is; the command table names the instantiation for every command.
#pragma once

#include <cstdint>
#include <type_traits>

#include <lpsolve/lp_lib.h>

#include "../convert/vectors.h"
#include "../gateway/gateway.h"
#include "../lpsolve/dual_model.h"
#include "../lpsolve/lp_solve_compat.h"
#include "../lpsolve/matrix_columns.h"
#include "ranges.h"

// ---- what one element is: read alone (argument k), read as a whole vector of
// exactly n, whether argument k holds a value lp_solve must never get (NaN),
// and passed to lp_solve

struct real_arg {
    static double one(int k) { return get_scalar_arg(k); }
    static scratch_vector<double> all(int k, int n) {
        scratch_vector<double> v = scratch_array<double>(n);
        get_real_vector_arg(k, v.data(), 0, n, true);
        return v;
    }
    static bool refused(int k) { return holds_nan(k); }
    static double pass(double element) { return element; }
};

struct integer_arg {
    static int32_t one(int k) { return get_int_arg(k); }
    static scratch_vector<int32_t> all(int k, int n) {
        scratch_vector<int32_t> v = scratch_array<int32_t>(n);
        get_int_vector_arg(k, v.data(), 0, n, true);
        return v;
    }
    static bool refused(int) { return false; }
    static int32_t pass(int32_t element) { return element; }
};

struct flag_arg {
    static MYBOOL one(int k) { return get_flag_arg(k); }
    static scratch_vector<int32_t> all(int k, int n) { return integer_arg::all(k, n); }
    static bool refused(int) { return false; }
    static MYBOOL pass(int32_t element) { return to_flag(element); }
};

// Names reach lp_solve through msg_buf, so at most 199 characters of each.
struct name_arg {
    static char *one(int k) {
        get_string_arg(k, msg_buf, msg_buf_size);
        return msg_buf;
    }
    static name_list all(int k, int n) { return get_string_list_arg(k, n); }
    static bool refused(int) { return false; }
    static char *pass(const std::pmr::string &element) {
        copy_list_entry(element, msg_buf, msg_buf_size);
        return msg_buf;
    }
};

// ---- the vector-form loop
// One lp_solve call per element, in order, stopping at the first refusal:
// 1 when every element was taken (also when there are none), else 0.
template <typename SetElement>
unsigned char set_each(int count, SetElement set_element) {
    unsigned char status = 1;
    for (int i = 0; i < count && status; ++i) status = set_element(i);
    return status;
}

// ---- sparse vector commands
// The nonzero elements of a dense host vector, as lp_solve's "ex" functions
// take them; only the first count elements are set. One spare element:
// lp_solve writes through a null array even when the count is 0.
template <typename Range>
sparse_vector get_sparse_arg(int k) {
    int n = Range::count();
    sparse_vector v{scratch_buffer<double>(n + 1), scratch_buffer<int32_t>(n + 1), 0};
    v.count = get_sparse_vector_arg(k, v.values, v.numbers, Range::first, n, 0);
    return v;
}

// The handle and one vector: add_column, set_obj_fn.
template <auto lp_call, typename Range>
void sparse_vector_command() {
    double *result = create_scalar_result();
    sparse_vector v = get_sparse_arg<Range>(2);
    *result = holds_nan(v) ? FALSE : lp_call(current_lp, v.count, v.values, v.numbers);
}

// The handle, a row or column number and a vector, read vector first:
// set_column, set_row.
template <auto lp_call, typename Range>
void numbered_sparse_vector_command() {
    double *result = create_scalar_result();
    sparse_vector v = get_sparse_arg<Range>(3);
    int32_t number = get_int_arg(2);
    *result = holds_nan(v) ? FALSE : lp_call(current_lp, number, v.count, v.values, v.numbers);
}

// ---- lp_solve's own sparse form: values and their row or column numbers

// A constraint type argument: LE, GE or EQ, else "invalid constraint type.".
int32_t get_constraint_type_arg(int k);

// lp_solve stores entries in the wrong places or drops them (reading memory it
// never set) when a number lies outside the model or stands twice: such a
// vector is refused before lp_solve sees it. The numbers come sorted.
template <typename Range>
bool numbers_fit(const sparse_vector &v) {
    int first = Range::first, last = Range::first + Range::count() - 1;
    for (int i = 0; i < v.count; ++i)
        if (v.numbers[i] < first || v.numbers[i] > last || (i > 0 && v.numbers[i] == v.numbers[i - 1]))
            return false;
    return true;
}

// The handle and the pairs: add_columnex, set_obj_fnex.
template <auto lp_call, typename Range>
void pairs_command() {
    double *result = create_scalar_result();
    sparse_vector v = get_sorted_pairs_arg(2, 3);
    *result = numbers_fit<Range>(v) && !holds_nan(v) && lp_call(current_lp, v.count, v.values, v.numbers);
}

// The handle, a row or column number and the pairs, read pairs first:
// set_columnex, set_rowex.
template <auto lp_call, typename Range>
void numbered_pairs_command() {
    double *result = create_scalar_result();
    sparse_vector v = get_sorted_pairs_arg(3, 4);
    int32_t number = get_int_arg(2);
    *result = numbers_fit<Range>(v) && !holds_nan(v) && lp_call(current_lp, number, v.count, v.values, v.numbers);
}

// ---- setters with a vector form

// The handle, a column or row number and its value, read value first.
template <auto lp_call, typename Element>
void set_one_command() {
    double *result = create_scalar_result();
    auto value = Element::one(3);
    int32_t number = get_int_arg(2);
    *result = Element::refused(3) ? FALSE : lp_call(current_lp, number, value);
}

// The handle and one vector: every element of the range.
template <auto lp_call, typename Element, typename Range>
void set_every_command() {
    double *result = create_scalar_result();
    auto elements = Element::all(2, Range::count());
    if (Element::refused(2)) {
        *result = FALSE;
        return;
    }
    *result = set_each(static_cast<int>(elements.size()), [&](int i) {
        return lp_call(current_lp, Range::first + i, Element::pass(elements[i]));
    });
}

// ---- whole-vector commands: one dense array of exactly Range::count numbers
template <auto lp_call, typename Range>
void dense_vector_command() {
    double *result = create_scalar_result();
    scratch_vector<double> array = real_arg::all(2, Range::count());
    *result = real_arg::refused(2) ? 0 : lp_call(current_lp, array.data());
}

// ---- plain commands: a result only where lp_solve answers one

template <auto lp_call, typename Element>
void argument_command() {
    using answer = decltype(lp_call(current_lp, Element::one(2)));
    if constexpr (std::is_void_v<answer>) {
        lp_call(current_lp, Element::one(2));
    } else {
        double *result = create_scalar_result();
        *result = lp_call(current_lp, Element::one(2));
    }
}

template <auto lp_call>
void model_command() {
    lp_call(current_lp);
}

// ---- the commands no family covers
void add_constraint_command();
void add_constraint_pairs_command();
void set_bounds_command();
void set_every_bounds_command();
void set_mat_command();
void set_whole_matrix_command();
void set_compressed_matrix_command();
void add_SOS_command();
void set_basis_command();
void set_rh_vec_command();
