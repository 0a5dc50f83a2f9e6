/* A host program built against an installed kestrix: it includes
 * <kestrix.h>, links the plug-in that CMake's find_package or pkg-config
 * found, solves the production plan of examples/production.kx through the
 * entry, and prints the file the plug-in was loaded from and the optimum.
 * Exits 1 when a call is refused or a result has the wrong shape. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include <kestrix.h>

enum { max_args = 5, max_results = 3 };

/* A slot names the descriptor resolve_arg returns; the rest is the host's. */
struct arg_slot {
    value_descriptor *descriptor;
    unsigned char host_bytes[KESTRIX_SLOT_SIZE - sizeof(value_descriptor *)];
};

static value_descriptor args[max_args];
static struct arg_slot slots[max_args];
static double numbers[max_args][2];
static value_descriptor results[max_results];
static jmp_buf leave_call;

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
    fprintf(stderr, "%s: %s\n", name, message);
    longjmp(leave_call, 1);
}

static int print_text(const char *channel, const char *text) {
    (void)channel;
    return fputs(text, stdout);
}

/* Argument k: a row of `count` doubles (1: a scalar). */
static void numbers_arg(int k, int count, double first, double second) {
    numbers[k][0] = first;
    numbers[k][1] = second;
    args[k] = (value_descriptor){.rows = 1, .cols = count, .type = VT_DOUBLE};
    args[k].data = numbers[k];
}

/* Calls `command` with the arguments 1 .. arg_count - 1 already set; the
 * program ends when the plug-in refuses. */
static void call(const char *command, int arg_count, int result_count) {
    args[0] = (value_descriptor){.rows = 1, .cols = 0, .type = VT_CHAR};
    while (command[args[0].cols]) ++args[0].cols;
    args[0].data = (void *)command;
    for (int k = 0; k < max_results; ++k) free_value(&results[k]);
    for (int k = 0; k < arg_count; ++k) slots[k].descriptor = &args[k];
    if (setjmp(leave_call)) exit(1);
    kestrix(arg_count, result_count, results, slots, resolve_arg, alloc_value, free_value,
            raise_error, print_text);
}

/* Result k as `name (ROWSxCOLS) = ELEMENTS`; it must be a double column. */
static void show(int k, const char *name, int rows) {
    const value_descriptor *r = &results[k];
    if (r->type != VT_DOUBLE || r->rows != rows || r->cols != 1) {
        fprintf(stderr, "%s: type %d, %dx%d\n", name, r->type, r->rows, r->cols);
        exit(1);
    }
    printf("%s (%dx1) =", name, rows);
    for (int i = 0; i < rows; ++i) printf(" %g", ((double *)r->data)[i]);
    printf("\n");
}

int main(void) {
    Dl_info plugin;
    if (dladdr((void *)kestrix, &plugin)) printf("plug-in: %s\n", plugin.dli_fname);

    numbers_arg(1, 1, 0, 0);
    numbers_arg(2, 1, 2, 0);
    call("make_lp", 3, 1);
    double h = *(double *)results[0].data;

    const double rows[3][3] = {{1, 0, 4}, {0, 2, 12}, {3, 2, 18}};
    numbers_arg(1, 1, h, 0);
    numbers_arg(2, 1, 1, 0);
    call("set_verbose", 3, 0);
    numbers_arg(2, 2, 3, 5);
    call("set_obj_fn", 3, 0);
    call("set_maxim", 2, 0);
    for (int i = 0; i < 3; ++i) {
        numbers_arg(2, 2, rows[i][0], rows[i][1]);
        numbers_arg(3, 1, 1, 0); /* LE */
        numbers_arg(4, 1, rows[i][2], 0);
        call("add_constraint", 5, 1);
    }
    call("solve", 2, 1);
    show(0, "result", 1);
    call("get_solution", 2, 3);
    show(0, "obj", 1);
    show(1, "x", 2);
    show(2, "duals", 3);
    call("delete_lp", 2, 0);
    return 0;
}
