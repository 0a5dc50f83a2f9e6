// The handle registry: every model the library owns, under a small integer.
// It stores and releases models and answers which handles are in use; the
// commands that create, list and delete models are the commands' own.
#pragma once

#include <cstdint>

struct _lprec;
typedef struct _lprec lprec;

bool is_valid_handle(int32_t handle);
// The model under a valid handle.
lprec *model_of(int32_t handle);
// How many handles are in use, and the lowest one in use above `after`
// (-1 when there is none): next_handle(-1) is the first.
int32_t handle_count();
int32_t next_handle(int32_t after);

// Stores a model under the lowest free handle and returns it. The table grows
// 100 entries at a time; when it cannot, the model is deleted and
// std::bad_alloc thrown.
int32_t register_lp(lprec *lp);
void release_lp(int32_t handle);
// Puts lp under a valid handle in place of its model, which it answers: the
// caller's to keep or delete.
lprec *exchange_lp(int32_t handle, lprec *lp);
// At unload: deletes every model and the table.
void release_all_models();
