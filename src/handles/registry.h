// The handle registry: every model the library owns, under a small integer.
#pragma once

#include <cstdint>

struct _lprec;
typedef struct _lprec lprec;

// Indexed by handle; a null entry is a free slot. Grows 100 entries at a time.
extern lprec **lp_table;
// The highest handle ever handed out; -1 before the first.
extern int32_t last_handle;

bool is_valid_handle(int32_t handle);
// Stores a model that lp_solve returned (ending the call with message when it
// returned none) under the lowest free handle, and routes its log to the host.
int32_t register_lp(lprec *lp, const char *message);
void release_lp(int32_t handle);
// At unload: deletes every model and the table.
void release_all_models();
