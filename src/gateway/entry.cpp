// The exported entry: stores the call, builds the state on the first call,
// dispatches to the handler of the form the call takes, and is the one
// place that raises.
#include <cstdint>
#include <cstdio>
#include <new>

#include <lpsolve/lp_lib.h>

#include "../handles/registry.h"
#include "command_index.h"
#include "command_table.h"
#include "gateway.h"

call_record call;
char cmd_buf[cmd_buf_size];
char msg_buf[msg_buf_size];
lprec *current_lp = nullptr;
int32_t current_handle = 0;

namespace {

bool initialised = false;
command_index *commands = nullptr;

// Each name finds the row whose forms serve it: its own, or for an alias
// the row it is another name for.
void initialise() {
    commands = index_create(static_cast<uint32_t>(command_count));
    for (std::size_t row = 0; row < command_count; ++row) {
        const command_entry &serving = serving_row(command_table[row]);
        index_add(commands, command_table[row].name, static_cast<int32_t>(&serving - command_table));
    }
    initialised = true;
}

// The form with the call's argument count; any other count ends the call
// with the count of the command's last form.
const form_spec &form_of_call(const command_entry &command) {
    int given = call.arg_count - 1;
    for (const form_spec &form : command.forms)
        if (form.any_count || argument_count(command, form) == given) return form;
    fail_argument_count(argument_count(command, *(command.forms.end() - 1)));
}

void dispatch() {
    if (call.arg_count < 1) {
        int major, minor, release, build;
        lp_solve_version(&major, &minor, &release, &build);
        print_message(usage_text, major, minor, release, build);
        return;
    }
    get_string_arg(0, cmd_buf, cmd_buf_size);
    const index_node *node = index_find(commands, cmd_buf);
    if (!node) fail_format("%s: Unimplemented.", cmd_buf);
    const command_entry &command = command_table[node->row];
    if (!command.needs_handle) {
        form_of_call(command).handler();
        return;
    }
    if (call.arg_count < 2) fail("An lp handle is required.");
    current_handle = get_int_arg(1);
    if (!is_valid_handle(current_handle)) fail_format("%s: Invalid lp handle.", cmd_buf);
    current_lp = model_of(current_handle);
    run_on_model(form_of_call(command));
}

// Runs the call; false when it failed, with the message in msg_buf.
bool run_call() {
    try {
        if (!initialised) initialise();
        discard_solver_text();
        forget_interrupt();
        release_call_arena();
        dispatch();
    } catch (const call_failed &) {
        return false;
    } catch (const std::bad_alloc &) {
        std::snprintf(msg_buf, sizeof msg_buf, "Out of memory.");
        return false;
    }
    return true;
}

void release_all() {
    if (!initialised) return;
    release_all_models();
    index_free(commands);
    commands = nullptr;
    discard_solver_text();
    free_call_arena();
    initialised = false;
}

void unload() {
    release_all();
    close_solver_streams();
    call.print_text = nullptr;
}

}  // namespace

extern "C" void kestrix(int32_t arg_count, int32_t result_count, value_descriptor *results,
                        void *args, resolve_arg_service resolve_arg,
                        alloc_value_service alloc_value, free_value_service free_value,
                        raise_error_service raise_error, print_text_service print_text) {
    // Refused before anything of the waiting call is touched.
    if (is_nested_call()) {
        raise_error("kestrix", "kestrix is already running a call.");
        return;
    }
    bool has_print = reinterpret_cast<uintptr_t>(print_text) > KESTRIX_NO_PRINT_LIMIT;
    call = call_record{arg_count, result_count, results,    args,
                       resolve_arg, alloc_value,  free_value, raise_error,
                       has_print ? print_text : nullptr};
    begin_solver_text();
    bool succeeded = run_call();
    end_solver_text();
    print_solver_text();
    release_call_arena();
    // Every frame of the call has unwound: the host may now leave by longjmp,
    // on its own interrupt or on the error.
    hand_on_interrupt();
    if (!succeeded) raise_error("kestrix", msg_buf);
}

// ---- unload notice
#if defined(_WIN32)
#include <windows.h>

// Tears down when the host frees the library. At process exit (reserved set)
// other threads and DLLs, lpsolve55.dll among them, may already be gone, so
// the system reclaims everything instead.
BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_DETACH && !reserved) unload();
    return TRUE;
}
#else
__attribute__((destructor)) static void on_unload() { unload(); }
#endif
