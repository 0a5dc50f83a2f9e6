// Handles and the library: creating, deleting and listing models, and the
// version of lp_solve.
#include <cstdio>

#include <lpsolve/lp_lib.h>

#include "handles.h"

#include "../gateway/gateway.h"
#include "../handles/registry.h"
#include "../lpsolve/lp_solve_compat.h"

int32_t register_model(lprec *lp, const char *failure) {
    // fail does not return, so the lines below can rely on a model being there.
    if (!lp) fail(failure);
    int32_t handle = register_lp(lp);
    put_logfunc(lp, log_to_host, nullptr);
    return handle;
}

void lp_solve_version_command() {
    int major, minor, release, build;
    lp_solve_version(&major, &minor, &release, &build);
    std::snprintf(msg_buf, sizeof msg_buf, "%d.%d.%d.%d", major, minor, release, build);
    create_text_result(msg_buf, 0);
}

void make_lp_command() {
    double *result = create_scalar_result();
    int32_t rows = get_int_arg(1);
    int32_t columns = get_int_arg(2);
    *result = register_model(checked_make_lp(rows, columns), "make_lp failed");
}

void delete_lp_command() { release_lp(current_handle); }

void print_handle_command() {
    int32_t count = handle_count();
    // One row per handle in a single column, or 0 x 0 when no model exists.
    double *column = create_real_result(count, count > 0 ? 1 : 0, 0);
    // Starting from -1 lets handle 0 be found, and a negative answer ends the walk. It must yield
    // no more than count handles, the room column has.
    for (int32_t h = next_handle(-1); h >= 0; h = next_handle(h)) *column++ = h;
}

// The copy is registered like a new model, with its own handle and log routing.
void copy_lp_command() {
    double *result = create_scalar_result();
    *result = register_model(checked_copy_lp(current_lp), "copy_lp failed");
}
