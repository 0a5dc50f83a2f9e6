/* kestrix host interface: what the host passes on every call and the one
 * entry the plug-in exports. Exact on a 32-bit build (4-byte pointers, data
 * at offset 20), native on a 64-bit one (data at offset 16). */
#ifndef KESTRIX_H
#define KESTRIX_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Type codes of a value_descriptor. */
enum {
    VT_CHAR = 1,   /* one byte per character, no terminator */
    VT_INT = 2,    /* int32 */
    VT_FLOAT = 3,  /* 32-bit float */
    VT_DOUBLE = 4  /* 64-bit float */
};

/* The host's 32-byte value record; matrices are stored column by column,
 * element (i, j) at data[i + j * rows]. The reserved bytes are the host's. */
typedef struct value_descriptor {
    int32_t rows;
    int32_t cols;
    unsigned char host_reserved_a[24 - 8 - sizeof(void *)];
    void *data;
    int32_t type;
    unsigned char host_reserved_b[4];
} value_descriptor;

#ifdef __cplusplus
static_assert(sizeof(value_descriptor) == 32, "value_descriptor is 32 bytes");
static_assert(offsetof(value_descriptor, rows) == 0, "rows at offset 0");
static_assert(offsetof(value_descriptor, cols) == 4, "cols at offset 4");
static_assert(offsetof(value_descriptor, data) == (sizeof(void *) == 4 ? 20 : 16),
              "data at offset 20 (4-byte pointers) or 16 (8-byte pointers)");
static_assert(offsetof(value_descriptor, type) == 24, "type at offset 24");
#else
_Static_assert(sizeof(value_descriptor) == 32, "value_descriptor is 32 bytes");
_Static_assert(offsetof(value_descriptor, data) == (sizeof(void *) == 4 ? 20 : 16),
               "data at offset 20 (4-byte pointers) or 16 (8-byte pointers)");
_Static_assert(offsetof(value_descriptor, type) == 24, "type at offset 24");
#endif

/* Byte distance between argument slots and between result descriptors. */
#define KESTRIX_SLOT_SIZE 32

/* The five host services. raise_error never returns. */
typedef value_descriptor *(*resolve_arg_service)(void *slot);
typedef void (*alloc_value_service)(value_descriptor *value);
typedef void (*free_value_service)(value_descriptor *value);
typedef void (*raise_error_service)(const char *name, const char *message);
typedef int (*print_text_service)(const char *channel, const char *text);

/* A print service is present only when its value, read as an unsigned
 * integer of pointer width, exceeds this. */
#define KESTRIX_NO_PRINT_LIMIT 4096u

#if defined(_WIN32)
#define KESTRIX_EXPORT __declspec(dllexport)
#else
#define KESTRIX_EXPORT __attribute__((visibility("default")))
#endif

/* Argument k is the slot at (char *)args + 32 * k (k = 0 is the command
 * name); result k is the descriptor at (char *)results + 32 * k.
 *
 * Calls do not nest: make one call at a time. A call made from inside a
 * service while another call waits on it (an output callback that calls the
 * entry again) is refused through its own raise_error with "kestrix is
 * already running a call.", and the waiting call goes on. A service may
 * leave its call for good (a longjmp); the next call is then made as usual. */
KESTRIX_EXPORT void kestrix(int32_t arg_count, int32_t result_count,
                            value_descriptor *results, void *args,
                            resolve_arg_service resolve_arg,
                            alloc_value_service alloc_value,
                            free_value_service free_value,
                            raise_error_service raise_error,
                            print_text_service print_text);

#ifdef __cplusplus
}
#endif

#endif
