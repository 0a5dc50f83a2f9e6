// The host's services, called on behalf of the current call, and the test
// that refuses a call arriving from inside one of them.
//
// A host service may call the entry again (an output callback that runs a
// command): that call would overwrite the state of the call waiting on the
// service. It is refused. A service may also leave its call for good (the
// host's longjmp on an error or interrupt), so a record of a service in
// progress may be stale. The stack tells them apart: a call comes from
// inside a service when one of the service calls below is among its live
// frames. Where the unwinder cannot read the host's frames, a call from
// deeper on the same thread while the service's frame still holds its mark
// counts as one.
#include <unwind.h>

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#endif

#include "gateway.h"

namespace {

#if defined(_WIN32)
using thread_id = DWORD;
thread_id current_thread() { return GetCurrentThreadId(); }
bool same_thread(thread_id a, thread_id b) { return a == b; }
#else
using thread_id = pthread_t;
thread_id current_thread() { return pthread_self(); }
bool same_thread(thread_id a, thread_id b) { return pthread_equal(a, b) != 0; }
#endif

// The service in progress: the mark in the frame that called it (null when
// none is), the value written there, and the thread.
struct service_call {
    const volatile uint64_t *mark = nullptr;
    uint64_t token = 0;
    thread_id thread{};
};
service_call in_service;
uint64_t last_token = 0;

// Marks its frame for as long as a service runs.
class service_scope {
public:
    service_scope() {
        mark_ = ++last_token;
        in_service = {&mark_, mark_, current_thread()};
    }
    ~service_scope() { in_service.mark = nullptr; }
    service_scope(const service_scope &) = delete;
    service_scope &operator=(const service_scope &) = delete;

private:
    volatile uint64_t mark_;
};

// A stale mark's frame is host stack by now, maybe a sanitizer's red zone:
// read it as plain memory.
#if defined(__clang__) || defined(__GNUC__)
__attribute__((no_sanitize("address")))
#endif
uint64_t read_mark(const volatile uint64_t *mark) {
    return *mark;
}

bool is_service_call(void *function);

// The live frames from here up: whether a service call is among them, and
// how far up (the highest frame address) the unwinder got.
struct frame_search {
    bool found = false;
    uintptr_t highest = 0;
};

_Unwind_Reason_Code look_at_frame(_Unwind_Context *context, void *data) {
    auto *search = static_cast<frame_search *>(data);
    void *function = _Unwind_FindEnclosingFunction(reinterpret_cast<void *>(_Unwind_GetIP(context)));
    if (function && is_service_call(function)) {
        search->found = true;
        return _URC_NORMAL_STOP;
    }
    uintptr_t frame = static_cast<uintptr_t>(_Unwind_GetCFA(context));
    if (frame > search->highest) search->highest = frame;
    return _URC_NO_REASON;
}

bool waits_on_its_service(const service_call &s) {
    frame_search search;
    _Unwind_Backtrace(look_at_frame, &search);
    if (search.found) return true;
    // Unwound past the service's frame without meeting it: the service left.
    if (search.highest > reinterpret_cast<uintptr_t>(s.mark)) return false;
    volatile char here = 0;
    // Stacks grow down on every platform the plug-in is built for.
    bool deeper = reinterpret_cast<uintptr_t>(&here) < reinterpret_cast<uintptr_t>(s.mark);
    return deeper && same_thread(s.thread, current_thread()) && read_mark(s.mark) == s.token;
}

}  // namespace

bool is_nested_call() {
    const service_call s = in_service;
    in_service.mark = nullptr;
    if (!s.mark || !waits_on_its_service(s)) return false;
    in_service = s;  // the outer call is still waiting on its service
    return true;
}

value_descriptor *host_resolve_arg(void *slot) {
    service_scope scope;
    return call.resolve_arg(slot);
}

void host_alloc_value(value_descriptor *d) {
    service_scope scope;
    call.alloc_value(d);
}

void host_free_value(value_descriptor *d) {
    service_scope scope;
    call.free_value(d);
}

void host_print_text(const char *text) {
    service_scope scope;
    call.print_text("command", text);
}

namespace {

bool is_service_call(void *function) {
    for (void *service : {reinterpret_cast<void *>(&host_resolve_arg), reinterpret_cast<void *>(&host_alloc_value),
                          reinterpret_cast<void *>(&host_free_value), reinterpret_cast<void *>(&host_print_text)})
        if (function == service) return true;
    return false;
}

}  // namespace
