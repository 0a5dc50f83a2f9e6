// The MEX gateway: GNU Octave and MATLAB call the kestrix plug-in as
//     [ret1, ret2, ...] = kestrix('functionname', arg1, arg2, ...)
// It loads libkestrix.so and speaks to it through kestrix.h alone: each
// argument becomes a value descriptor, each created result an mxArray. A
// raise from the plug-in leaves the entry by longjmp back into this file,
// which frees the call's buffers and only then raises the host's error.
//
// Octave: mkoctfile --mex -I../include kestrix.cpp -ldl
// MATLAB: mex -I../include kestrix.cpp -ldl
#include <dlfcn.h>
#include <setjmp.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kestrix.h"
#include "mex.h"

namespace {

using entry_function = decltype(&kestrix);

void *library = nullptr;
entry_function entry = nullptr;

// The adapter's own error messages: static, as a raise never returns.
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

// ---- the plug-in

void unload_plugin() {
    if (library) dlclose(library);  // the plug-in's unload notice frees every model
    library = nullptr;
    entry = nullptr;
}

// $KESTRIX_LIBRARY, else libkestrix.so in the folder of this MEX file.
void plugin_path(char *path, size_t capacity) {
    const char *from_environment = getenv("KESTRIX_LIBRARY");
    if (from_environment && *from_environment) {
        snprintf(path, capacity, "%s", from_environment);
        return;
    }
    Dl_info self;
    const char *mex_file = "";
    if (dladdr(reinterpret_cast<void *>(&mexFunction), &self) && self.dli_fname)
        mex_file = self.dli_fname;
    const char *slash = strrchr(mex_file, '/');
    int folder_length = slash ? static_cast<int>(slash - mex_file) : 1;
    snprintf(path, capacity, "%.*s/libkestrix.so", folder_length, slash ? mex_file : ".");
}

void load_plugin() {
    if (entry) return;
    char path[4096];
    plugin_path(path, sizeof path);
    library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        snprintf(message, sizeof message, "kestrix: cannot load the plug-in: %s", dlerror());
        raise_in_host("kestrix:load", message);
    }
    entry = reinterpret_cast<entry_function>(dlsym(library, "kestrix"));
    if (!entry) {
        unload_plugin();
        snprintf(message, sizeof message, "kestrix: %s has no entry named kestrix", path);
        raise_in_host("kestrix:load", message);
    }
    mexAtExit(unload_plugin);
}

// ---- the services

// The call in progress: where raise_error goes back to, and what it said.
struct active_call {
    jmp_buf leave;
    char error_id[64];
    char error[1024];
};
active_call *current = nullptr;

size_t element_size(int32_t type) {
    switch (type) {
        case VT_CHAR: return 1;
        case VT_INT: return sizeof(int32_t);
        case VT_FLOAT: return sizeof(float);
        case VT_DOUBLE: return sizeof(double);
    }
    return 0;
}

// Argument slots hold the descriptors themselves.
value_descriptor *resolve_arg(void *slot) { return static_cast<value_descriptor *>(slot); }

// Result storage comes from mxMalloc, so an mxArray can take it over as it is.
void alloc_value(value_descriptor *d) {
    size_t bytes = static_cast<size_t>(d->rows) * static_cast<size_t>(d->cols) *
                   element_size(d->type);
    d->data = mxMalloc(bytes ? bytes : 1);
}

void free_value(value_descriptor *d) {
    mxFree(d->data);
    d->data = nullptr;
    d->rows = d->cols = 0;
    d->type = 0;
}

[[noreturn]] void raise_error(const char *name, const char *text) {
    snprintf(current->error_id, sizeof current->error_id, "%s:error", name);
    snprintf(current->error, sizeof current->error, "%s", text);
    longjmp(current->leave, 1);
}

int print_text(const char *, const char *text) {
    mexPrintf("%s", text);
    return 0;
}

// The call site: true when the entry returned, false when it raised. Holds
// nothing that longjmp could skip.
bool invoke(active_call &state, int32_t arg_count, int32_t result_count, value_descriptor *results,
            value_descriptor *args) {
    current = &state;
    if (setjmp(state.leave) != 0) return false;
    entry(arg_count, result_count, results, args, resolve_arg, alloc_value, free_value,
          raise_error, print_text);
    return true;
}

// ---- arguments

