/*
 * Stands between the plug-in and the host core. Each call wraps its arguments in poisoned slots,
 * puts a record on its own stack, points `current` at it and lets the core enter the plug-in. The
 * services find that record through `current`: there they count requests, strike the fault asked
 * for and collect printed text, so they work only during a call. Once the core returns, the counts
 * go to the plugin object and the results become values. Calls may nest, since each record keeps
 * the one around it.
 */
#include "reference_host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kestrix_host {

namespace {

// An argument slot is 32 bytes; it names the descriptor that resolve_arg
// returns. The rest is a poison pattern.
struct arg_slot {
    value_descriptor *descriptor;
    unsigned char poison[KESTRIX_SLOT_SIZE - sizeof(value_descriptor *)];
};
static_assert(sizeof(arg_slot) == KESTRIX_SLOT_SIZE, "slots are 32 bytes apart");

// The records of the call in progress.
struct active_call {
    active_call *outer;
    std::string *printed;
    bool print_to_stdout;
    int fail_alloc_at;
    int fail_print_at;
    const std::function<void()> *inside_services;
    int alloc_count = 0;
    int print_count = 0;
};
active_call *current = nullptr;

value_descriptor *resolve_arg(void *slot) { return static_cast<arg_slot *>(slot)->descriptor; }

void run_inside_service() {
    if (current->inside_services && *current->inside_services) (*current->inside_services)();
}

// The core's services, with the records, faults and poison.
void alloc_value(value_descriptor *d) {
    run_inside_service();
    // The count is raised before the comparison, so the first request is 1 and a fault position of
    // 0 never matches. The fault leaves before the core allocates.
    if (++current->alloc_count == current->fail_alloc_at)
        core::leave_call(call_status::out_of_memory, "host", "out of memory");
    core::alloc_value(d);
    // An element the plug-in forgets to write shows up as 0xCD bytes, not as a plausible zero.
    std::memset(d->data, 0xCD, static_cast<std::size_t>(d->rows) * d->cols * element_size(d->type));
}

int print_text(const char *, const char *text) {
    run_inside_service();
    if (++current->print_count == current->fail_print_at)
        core::leave_call(call_status::host_failed, "host", "interrupted");
    current->printed->append(text);
    if (current->print_to_stdout) {
        std::fputs(text, stdout);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

std::string default_library_path() {
    if (const char *path = std::getenv("KESTRIX_LIBRARY"); path && *path) return path;
    return KESTRIX_DEFAULT_LIBRARY;
}

plugin::plugin(std::string path) : core_(std::move(path)) {}

std::string plugin::take_printed() {
    std::string text;
    text.swap(printed_);
    return text;
}

call_result plugin::call(const std::vector<value> &args, int result_count) {
    std::vector<value_descriptor> descriptors(args.size());
    std::vector<arg_slot> slots(args.size());
    for (std::size_t k = 0; k < args.size(); ++k) {
        value_descriptor &d = descriptors[k];
        std::memset(&d, 0x5A, sizeof d);  // host bytes the plug-in must leave alone
        d.rows = args[k].rows();
        d.cols = args[k].cols();
        d.type = args[k].type();
        d.data = const_cast<void *>(args[k].data());
        slots[k].descriptor = &d;
        std::memset(slots[k].poison, 0xA5, sizeof slots[k].poison);
    }
    std::vector<value_descriptor> results(static_cast<std::size_t>(result_count > 1 ? result_count : 1));

    core_.set_services({resolve_arg, alloc_value, core::free_value, print_service_ ? print_text : nullptr});
    // A nested call, made by the hook, gets no hook of its own; otherwise its services would run
    // the hook again without end.
    active_call state{current, &printed_, print_to_stdout_, fail_alloc_at_, fail_print_at_,
                      current ? nullptr : &inside_services_};
    current = &state;
    call_result outcome;
    outcome.status = core_.call(static_cast<int32_t>(args.size()), args.empty() ? nullptr : slots.data(),
                                result_count, results.data());
    current = state.outer;
    last_alloc_count_ = state.alloc_count;
    last_print_count_ = state.print_count;

    if (!outcome.ok()) {
        outcome.error_name = core_.error_name();
        outcome.error = core_.error();
    }
    outcome.results.reserve(results.size());
    for (value_descriptor &d : results) {
        // A failed call still gives one default value per descriptor, as does a result the plug-in
        // left at type 0.
        outcome.results.push_back(outcome.ok() && d.type ? value::take(d) : value());
        core_.release(d);
    }
    return outcome;
}

}  // namespace kestrix_host
