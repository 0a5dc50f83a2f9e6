/* kestrix.dll run on Windows as the host runs it: loaded with LoadLibrary,
 * its entry called with the nine values of a host call and the host's five
 * services, raise_error leaving the call by longjmp. lp_solve is the
 * lpsolve55.dll beside this program: under Wine the test bridge, whose
 * bridge_open_models counts the models lp_solve holds.
 *
 * kestrix_dll_test [DLL]: DLL defaults to kestrix.dll. Exits 0 when every
 * check passes. Written in C with static storage only, so that the C
 * runtime's heap, which kestrix.dll shares, holds nothing of the test's
 * between two readings. */
#define WIN32_LEAN_AND_MEAN /* keeps OLE's VT_* names, which clash with the host's, out */
#include <windows.h>

#include <malloc.h>
#include <math.h>
#include <setjmp.h>
#include <stdio.h>
#include <string.h>

#include <lpsolve/lp_lib.h>

#include "kestrix.h"

static const char *dll_path = "kestrix.dll";
static HMODULE plugin, solver;
static void (*entry)(int32_t, int32_t, value_descriptor *, void *, resolve_arg_service,
                     alloc_value_service, free_value_service, raise_error_service,
                     print_text_service);
static int(WINAPI *open_models)(void);

/* A function of lpsolve55.dll, typed by lp_lib.h's NAME_func. */
#define SOLVER(name) ((name##_func *)(void (*)(void))GetProcAddress(solver, #name))

static int passed, failed;

#define CHECK(condition) check((condition), #condition, __LINE__)
static int check(int ok, const char *what, int line) {
    if (ok) {
        ++passed;
    } else {
        ++failed;
        printf("dll_test.c:%d: failed: %s\n", line, what);
    }
    return ok;
}

/* ---- the host: argument slots, result descriptors and the five services */

enum { max_args = 4, max_results = 2 };

/* A slot names the descriptor resolve_arg returns; the rest is the host's. */
struct arg_slot {
    value_descriptor *descriptor;
    unsigned char host_bytes[KESTRIX_SLOT_SIZE - sizeof(value_descriptor *)];
};

static value_descriptor args[max_args];
static struct arg_slot slots[max_args];
static char texts[max_args][16];
static double numbers[max_args][3];
static value_descriptor results[max_results];

static jmp_buf leave_call;
static char error_name[32], error_message[256];
static char printed[1024];

static value_descriptor *resolve_arg(void *slot) { return ((struct arg_slot *)slot)->descriptor; }

static void alloc_value(value_descriptor *d) {
    static const size_t element_bytes[] = {0, 1, 4, 4, 8};
    size_t bytes = (size_t)d->rows * d->cols * element_bytes[d->type];
    d->data = malloc(bytes ? bytes : 1);
}

static void free_value(value_descriptor *d) {
    free(d->data);
    d->data = NULL;
}

static void raise_error(const char *name, const char *message) {
    snprintf(error_name, sizeof error_name, "%s", name);
    snprintf(error_message, sizeof error_message, "%s", message);
    longjmp(leave_call, 1);
}

static int print_text(const char *channel, const char *text) {
    if (strcmp(channel, "command") == 0) strncat(printed, text, sizeof printed - strlen(printed) - 1);
    return 0;
}

static void text_arg(int k, const char *text) {
    snprintf(texts[k], sizeof texts[k], "%s", text);
    args[k] = (value_descriptor){.rows = 1, .cols = (int32_t)strlen(texts[k]), .type = VT_CHAR};
    args[k].data = texts[k];
}

static void reals_arg(int k, int count, const double *elements) {
    memcpy(numbers[k], elements, sizeof(double) * count);
    args[k] = (value_descriptor){.rows = 1, .cols = count, .type = VT_DOUBLE};
    args[k].data = numbers[k];
}

static void release_results(void) {
    for (int k = 0; k < max_results; ++k) free_value(&results[k]);
}

/* The host's call site: 1 when the entry returned, 0 when it raised. The
 * results stay for the caller to read, until the next call. */
