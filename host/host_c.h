/* The host core behind a plain C interface, for hosts that reach the plug-in
 * through a foreign-function layer (Python's ctypes). A call is one function
 * call with one argument, the call packed in one block, and the outcome comes
 * back in an exchange record that the caller reads where it lies. The raise
 * service leaves by
 * longjmp inside this library; a caller only ever sees the exchange. Calls
 * are not reentrant: serialise them. */
#ifndef KESTRIX_HOST_C_H
#define KESTRIX_HOST_C_H

#include <stddef.h>
#include <stdint.h>

#include "kestrix.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct khost khost; /* a loaded plug-in */

/* How a call ended. */
enum {
    KHOST_RETURNED = 0,
    KHOST_RAISED = 1,        /* the plug-in raised: message is its text */
    KHOST_HOST_FAILED = 2,   /* the host could not make or serve the call */
    KHOST_OUT_OF_MEMORY = 3  /* no memory for a result or for the call itself */
};

/* A call as one block: this header, then arg_count packed arguments. Each
 * packed argument is a khost_packed_arg followed by its data: the elements
 * inline, column by column, padded with zeros to a multiple of 8 bytes, or,
 * for an outside argument, the address of its elements (8 bytes), which the
 * plug-in reads during the call only. */
typedef struct khost_call_header {
    uint64_t host;         /* the khost, as an address */
    int32_t arg_count;     /* the command name included */
    int32_t result_count;
} khost_call_header;

typedef struct khost_packed_arg {
    int32_t type;    /* VT_CHAR, VT_INT, VT_FLOAT or VT_DOUBLE */
    int32_t rows;
    int32_t cols;
    int32_t outside; /* 0: the data follows inline; 1: its address follows */
} khost_packed_arg;

/* The outcome of the last call, at the same address from call to call until
 * a call asks for more results than it has room for. When the call returned,
 * results holds its max(result_count, 1) descriptors as the plug-in left them
 * (type 0: not created), and in the host's bytes of each created one:
 * host_reserved_a starts with element 0 of a 1x1 numeric result as a double,
 * and host_reserved_b holds an int32 that is 1 when data is a block handed to
 * the caller, who releases it with khost_free, and 0 when data lies in the
 * arena and is valid until the next call. Every pointer here is valid until
 * the next call. The commonest outcome, a 1x1 number as result 0, also
 * stands in number, so a caller reads it with the status. */
typedef struct khost_exchange {
    int32_t status;                /* KHOST_... */
    int32_t number_first;          /* 1 when result 0 is a 1x1 number in the arena: its element is number */
    size_t printed_length;         /* what the print service received during the call */
    double number;
    int32_t result_count;          /* descriptors in results; 0 when the call failed */
    const char *printed;
    const char *message;           /* the error, zero-terminated; "" when the call returned */
    const unsigned char *arena;    /* where small results lie */
    size_t arena_bytes;
    size_t capacity;               /* descriptors this record has room for */
    value_descriptor results[1];
} khost_exchange;

/* Loads the plug-in at path. On failure returns NULL with the reason in error. */
KESTRIX_EXPORT khost *khost_open(const char *path, char *error, size_t error_size);

/* Unloads the plug-in: its unload notice frees every model. Blocks handed
 * over stay valid until released. */
KESTRIX_EXPORT void khost_close(khost *host);

/* Makes the call packed in call (a khost_call_header and its arguments;
 * argument 0 is the command name); returns the host's exchange. */
KESTRIX_EXPORT const khost_exchange *khost_call(const void *call);

/* Sends what the plug-in prints to print, as it is printed, in place of the
 * exchange's printed text, and asks the plug-in for lp_solve's text a line at
 * a time as it is written (the print_as_written command); print must always
 * return. NULL collects it in the exchange again. */
KESTRIX_EXPORT void khost_print_as_written(khost *host, print_text_service print);

/* Releases a block a call handed over; any thread. */
KESTRIX_EXPORT void khost_free(void *data);

#ifdef __cplusplus
}
#endif

#endif
