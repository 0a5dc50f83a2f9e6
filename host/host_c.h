/* The reference host behind a plain C interface, for hosts that reach the
 * plug-in through a foreign-function layer (Python's ctypes). The raise
 * service leaves by longjmp inside this library; a caller only ever sees an
 * outcome record. Calls are not reentrant: serialise them. */
#ifndef KESTRIX_HOST_C_H
#define KESTRIX_HOST_C_H

#include <stddef.h>
#include <stdint.h>

#include "kestrix.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct khost khost; /* a loaded plug-in */

/* What one call gave back. Every pointer stays valid until khost_release. */
typedef struct khost_outcome {
    int32_t failed;             /* 1 when the call raised or the host could not make it */
    const char *error_name;     /* "kestrix" when the plug-in raised; "host" when the host failed */
    const char *error;          /* the message, or "" */
    const char *printed;        /* all text the print service received during the call */
    int32_t result_count;       /* descriptors in results: max(result_count, 1) */
    const value_descriptor *results; /* type 0 for a result the call did not create */
} khost_outcome;

/* Loads the plug-in at path (NULL: $KESTRIX_LIBRARY, else the one this build
 * made). On failure returns NULL with the reason in error. */
KESTRIX_EXPORT khost *khost_open(const char *path, char *error, size_t error_size);

/* Unloads the plug-in: its unload notice frees every model. */
KESTRIX_EXPORT void khost_close(khost *host);

/* Calls the entry with arg_count values (args[0] is the command name), laid
 * out as the host lays them; the plug-in reads them but never keeps them. */
KESTRIX_EXPORT khost_outcome *khost_call(khost *host, int32_t arg_count,
                                         const value_descriptor *args, int32_t result_count);

KESTRIX_EXPORT void khost_release(khost_outcome *outcome);

#ifdef __cplusplus
}
#endif

#endif
