// The MEX gateway: GNU Octave and MATLAB call the kestrix plug-in as
//     [ret1, ret2, ...] = kestrix('functionname', arg1, arg2, ...)
// It loads libkestrix.so through the host core and speaks to it through
// kestrix.h alone: each argument becomes a value descriptor, each created
// result an mxArray. A raise from the plug-in leaves the entry by longjmp
// back into the core; only then is the host's error raised.
//
// Octave: mkoctfile --mex -I../include -I../host -DKESTRIX_PLUGIN_MAJOR=1 kestrix.cpp \
//           ../host/core.cpp ../host/library.cpp -ldl
// MATLAB: mex the same arguments.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "closest_name.h"
#include "core.h"
#include "library.h"
#include "mex.h"

#include <unistd.h>

// The plug-in's SONAME, libkestrix.so.MAJOR: the interface this gateway speaks.
#ifndef KESTRIX_PLUGIN_MAJOR
#error "KESTRIX_PLUGIN_MAJOR must be the plug-in's major version, as 1"
#endif
#define KESTRIX_TEXT(x) #x
#define KESTRIX_PLUGIN_SONAME_OF(major) "libkestrix.so." KESTRIX_TEXT(major)
#define KESTRIX_PLUGIN_SONAME KESTRIX_PLUGIN_SONAME_OF(KESTRIX_PLUGIN_MAJOR)