// Everything the adapter allocates for one call, in one block freed in one
// place: the argument descriptors (argument k is slot k), the result
// descriptors, and the converted argument copies (null where the host's own
// storage is passed).
struct call_buffers {
    value_descriptor *args;
    value_descriptor *results;
    void **arg_copies;
    int arg_count;
    int result_count;
};

call_buffers allocate_buffers(int arg_count, int result_count) {
    size_t descriptors = static_cast<size_t>(arg_count) + static_cast<size_t>(result_count);
    char *block = static_cast<char *>(
        mxCalloc(descriptors * sizeof(value_descriptor) + arg_count * sizeof(void *), 1));
    call_buffers buffers;
    buffers.args = reinterpret_cast<value_descriptor *>(block);
    buffers.results = buffers.args + arg_count;
    buffers.arg_copies = reinterpret_cast<void **>(buffers.results + result_count);
    buffers.arg_count = arg_count;
    buffers.result_count = result_count;
    return buffers;
}

void release(call_buffers &buffers) {
    for (int k = 0; k < buffers.arg_count; ++k) mxFree(buffers.arg_copies[k]);
    for (int k = 0; k < buffers.result_count; ++k) mxFree(buffers.results[k].data);
    mxFree(buffers.args);
}

// Double, single and int32 arrays pass the host's own storage; logical
// arrays pass as doubles 0/1, and text as one byte per character (a copy
// where mxChar is wider). Complex, sparse and every other class pass with a
// type code the plug-in refuses, so it reports its own type error.
void describe_arg(const mxArray *a, value_descriptor *d, void **copy) {
    d->rows = static_cast<int32_t>(mxGetM(a));
    d->cols = static_cast<int32_t>(mxGetN(a));
    if (mxIsComplex(a) || mxIsSparse(a)) return;
    size_t count = mxGetNumberOfElements(a);
    switch (mxGetClassID(a)) {
        case mxDOUBLE_CLASS: d->type = VT_DOUBLE; d->data = mxGetData(a); break;
        case mxSINGLE_CLASS: d->type = VT_FLOAT; d->data = mxGetData(a); break;
        case mxINT32_CLASS: d->type = VT_INT; d->data = mxGetData(a); break;
        case mxLOGICAL_CLASS: {
            const mxLogical *flags = mxGetLogicals(a);
            double *numbers = static_cast<double *>(mxMalloc(count ? count * sizeof(double) : 1));
            for (size_t i = 0; i < count; ++i) numbers[i] = flags[i] ? 1.0 : 0.0;
            d->type = VT_DOUBLE;
            d->data = *copy = numbers;
            break;
        }
        case mxCHAR_CLASS:
            d->type = VT_CHAR;
            if (sizeof(mxChar) == 1) {
                d->data = mxGetChars(a);
            } else {
                const mxChar *wide = mxGetChars(a);
                char *bytes = static_cast<char *>(mxMalloc(count ? count : 1));
                for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(wide[i]);
                d->data = *copy = bytes;
            }
            break;
        default: break;
    }
}

bool fits_descriptor(const mxArray *a) {
    return mxGetM(a) <= static_cast<size_t>(INT32_MAX) && mxGetN(a) <= static_cast<size_t>(INT32_MAX);
}

// ---- results

// The mxArray of a created result. Numbers, and text where mxChar is one
// byte, take over the plug-in's storage; wider text is one copy.
mxArray *host_value(value_descriptor *d) {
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
    for (int k = 0; k < nrhs; ++k) {
        if (!fits_descriptor(prhs[k])) {
            snprintf(message, sizeof message,
                     "kestrix: argument %d has more than 2147483647 rows or columns.", k + 1);
            raise_in_host("kestrix:size", message);
        }
    }

    call_buffers buffers = allocate_buffers(nrhs, nlhs > 1 ? nlhs : 1);
    for (int k = 0; k < nrhs; ++k) describe_arg(prhs[k], &buffers.args[k], &buffers.arg_copies[k]);

    active_call state;
    bool returned = invoke(state, nrhs, buffers.result_count, buffers.results,
                           nrhs ? buffers.args : nullptr);
    if (returned)
        for (int k = 0; k < buffers.result_count; ++k)
            if (buffers.results[k].type != 0) plhs[k] = host_value(&buffers.results[k]);
    release(buffers);
    if (!returned) raise_in_host(state.error_id, state.error);
}