static int invoke(int arg_count, int result_count, int with_print) {
    release_results();
    memset(results, 0, sizeof results);
    for (int k = 0; k < arg_count; ++k) {
        slots[k].descriptor = &args[k];
        memset(slots[k].host_bytes, 0xA5, sizeof slots[k].host_bytes);
    }
    error_name[0] = error_message[0] = printed[0] = '\0';
    if (setjmp(leave_call)) return 0;
    entry(arg_count, result_count, results, slots, resolve_arg, alloc_value, free_value,
          raise_error, with_print ? print_text : NULL);
    return 1;
}

/* A command with numeric arguments, which must return. Its result 0 is the
 * answer, NaN unless a 1x1 double. */
static double call_numbers(int line, const char *command, int count, const double *values) {
    text_arg(0, command);
    for (int k = 0; k < count; ++k) reals_arg(k + 1, 1, &values[k]);
    if (!check(invoke(count + 1, 1, 1), command, line)) printf("  raised: %s\n", error_message);
    const value_descriptor *r = &results[0];
    return r->type == VT_DOUBLE && r->rows == 1 && r->cols == 1 ? *(double *)r->data : NAN;
}

#define CALL(command, ...)                                                              \
    call_numbers(__LINE__, command, sizeof((double[]){__VA_ARGS__}) / sizeof(double), \
                 (double[]){__VA_ARGS__})

static int load_plugin(void) {
    plugin = LoadLibraryA(dll_path);
    entry = (void *)GetProcAddress(plugin, "kestrix");
    if (!entry) printf("cannot load the entry kestrix of %s (error %lu)\n", dll_path, GetLastError());
    return entry != NULL;
}

/* Bytes in use on the C runtime's heap. */
static size_t heap_in_use(void) {
    _HEAPINFO block = {0};
    size_t bytes = 0;
    while (_heapwalk(&block) == _HEAPOK)
        if (block._useflag == _USEDENTRY) bytes += block._size;
    return bytes;
}

/* ---- the plug-in */

static const char usage_and_notice[] =
    "kestrix  O-Matrix Interface version 5.1.0.0\n"
    "using lpsolve version 5.5.2.5\n\n"
    "Usage: [ret1, ret2, ...] = kestrix('functionname', arg1, arg2, ...)\n"
    "\nNo printing capability to command window available.\n"
    "You need to upgrade to version 5.8 for this feature.";

static void usage_without_a_print_service(void) {
    CHECK(invoke(0, 0, 0));
    CHECK(results[0].type == VT_CHAR && results[0].rows == 1 &&
          results[0].cols == (int32_t)strlen(usage_and_notice));
    CHECK(memcmp(results[0].data, usage_and_notice, strlen(usage_and_notice)) == 0);
}

static void a_model_made_read_and_deleted(void) {
    double h = CALL("make_lp", 3, 2);
    CHECK(h == 0);
    CHECK(open_models() == 1);
    CHECK(CALL("get_Nrows", h) == 3);
    CALL("delete_lp", h);
    CHECK(open_models() == 0);

    text_arg(0, "get_Nrows");
    reals_arg(1, 1, &h);
    CHECK(!invoke(2, 1, 1));
    CHECK(strcmp(error_name, "kestrix") == 0);
    CHECK(strcmp(error_message, "get_Nrows: Invalid lp handle.") == 0);
    CHECK(CALL("make_lp", 0, 1) == 0);  // the plug-in goes on after the raise
    CALL("delete_lp", 0);
}

/* A command with the handle and one text, which must return: its answer. */
static double call_with_text(int line, const char *command, double h, const char *text) {
    text_arg(0, command);
    reals_arg(1, 1, &h);
    text_arg(2, text);
    if (!check(invoke(3, 1, 1), command, line)) printf("  raised: %s\n", error_message);
    const value_descriptor *r = &results[0];
    return r->type == VT_DOUBLE && r->rows == 1 && r->cols == 1 ? *(double *)r->data : NAN;
}

/* Writing and reading go through the plug-in's own line functions, which
 * lp_solve calls back across the bridge. */