namespace {

using kestrix_host::call_status;
using kestrix_host::core;

core *plugin = nullptr;

// The call buffers, kept from call to call: argument descriptors (argument k
// is slot k), result descriptors, the copies made of converted arguments, and
// the value of each argument that is one double.
std::vector<value_descriptor> args;
std::vector<value_descriptor> results;
std::vector<void *> copies;
std::vector<double> scalars;
// The arguments that are real sparse arrays, by number.
std::vector<int> sparse_args;

// The error raised in the host: static, as a raise never returns.
char error_id[64];
char message[4352];

// Raises the host error whose err.message is exactly text. Octave's
// mexErrMsgIdAndTxt puts the MEX file's name in front of the text, so there
// the error is raised by Octave's own error function.
[[noreturn]] void raise_in_host(const char *id, const char *text) {
#if defined(HAVE_OCTAVE)
    mxArray *error_args[3] = {mxCreateString(id), mxCreateString("%s"), mxCreateString(text)};
    mexCallMATLAB(0, nullptr, 3, error_args, "error");
#endif
    mexErrMsgIdAndTxt(id, "%s", text);
    abort();  // not reached: the host never returns from its error
}

// ---- the services

// A 1x1 number becomes a scalar, so it lies in the core's arena. Every other
// result comes from mxMalloc, so an mxArray can take it over as it is.
constexpr size_t arena_bytes = 4096;

// Octave frees a taken-over result with the system allocator once its array
// is gone. glibc hands blocks above its mmap threshold (at most 32 MiB) back
// to the system at once, so every large result would land in fresh pages,
// faulted in one by one. Such a result is taken from the heap instead, and
// the heap keeps up to twice the largest of them when freed, so the next one
// reuses those pages.
void *allocate_result(size_t bytes) {
#if defined(__GLIBC__)
    constexpr size_t mmap_threshold_limit = 32u << 20;
    static size_t largest = 0;
    if (bytes > mmap_threshold_limit) {
        if (bytes > largest) {
            largest = bytes;
            mallopt(M_MMAP_THRESHOLD, static_cast<int>(mmap_threshold_limit));
            mallopt(M_TRIM_THRESHOLD, bytes < INT32_MAX / 2 ? static_cast<int>(2 * bytes) : INT32_MAX);
        }
        mallopt(M_MMAP_MAX, 0);
        void *data = mxMalloc(bytes);
        mallopt(M_MMAP_MAX, 65536);  // glibc's default
        return data;
    }
#endif
    return mxMalloc(bytes ? bytes : 1);
}

void alloc_value(value_descriptor *d) {
    if (d->rows == 1 && d->cols == 1 && d->type != VT_CHAR) {
        core::alloc_value(d);
        return;
    }
    uint64_t elements = static_cast<uint64_t>(d->rows) * static_cast<uint64_t>(d->cols);
    size_t size = kestrix_host::element_size(d->type);
    if (d->rows >= 0 && d->cols >= 0 && size && elements <= SIZE_MAX / size) {
        try {
            d->data = allocate_result(static_cast<size_t>(elements) * size);
        } catch (...) {  // Octave's mxMalloc raises its own error when it finds no memory
            d->data = nullptr;
        }
        if (d->data) return;
    }
    core::refuse_value(*d);
}

void free_value(value_descriptor *d) {
    if (plugin->in_arena(d->data))
        core::free_value(d);
    else
        mxFree(d->data);
    d->data = nullptr;
    d->rows = d->cols = 0;
    d->type = 0;
}

// Always returns, so lp_solve's lines may come as it writes them.
int print_text(const char *, const char *text) {
    mexPrintf("%s", text);
    return 0;
}

// ---- the plug-in

void unload_plugin() {
    delete plugin;  // the plug-in's unload notice frees every model
    plugin = nullptr;
}

// $KESTRIX_LIBRARY, else libkestrix.so in the folder of this MEX file (as
// the Octave package installs it), else the plug-in installed for the
// system under its SONAME, which the dynamic linker finds.
std::string plugin_path(std::string &beside) {
    const char *from_environment = getenv("KESTRIX_LIBRARY");
    if (from_environment && *from_environment) return from_environment;
    beside = kestrix_host::folder_of_module(reinterpret_cast<void *>(&mexFunction)) + "/libkestrix.so";
    return access(beside.c_str(), F_OK) == 0 ? beside : KESTRIX_PLUGIN_SONAME;
}

void load_plugin() {
    if (plugin) return;
    std::string beside;
    std::string path = plugin_path(beside);
    try {
        plugin = new core(path, arena_bytes);
    } catch (const std::exception &e) {
        snprintf(message, sizeof message, "kestrix: %s%s%s", e.what(),
                 path == KESTRIX_PLUGIN_SONAME ? " (nor is there one at " : "",
                 path == KESTRIX_PLUGIN_SONAME ? (beside + ")").c_str() : "");
    }
    if (!plugin) raise_in_host("kestrix:load", message);
    plugin->set_services({core::resolve_arg, alloc_value, free_value, print_text});
    plugin->print_as_written(true);
    mexAtExit(unload_plugin);
}

// ---- arguments

// Rows and columns as the plug-in sees them: an N-d array as rows x the rest.
// A single element is 1x1 whatever its dimensions; mxGetN would allocate, so
// only an empty array asks it.
bool shape(const mxArray *a, size_t count, value_descriptor *d) {
    size_t rows = count == 1 ? 1 : mxGetM(a);
    size_t cols = rows ? count / rows : mxGetN(a);
    d->rows = static_cast<int32_t>(rows);
    d->cols = static_cast<int32_t>(cols);
    return rows <= INT32_MAX && cols <= INT32_MAX;
}

// The elements of a as doubles, in memory of the adapter's own. Beyond 2^53
// a double no longer holds every integer: such an element clears exact.
template <typename T>
double *as_doubles(const mxArray *a, size_t count, bool *exact) {
    const T *elements = static_cast<const T *>(mxGetData(a));
    double *numbers = static_cast<double *>(malloc(count ? count * sizeof(double) : 1));
    if (!numbers) return nullptr;
    for (size_t i = 0; i < count; ++i) {
        if constexpr (sizeof(T) == 8) {
            constexpr T limit = T{1} << 53;
            if (elements[i] > limit || (T(-1) < T(0) && elements[i] < T(0) - limit)) *exact = false;
        }
        numbers[i] = static_cast<double>(elements[i]);
    }
    return numbers;
}

const char *out_of_memory(int k) {
    snprintf(message, sizeof message, "kestrix: out of memory: argument %d cannot be converted.", k + 1);
    return "kestrix:memory";
}

double *converted(const mxArray *a, mxClassID id, size_t count, bool *exact) {
    switch (id) {
        case mxLOGICAL_CLASS: {
            const mxLogical *flags = mxGetLogicals(a);
            double *numbers = static_cast<double *>(malloc(count ? count * sizeof(double) : 1));
            if (numbers)
                for (size_t i = 0; i < count; ++i) numbers[i] = flags[i] ? 1.0 : 0.0;
            return numbers;
        }
        case mxINT8_CLASS: return as_doubles<int8_t>(a, count, exact);
        case mxUINT8_CLASS: return as_doubles<uint8_t>(a, count, exact);
        case mxINT16_CLASS: return as_doubles<int16_t>(a, count, exact);
        case mxUINT16_CLASS: return as_doubles<uint16_t>(a, count, exact);
        case mxUINT32_CLASS: return as_doubles<uint32_t>(a, count, exact);
        case mxINT64_CLASS: return as_doubles<int64_t>(a, count, exact);
        case mxUINT64_CLASS: return as_doubles<uint64_t>(a, count, exact);
        default: return nullptr;
    }
}

// Describes argument k (the plug-in's numbering; Octave's is k + 1). Double,
// single and int32 arrays pass the host's own storage, text one byte per
// character (a copy where mxChar is wider); logical and the other integer
// arrays pass as doubles, converted exactly. Complex arrays pass with a type
// code the plug-in refuses, so it reports its own type error; so do real
// sparse ones, which are marked in sparse_args for pass_sparse_args.
// Classes that hold no numbers or text are refused here: the answer is the
// error's identifier, with its text in message; null when the argument passes.
const char *describe_arg(const mxArray *a, int k) {
    value_descriptor &d = args[static_cast<size_t>(k)];
    d = value_descriptor{};
    copies[static_cast<size_t>(k)] = nullptr;
    size_t count = mxGetNumberOfElements(a);
    if (!shape(a, count, &d)) {
        snprintf(message, sizeof message, "kestrix: argument %d has more than 2147483647 rows or columns.",
                 k + 1);
        return "kestrix:size";
    }
    // The command name is text, most other arguments are doubles: the
    // likelier class is asked first.
    bool is_double = k > 0 && mxIsDouble(a);
    bool is_text = !is_double && mxIsChar(a);
    if (is_double || (!is_text && mxIsDouble(a))) {
        if (mxIsSparse(a)) {
            if (!mxIsComplex(a)) sparse_args.push_back(k);
        } else if (!mxIsComplex(a)) {
            d.type = VT_DOUBLE;
            if (count == 1) {  // mxGetScalar costs Octave a fifth of mxGetData
                scalars[static_cast<size_t>(k)] = mxGetScalar(a);
                d.data = &scalars[static_cast<size_t>(k)];
            } else {
                d.data = mxGetData(a);
            }
        }
        return nullptr;
    }
    if (is_text) {
        d.type = VT_CHAR;
        if (sizeof(mxChar) == 1) {
            d.data = mxGetChars(a);
            return nullptr;
        }
        const mxChar *wide = mxGetChars(a);
        char *bytes = static_cast<char *>(malloc(count ? count : 1));
        if (!bytes) return out_of_memory(k);
        for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(wide[i]);
        d.data = copies[static_cast<size_t>(k)] = bytes;
        return nullptr;
    }
    mxClassID id = mxGetClassID(a);
    if (id == mxSINGLE_CLASS || id == mxINT32_CLASS) {
        if (!mxIsComplex(a) && !mxIsSparse(a)) {
            d.type = id == mxSINGLE_CLASS ? VT_FLOAT : VT_INT;
            d.data = mxGetData(a);
        }
        return nullptr;
    }
    if (mxIsSparse(a)) {
        sparse_args.push_back(k);  // only a logical array can be sparse here
        return nullptr;
    }
    if (id != mxLOGICAL_CLASS && !(id >= mxINT8_CLASS && id <= mxUINT64_CLASS)) {
        snprintf(message, sizeof message,
                 "kestrix: argument %d is of class %s; kestrix takes numeric, logical and char arrays.", k + 1,
                 mxGetClassName(a));
        return "kestrix:class";
    }
    bool exact = true;
    double *numbers = converted(a, id, count, &exact);
    if (!numbers) return out_of_memory(k);
    copies[static_cast<size_t>(k)] = numbers;
    if (!exact) {
        snprintf(message, sizeof message,
                 "kestrix: argument %d of class %s holds a value beyond 2^53, which no double holds exactly.",
                 k + 1, mxGetClassName(a));
        return "kestrix:class";
    }
    d.type = VT_DOUBLE;
    d.data = numbers;
    return nullptr;
}

// ---- failures

// A second line for the plug-in's message of a command it does not know:
// "did you mean NAME?" with the command nearest the mistyped name.
std::string suggestion(const std::string &error) {
    static const char *const names[] = {
#include "../docs/command_names.h"
    };
    std::string typed = kestrix_host::unknown_command(error);
    std::string near = typed.empty() ? "" : kestrix_host::closest_name(typed, names);
    return near.empty() ? "" : "\ndid you mean " + near + "?";
}

// Raises, in the host, how a call of the plug-in ended when it did not return.
[[noreturn]] void raise_failed_call(call_status status) {
    if (status == call_status::raised) {
        snprintf(error_id, sizeof error_id, "%s:error", plugin->error_name().c_str());
        snprintf(message, sizeof message, "%s%s", plugin->error().c_str(), suggestion(plugin->error()).c_str());
    } else {
        snprintf(error_id, sizeof error_id, "%s",
                 status == call_status::out_of_memory ? "kestrix:memory" : "kestrix:host");
        snprintf(message, sizeof message, "kestrix: %s", plugin->error().c_str());
    }
    raise_in_host(error_id, message);
}

// ---- sparse arguments
//
// Octave keeps a sparse matrix as compressed columns: the entries of column j
// are elements jc[j] .. jc[j+1]-1 of ir (their rows, from 0) and of the
// values. A sparse vector or matrix goes to the plug-in through the sparse
// (pairs) forms of the commands that take one, column by column, so it is
// never made dense as a whole; as any other argument, a sparse vector is
// made dense (it is no longer than the dense one the command wants).

value_descriptor text_arg(const char *text) {
    value_descriptor d{};
    d.rows = 1;
    d.cols = static_cast<int32_t>(strlen(text));
    d.type = VT_CHAR;
    d.data = const_cast<char *>(text);
    return d;
}

value_descriptor number_arg(double *number) {
    value_descriptor d{};
    d.rows = d.cols = 1;
    d.type = VT_DOUBLE;
    d.data = number;
    return d;
}

template <typename T>
value_descriptor array_arg(std::vector<T> &elements, size_t count, int type) {
    value_descriptor d{};
    d.rows = 1;
    d.cols = static_cast<int32_t>(count);
    d.type = type;
    d.data = elements.data();
    return d;
}

// The value of a sparse array's element k, a double or a logical.
double sparse_element(const mxArray *a, size_t k) {
    return mxIsLogical(a) ? (mxGetLogicals(a)[k] ? 1.0 : 0.0) : mxGetPr(a)[k];
}

// The nonzero entries of the sparse vector a, in order: their values, and
// their positions (from 0) plus base. For a row vector every column holds at
// most one entry, at row 0; for a column vector there is one column.
std::vector<double> pair_values;
std::vector<int32_t> pair_numbers;

size_t read_pairs(const mxArray *a, int32_t base) {
    const mwIndex *ir = mxGetIr(a), *jc = mxGetJc(a);
    size_t columns = mxGetN(a), count = 0;
    pair_values.resize(jc[columns] + 1);
    pair_numbers.resize(jc[columns] + 1);
    for (size_t j = 0; j < columns; ++j)
        for (mwIndex k = jc[j]; k < jc[j + 1]; ++k) {
            double value = sparse_element(a, k);
            if (value == 0) continue;  // stored zeros: the dense form leaves zeros out too
            pair_values[count] = value;
            pair_numbers[count++] = static_cast<int32_t>(ir[k] + j) + base;
        }
    return count;
}

// A 1x1 number answered by a query the gateway makes of the model in args[1];
// false when the plug-in refuses it (a handle that is no model's).
bool model_count(const char *query, double *count) {
    value_descriptor query_args[2] = {text_arg(query), args[1]};
    value_descriptor result{};
    call_status status = plugin->call(2, query_args, 1, &result);
    bool answered = status == call_status::returned && result.type == VT_DOUBLE;
    if (answered) *count = *static_cast<const double *>(result.data);
    plugin->release(result);
    return answered;
}

// The dense forms whose vector, when sparse, goes as values and numbers to
// the pairs command in its place, from the command table: the form's
// argument count after the command name, the handle included, and the
// vector's place among those arguments (from 0). A matrix goes column by
// column.
enum pairs_numbering { pairs_of_columns, pairs_of_rows, pairs_of_matrix_columns };

struct sparse_route {
    const char *name;
    int arg_count;
    int vector_place;
    const char *pairs_name;
    pairs_numbering numbers;
    int vector_arg() const { return vector_place + 1; }  // the host's number: the command name is 0
};

constexpr sparse_route sparse_routes[] = {
#include "../docs/pairs_forms.h"
};

const sparse_route *route_of(int nrhs) {
    const value_descriptor &name = args[0];
    if (name.type != VT_CHAR || name.rows != 1) return nullptr;
    for (const sparse_route &route : sparse_routes)
        if (route.arg_count + 1 == nrhs && strlen(route.name) == static_cast<size_t>(name.cols) &&
            memcmp(route.name, name.data, static_cast<size_t>(name.cols)) == 0)
            return &route;
    return nullptr;
}

// Argument k, a sparse array, as a dense double copy when it is a vector.
const char *make_dense(const mxArray *a, int k) {
    size_t rows = mxGetM(a), columns = mxGetN(a);
    if (rows != 1 && columns != 1) return nullptr;
    size_t count = rows * columns;
    double *numbers = static_cast<double *>(calloc(count ? count : 1, sizeof(double)));
    if (!numbers) return out_of_memory(k);
    const mwIndex *ir = mxGetIr(a), *jc = mxGetJc(a);
    for (size_t j = 0; j < columns; ++j)
        for (mwIndex e = jc[j]; e < jc[j + 1]; ++e) numbers[ir[e] + j * rows] = sparse_element(a, e);
    value_descriptor &d = args[static_cast<size_t>(k)];
    d.type = VT_DOUBLE;
    d.data = copies[static_cast<size_t>(k)] = numbers;
    return nullptr;
}

void release_copies(int count) {
    for (int k = 0; k < count; ++k) {
        free(copies[static_cast<size_t>(k)]);
        copies[static_cast<size_t>(k)] = nullptr;
    }
}

// A call the gateway makes of its own, with the model of the host's call
// (args[1]). A refusal is raised in the host, after the copies of the host's
// nrhs arguments and the results are released.
void call_for_model(int nrhs, int count, value_descriptor *call_args, int result_count, value_descriptor *results) {
    call_args[1] = args[1];
    call_status status = plugin->call(count, call_args, result_count, results);
    if (status == call_status::returned) return;
    for (int k = 0; k < result_count; ++k) plugin->release(results[k]);
    release_copies(nrhs);
    raise_failed_call(status);
}

// The whole-matrix set_mat from a sparse matrix of the model's shape: its
// compressed columns, as Octave stores them (from 0), in one call of the
// compressed form, which keeps the objective as the dense form does.
std::vector<int32_t> column_starts;

double set_sparse_mat(int nrhs, const mxArray *a, const char *pairs_name) {
    const mwIndex *ir = mxGetIr(a), *jc = mxGetJc(a);
    size_t columns = mxGetN(a), count = jc[columns];
    pair_numbers.resize(count + 1);
    column_starts.resize(columns + 1);
    for (size_t k = 0; k < count; ++k) pair_numbers[k] = static_cast<int32_t>(ir[k]);
    for (size_t j = 0; j <= columns; ++j) column_starts[j] = static_cast<int32_t>(jc[j]);
    // Double values go as Octave keeps them; logical ones as doubles.
    value_descriptor values = array_arg(pair_values, count, VT_DOUBLE);
    if (mxIsLogical(a)) {
        pair_values.resize(count + 1);
        for (size_t k = 0; k < count; ++k) pair_values[k] = sparse_element(a, k);
        values.data = pair_values.data();
    } else {
        values.data = mxGetPr(a);
    }
    double base = 0;
    value_descriptor mat_args[6] = {text_arg(pairs_name), {}, values, array_arg(pair_numbers, count, VT_INT),
                                    array_arg(column_starts, columns + 1, VT_INT), number_arg(&base)};
    value_descriptor result{};
    call_for_model(nrhs, 6, mat_args, 1, &result);
    double stored = *static_cast<const double *>(result.data);
    plugin->release(result);
    return stored;
}

// What the sparse arguments of a call become. Every sparse vector that is not
// a routed command's vector is made dense. A routed command's vector of the
// model's length (or a matrix of the model's shape) takes the pairs route; otherwise, or when the handle is no model's, the call goes on as the
// host made it, so the plug-in refuses it with its own message. The answer is
// the argument count of the call to make; 0 when the call was whole-matrix
// set_mat, answered in *answer. A refusal is raised in the host.
int pass_sparse_args(int nrhs, const mxArray *prhs[], double *answer) {
    const sparse_route *route = route_of(nrhs);
    for (int k : sparse_args) {
        if (route && k == route->vector_arg()) continue;
        if (const char *refused = make_dense(prhs[k], k)) {
            release_copies(nrhs);
            raise_in_host(refused, message);
        }
    }
    if (!route || std::find(sparse_args.begin(), sparse_args.end(), route->vector_arg()) == sparse_args.end())
        return nrhs;
    const mxArray *a = prhs[route->vector_arg()];
    double rows = 0, columns = 0;
    if (!model_count("get_Nrows", &rows) || !model_count("get_Ncolumns", &columns)) return nrhs;
    size_t length = mxGetM(a) == 1 ? mxGetN(a) : mxGetN(a) == 1 ? mxGetM(a) : SIZE_MAX;
    if (route->numbers == pairs_of_matrix_columns) {
        if (mxGetM(a) != rows || mxGetN(a) != columns) return nrhs;
        *answer = set_sparse_mat(nrhs, a, route->pairs_name);
        return 0;
    }
    if (length != (route->numbers == pairs_of_rows ? rows + 1 : columns)) return nrhs;
    size_t count = read_pairs(a, route->numbers == pairs_of_rows ? 0 : 1);
    // Arguments after the vector move one place on, to make room for the numbers.
    if (args.size() < static_cast<size_t>(nrhs) + 1) {
        args.resize(static_cast<size_t>(nrhs) + 1);
        copies.resize(static_cast<size_t>(nrhs) + 1);  // scalars stay: descriptors point into them
    }
    for (int k = nrhs; k > route->vector_arg() + 1; --k) {
        args[static_cast<size_t>(k)] = args[static_cast<size_t>(k - 1)];
        copies[static_cast<size_t>(k)] = copies[static_cast<size_t>(k - 1)];
    }
    copies[static_cast<size_t>(route->vector_arg()) + 1] = nullptr;
    args[0] = text_arg(route->pairs_name);
    args[static_cast<size_t>(route->vector_arg())] = array_arg(pair_values, count, VT_DOUBLE);
    args[static_cast<size_t>(route->vector_arg()) + 1] = array_arg(pair_numbers, count, VT_INT);
    return nrhs + 1;
}


// ---- results

// The mxArray of a created result. A 1x1 number is a scalar; other numbers,
// and text where mxChar is one byte, take over the plug-in's storage; wider
// text is one copy.
mxArray *host_value(value_descriptor *d) {
    if (d->type != VT_CHAR && d->rows == 1 && d->cols == 1) {
        double number = d->type == VT_DOUBLE ? *static_cast<const double *>(d->data)
                        : d->type == VT_FLOAT ? *static_cast<const float *>(d->data)
                                              : *static_cast<const int32_t *>(d->data);
        mxArray *a = mxCreateDoubleScalar(number);
        free_value(d);
        return a;
    }
    mwSize rows = static_cast<mwSize>(d->rows), cols = static_cast<mwSize>(d->cols);
    mxArray *a;
    switch (d->type) {
        case VT_DOUBLE: a = mxCreateNumericMatrix(0, 0, mxDOUBLE_CLASS, mxREAL); break;
        case VT_FLOAT: a = mxCreateNumericMatrix(0, 0, mxSINGLE_CLASS, mxREAL); break;
        case VT_INT: a = mxCreateNumericMatrix(0, 0, mxINT32_CLASS, mxREAL); break;
        case VT_CHAR: {
            mwSize dims[2] = {0, 0};
            if (sizeof(mxChar) != 1) {
                dims[0] = rows;
                dims[1] = cols;
                a = mxCreateCharArray(2, dims);
                mxChar *wide = mxGetChars(a);
                const unsigned char *bytes = static_cast<const unsigned char *>(d->data);
                for (size_t i = 0; i < static_cast<size_t>(rows) * cols; ++i) wide[i] = bytes[i];
                free_value(d);
                return a;
            }
            a = mxCreateCharArray(2, dims);
            break;
        }
        default: return nullptr;
    }
    mxFree(mxGetData(a));  // mxSetData does not free what it replaces
    mxSetData(a, d->data);
    mxSetM(a, rows);
    mxSetN(a, cols);
    d->data = nullptr;  // the array's now
    return a;
}

}  // namespace

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
    load_plugin();
    size_t result_count = static_cast<size_t>(nlhs > 1 ? nlhs : 1);
    // A sparse route may have made args and copies one longer than scalars.
    if (scalars.size() < static_cast<size_t>(nrhs)) {
        scalars.resize(static_cast<size_t>(nrhs));
        if (args.size() < static_cast<size_t>(nrhs)) {
            args.resize(static_cast<size_t>(nrhs));
            copies.resize(static_cast<size_t>(nrhs));
        }
    }
    if (results.size() < result_count) results.resize(result_count);
    sparse_args.clear();
    for (int k = 0; k < nrhs; ++k) {
        if (const char *refused = describe_arg(prhs[k], k)) {
            release_copies(k + 1);
            raise_in_host(refused, message);
        }
    }
    int arg_count = nrhs;
    if (!sparse_args.empty()) {
        double answer = 0;
        arg_count = pass_sparse_args(nrhs, prhs, &answer);
        if (arg_count == 0) {
            release_copies(nrhs);
            plhs[0] = mxCreateDoubleScalar(answer);
            return;
        }
    }
    for (size_t k = 0; k < result_count; ++k) results[k] = value_descriptor{};

    call_status status = plugin->call(arg_count, arg_count ? args.data() : nullptr,
                                      static_cast<int32_t>(result_count), results.data());
    release_copies(arg_count);
    if (status == call_status::returned)
        for (size_t k = 0; k < result_count; ++k)
            if (results[k].type != 0) plhs[k] = host_value(&results[k]);
    for (size_t k = 0; k < result_count; ++k) plugin->release(results[k]);
    if (status != call_status::returned) raise_failed_call(status);
}
