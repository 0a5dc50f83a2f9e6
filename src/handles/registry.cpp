/*
 * Keeps models in a growable table whose index is the handle. Searches run up to last_handle,
 * which a release does not lower. The lowest free slot is given out first, so a released handle
 * may later name another model.
 */
#include "registry.h"

#include <cstdlib>
#include <new>

#include <lpsolve/lp_lib.h>

namespace {

// Indexed by handle; a null entry is a free slot.
lprec **lp_table = nullptr;
// The highest handle ever handed out; -1 before the first.
int32_t last_handle = -1;

constexpr int32_t table_block = 100;

int32_t lowest_free_handle() {
    for (int32_t h = 0; h <= last_handle; ++h)
        if (!lp_table[h]) return h;
    return -1;
}

}  // namespace

bool is_valid_handle(int32_t handle) {
    return handle >= 0 && handle <= last_handle && lp_table[handle] != nullptr;
}

lprec *model_of(int32_t handle) { return lp_table[handle]; }

int32_t handle_count() {
    int32_t count = 0;
    for (int32_t h = 0; h <= last_handle; ++h)
        if (lp_table[h]) ++count;
    return count;
}

int32_t next_handle(int32_t after) {
    for (int32_t h = after + 1; h <= last_handle; ++h)
        if (lp_table[h]) return h;
    return -1;
}

int32_t register_lp(lprec *lp) {
    int32_t handle = lowest_free_handle();
    if (handle < 0) {
        handle = last_handle + 1;
        // The table ends at a multiple of 100: handle 0 allocates 100 entries, 1 to 99 fit, and
        // 100 grows it to 200.
        if (handle % table_block == 0) {
            auto *grown = static_cast<lprec **>(
                std::realloc(lp_table, sizeof(lprec *) * static_cast<std::size_t>(handle + table_block)));
            // A failed realloc leaves the old table in place, and last_handle has not moved, so
            // the other handles stay valid.
            if (!grown) {
                delete_lp(lp);
                throw std::bad_alloc();
            }
            for (int32_t h = handle; h < handle + table_block; ++h) grown[h] = nullptr;
            lp_table = grown;
        }
        last_handle = handle;
    }
    lp_table[handle] = lp;
    return handle;
}

void release_lp(int32_t handle) {
    if (!is_valid_handle(handle)) return;
    delete_lp(lp_table[handle]);
    lp_table[handle] = nullptr;
}

lprec *exchange_lp(int32_t handle, lprec *lp) {
    lprec *old = lp_table[handle];
    lp_table[handle] = lp;
    return old;
}

void release_all_models() {
    for (int32_t h = 0; h <= last_handle; ++h) release_lp(h);
    std::free(lp_table);
    lp_table = nullptr;
    // The next register_lp then starts at handle 0 and allocates a new table.
    last_handle = -1;
}