static void a_model_written_and_read_back(void) {
    double h = CALL("make_lp", 1, 2);
    const double objective[] = {1, 2};
    text_arg(0, "set_obj_fn");
    reals_arg(1, 1, &h);
    reals_arg(2, 2, objective);
    CHECK(invoke(3, 1, 1));
    CHECK(call_with_text(__LINE__, "write_lp", h, "model.lp") == 1);
    CHECK(call_with_text(__LINE__, "write_mps", h, "model.mps") == 1);
    CHECK(call_with_text(__LINE__, "write_freemps", h, "model.fmps") == 1);
    CHECK(call_with_text(__LINE__, "write_lp", h, "nowhere/m.lp") == 0);
    const char *readers[][2] = {{"read_lp", "model.lp"}, {"read_mps", "model.mps"}, {"read_freemps", "model.fmps"}};
    for (int i = 0; i < 3; ++i) {
        text_arg(0, readers[i][0]);
        text_arg(1, readers[i][1]);
        CHECK(invoke(2, 1, 1));
        double copy = results[0].type == VT_DOUBLE ? *(double *)results[0].data : -1;
        CHECK(CALL("get_Ncolumns", copy) == 2);
        CALL("delete_lp", copy);
        remove(readers[i][1]);
    }
    CALL("delete_lp", h);
    CHECK(open_models() == 0);
}

static void lp_solves_log_reaches_the_print_service(void) {
    double h = CALL("make_lp", 0, 2);
    CALL("set_int", h, 3, 1);  // lp_solve logs that there is no column 3
    CHECK(strcmp(printed, "set_int: Column 3 out of range\n") == 0);
    CALL("delete_lp", h);
}

/* A print service that calls the entry again while the call it prints for
 * waits on it: that call is refused, and the waiting one goes on. */
static int nested_refused;
static int print_and_call_again(const char *channel, const char *text) {
    static char name[] = "get_Nrows";
    static value_descriptor inner_args[2];
    static struct arg_slot inner_slots[2];
    static value_descriptor inner_result;
    print_text(channel, text);
    inner_args[0] = (value_descriptor){.rows = 1, .cols = (int32_t)strlen(name), .type = VT_CHAR};
    inner_args[0].data = name;
    inner_args[1] = args[1];
    for (int k = 0; k < 2; ++k) inner_slots[k].descriptor = &inner_args[k];
    jmp_buf outer;
    memcpy(outer, leave_call, sizeof outer);
    if (setjmp(leave_call) == 0) {
        entry(2, 1, &inner_result, inner_slots, resolve_arg, alloc_value, free_value, raise_error,
              print_text);
    } else if (strcmp(error_message, "kestrix is already running a call.") == 0) {
        ++nested_refused;
    }
    memcpy(leave_call, outer, sizeof outer);
    return 0;
}

static void a_call_from_inside_the_print_service_is_refused(void) {
    double h = CALL("make_lp", 0, 2);
    text_arg(0, "set_int");
    double column = 3, flag = 1;
    reals_arg(1, 1, &h);
    reals_arg(2, 1, &column);
    reals_arg(3, 1, &flag);
    release_results();
    memset(results, 0, sizeof results);
    for (int k = 0; k < 4; ++k) slots[k].descriptor = &args[k];
    error_name[0] = error_message[0] = printed[0] = '\0';
    nested_refused = 0;
    volatile int returned = 0;
    if (setjmp(leave_call) == 0) {
        entry(4, 1, results, slots, resolve_arg, alloc_value, free_value, raise_error, print_and_call_again);
        returned = 1;
    }
    CHECK(returned);
    CHECK(nested_refused == 1);
    CHECK(strcmp(printed, "set_int: Column 3 out of range\n") == 0);
    CHECK(results[0].type == VT_DOUBLE && *(double *)results[0].data == 0);
    CHECK(CALL("get_Ncolumns", h) == 2);
    CALL("delete_lp", h);
}

