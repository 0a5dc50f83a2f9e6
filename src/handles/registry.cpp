#include "registry.h"

#include <cstdlib>

#include <lpsolve/lp_lib.h>

#include "../commands/commands.h"
#include "../gateway/gateway.h"

lprec **lp_table = nullptr;
int32_t last_handle = -1;

namespace {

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

int32_t register_lp(lprec *lp, const char *message) {
    if (!lp) fail(message);
    int32_t handle = lowest_free_handle();
    if (handle < 0) {
        handle = last_handle + 1;
        if (handle % table_block == 0) {
            auto *grown = static_cast<lprec **>(
                std::realloc(lp_table, sizeof(lprec *) * static_cast<std::size_t>(handle + table_block)));
            if (!grown) {
                delete_lp(lp);
                fail("Out of memory.");
            }
            for (int32_t h = handle; h < handle + table_block; ++h) grown[h] = nullptr;
            lp_table = grown;
        }
        last_handle = handle;
    }
    lp_table[handle] = lp;
    put_logfunc(lp, log_to_host, nullptr);
    return handle;
}

void release_lp(int32_t handle) {
    if (!is_valid_handle(handle)) return;
    delete_lp(lp_table[handle]);
    lp_table[handle] = nullptr;
}

void release_all_models() {
    for (int32_t h = 0; h <= last_handle; ++h) release_lp(h);
    std::free(lp_table);
    lp_table = nullptr;
    last_handle = -1;
}

// ---- commands

void make_lp_command() {
    double *result = expect_args(2, with_result);
    int32_t rows = get_int_arg(1);
    int32_t columns = get_int_arg(2);
    *result = register_lp(checked_make_lp(rows, columns), "make_lp failed");
}

void delete_lp_command() {
    expect_args(1, no_result);
    release_lp(current_handle);
}

void print_handle_command() {
    int count = 0;
    for (int32_t h = 0; h <= last_handle; ++h)
        if (lp_table[h]) ++count;
    double *column = create_real_result(count, count > 0 ? 1 : 0, 0);
    for (int32_t h = 0; h <= last_handle; ++h)
        if (lp_table[h]) *column++ = h;
}
