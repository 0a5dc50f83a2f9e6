/* The bridge's hand-written part: lp_solve's callbacks, translated so that
 * lp_solve's native calls reach the Windows side's standard-call functions;
 * the record of open models, which the tests read through
 * bridge_open_models; and the tests' hold on a Linux library. */
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "bridge.h"

/* lp_solve's callback types as the Windows side declares them. */
typedef void(WINDOWS_CALL *windows_logfunc)(lprec *lp, void *userhandle, char *buf);
typedef int(WINDOWS_CALL *windows_read_modeldata)(void *userhandle, char *buf, int max_size);
typedef int(WINDOWS_CALL *windows_write_modeldata)(void *userhandle, char *buf);
typedef int(WINDOWS_CALL *windows_abortfunc)(lprec *lp, void *userhandle);
typedef void(WINDOWS_CALL *windows_msgfunc)(lprec *lp, void *userhandle, int message);

/* One open model and the Windows callbacks installed on it. Its record is
 * the user handle of the native callbacks lp_solve calls. */
struct model {
    lprec *lp;
    windows_logfunc log;
    void *log_handle;
    windows_abortfunc abort;
    void *abort_handle;
    windows_msgfunc message;
    void *message_handle;
    struct model *next;
};

static struct model *open_models;

lprec *bridge_adopt(lprec *lp) {
    if (!lp) return lp;
    struct model *m = calloc(1, sizeof *m);
    if (!m) abort();
    m->lp = lp;
    m->next = open_models;
    open_models = m;
    return lp;
}

static struct model *model_of(lprec *lp) {
    for (struct model *m = open_models; m; m = m->next)
        if (m->lp == lp) return m;
    fprintf(stderr, "bridge: %p is no model lp_solve made\n", (void *)lp);
    abort();
}

static void forget(lprec *lp) {
    for (struct model **link = &open_models; *link; link = &(*link)->next) {
        if ((*link)->lp == lp) {
            struct model *m = *link;
            *link = m->next;
            free(m);
            return;
        }
    }
}

BRIDGE_EXPORT int bridge_open_models(void) {
    int count = 0;
    for (struct model *m = open_models; m; m = m->next) ++count;
    return count;
}

BRIDGE_EXPORT void bridge_delete_lp(lprec *lp) {
    delete_lp(lp);
    forget(lp);
}

BRIDGE_EXPORT void bridge_free_lp(lprec **plp) {
    lprec *lp = *plp;
    free_lp(plp);
    forget(lp);
}

/* ---- callbacks: lp_solve calls the native one, which calls the Windows one */

static void native_log(lprec *lp, void *handle, char *buf) {
    struct model *m = handle;
    m->log(lp, m->log_handle, buf);
}

static int native_abort(lprec *lp, void *handle) {
    struct model *m = handle;
    return m->abort(lp, m->abort_handle);
}

static void native_message(lprec *lp, void *handle, int message) {
    struct model *m = handle;
    m->message(lp, m->message_handle, message);
}

BRIDGE_EXPORT void bridge_put_logfunc(lprec *lp, windows_logfunc log, void *handle) {
    struct model *m = model_of(lp);
    m->log = log;
    m->log_handle = handle;
    put_logfunc(lp, log ? native_log : NULL, m);
}

BRIDGE_EXPORT void bridge_put_abortfunc(lprec *lp, windows_abortfunc abort_function, void *handle) {
    struct model *m = model_of(lp);
    m->abort = abort_function;
    m->abort_handle = handle;
    put_abortfunc(lp, abort_function ? native_abort : NULL, m);
}

BRIDGE_EXPORT void bridge_put_msgfunc(lprec *lp, windows_msgfunc message, void *handle, int mask) {
    struct model *m = model_of(lp);
    m->message = message;
    m->message_handle = handle;
    put_msgfunc(lp, message ? native_message : NULL, m, mask);
}

/* ---- model text through the caller's line functions, for one call */

struct model_data {
    void *handle;
    windows_read_modeldata read;
    windows_write_modeldata write;
};

static int native_read(void *handle, char *buf, int max_size) {
    struct model_data *data = handle;
    return data->read(data->handle, buf, max_size);
}

static int native_write(void *handle, char *buf) {
    struct model_data *data = handle;
    return data->write(data->handle, buf);
}

BRIDGE_EXPORT lprec *bridge_read_lpex(void *handle, windows_read_modeldata read, int verbose, char *lp_name) {
    struct model_data data = {handle, read, NULL};
    return bridge_adopt(read_lpex(&data, native_read, verbose, lp_name));
}

BRIDGE_EXPORT lprec *bridge_read_mpsex(void *handle, windows_read_modeldata read, int options) {
    struct model_data data = {handle, read, NULL};
    return bridge_adopt(read_mpsex(&data, native_read, options));
}

BRIDGE_EXPORT lprec *bridge_read_freempsex(void *handle, windows_read_modeldata read, int options) {
    struct model_data data = {handle, read, NULL};
    return bridge_adopt(read_freempsex(&data, native_read, options));
}

BRIDGE_EXPORT MYBOOL bridge_write_lpex(lprec *lp, void *handle, windows_write_modeldata write) {
    struct model_data data = {handle, NULL, write};
    return write_lpex(lp, &data, native_write);
}

BRIDGE_EXPORT MYBOOL bridge_MPS_writefileex(lprec *lp, int type, void *handle, windows_write_modeldata write) {
    struct model_data data = {handle, NULL, write};
    return MPS_writefileex(lp, type, &data, native_write);
}

/* ---- the tests' hold on a Linux library: the test XLI keeps its record of
 * what it was handed in its own memory, which lives while a hold does */

BRIDGE_EXPORT void *bridge_hold_library(const char *file) { return dlopen(file, RTLD_NOW); }

BRIDGE_EXPORT void bridge_release_library(void *library) { dlclose(library); }

/* What the library's function of no arguments named function returns, a
 * text; null when it has no such function. */
BRIDGE_EXPORT const char *bridge_library_text(void *library, const char *function) {
    const char *(*text)(void) = (const char *(*)(void))dlsym(library, function);
    return text ? text() : NULL;
}