static void a_refused_call_leaves_nothing_behind(void) {
    const double objective[] = {3, 5}, too_long[] = {1, 2, 3};
    double h = CALL("make_lp", 0, 2);
    text_arg(0, "set_obj_fn");
    reals_arg(1, 1, &h);
    reals_arg(2, 2, objective);
    CHECK(invoke(3, 1, 1));
    release_results();
    size_t heap_before = heap_in_use();

    // The vector is refused after result 0 was made: the plug-in's C++
    // exception unwinds its frames, then raise_error leaves by longjmp.
    reals_arg(2, 3, too_long);
    CHECK(!invoke(3, 1, 1));
    CHECK(strcmp(error_message, "invalid vector.") == 0);
    release_results();
    CHECK(heap_in_use() == heap_before);
    CHECK(open_models() == 1);

    text_arg(0, "get_obj_fn");
    CHECK(invoke(2, 1, 1));
    const double *row = results[0].data;
    CHECK(results[0].rows == 1 && results[0].cols == 2 && row[0] == 3 && row[1] == 5);
    CALL("delete_lp", h);
}

static void freeing_the_library_deletes_its_models(void) {
    CALL("make_lp", 1, 1);
    CALL("make_lp", 2, 2);
    CHECK(open_models() == 2);
    release_results();
    CHECK(FreeLibrary(plugin));
    CHECK(open_models() == 0);

    // Loaded again, it starts afresh: handles from 0.
    CHECK(load_plugin());
    CHECK(CALL("make_lp", 1, 1) == 0);
    CHECK(CALL("make_lp", 1, 1) == 1);
    CHECK(open_models() == 2);
    // These stay open: at process exit the plug-in leaves them to the system.
}

/* ---- the bridge's callbacks that kestrix.dll does not use */

static int WINAPI abort_solve(lprec *lp, void *handle) {
    (void)lp;
    return ++*(int *)handle;
}

static void WINAPI count_message(lprec *lp, void *handle, int message) {
    (void)lp;
    *(int *)handle += message == MSG_INVERT ? 1 : 1000;
}

static lprec *small_model(void) {
    lprec *lp = SOLVER(make_lp)(0, 2);
    SOLVER(set_verbose)(lp, NEUTRAL);
    SOLVER(str_set_obj_fn)(lp, "3 5");
    SOLVER(set_maxim)(lp);
    SOLVER(str_add_constraint)(lp, "3 2", LE, 18);
    return lp;
}

static void the_bridge_passes_on_abort_and_message_callbacks(void) {
    int abort_calls = 0, messages = 0;
    lprec *lp = small_model();
    SOLVER(put_abortfunc)(lp, abort_solve, &abort_calls);
    CHECK(SOLVER(solve)(lp) == USERABORT);
    CHECK(abort_calls >= 1);
    SOLVER(delete_lp)(lp);

    lp = small_model();
    SOLVER(put_msgfunc)(lp, count_message, &messages, MSG_INVERT);
    CHECK(SOLVER(solve)(lp) == OPTIMAL);
    CHECK(SOLVER(get_objective)(lp) == 45);
    CHECK(messages >= 1 && messages < 1000);
    SOLVER(delete_lp)(lp);
}

/* Names the part before it runs, so that a crash shows where it happened. */
static void run(const char *name, void (*part)(void)) {
    printf("%s\n", name);
    fflush(stdout);
    part();
}

int main(int argc, char **argv) {
    if (argc > 1) dll_path = argv[1];
    // The test's own hold on lpsolve55.dll keeps it loaded across FreeLibrary.
    solver = LoadLibraryA("lpsolve55.dll");
    open_models = (void *)GetProcAddress(solver, "bridge_open_models");
    if (!open_models) {
        printf("lpsolve55.dll is not the test bridge: it has no bridge_open_models\n");
        return 2;
    }
    run("the bridge passes on abort and message callbacks",
        the_bridge_passes_on_abort_and_message_callbacks);
    if (!load_plugin()) return 2;
    run("usage without a print service", usage_without_a_print_service);
    run("a model made, read and deleted", a_model_made_read_and_deleted);
    run("lp_solve's log reaches the print service", lp_solves_log_reaches_the_print_service);
    run("a model written and read back", a_model_written_and_read_back);
    run("a call from inside the print service is refused", a_call_from_inside_the_print_service_is_refused);
    run("a refused call leaves nothing behind", a_refused_call_leaves_nothing_behind);
    run("freeing the library deletes its models", freeing_the_library_deletes_its_models);

    printf("%d passed, %d failed\n", passed, failed);
    return failed ? 1 : 0;
}
