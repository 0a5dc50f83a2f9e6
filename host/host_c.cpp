// The C interface over the host core: unpacks the arguments into
// descriptors, calls through the core (so the raise is caught by the core's
// own setjmp), and marks in each result what the caller may do with it.
#include "host_c.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core.h"

namespace {

using kestrix_host::call_status;

// Results under 64 KiB lie here, read where they are; larger ones are handed over.
constexpr std::size_t arena_bytes = 256 << 10;

// The record ends in a one-element array, so its size is the fixed part up to results plus
// capacity descriptors. The sum is kept in 64 bits so that exchange_for can compare it with
// SIZE_MAX before it is narrowed to size_t.
uint64_t exchange_bytes(std::size_t capacity) {
    return offsetof(khost_exchange, results) + uint64_t{capacity} * sizeof(value_descriptor);
}

int32_t status_code(call_status s) {
    switch (s) {
        case call_status::returned: return KHOST_RETURNED;
        case call_status::raised: return KHOST_RAISED;
        case call_status::host_failed: return KHOST_HOST_FAILED;
        case call_status::out_of_memory: return KHOST_OUT_OF_MEMORY;
    }
    // Reached only by a value outside the enum; the switch has no default, so a compiler can point
    // out a status added later.
    return KHOST_HOST_FAILED;
}

// Reads one element through d.data, so d must hold at least one; mark calls it only for 1x1
// results that are not text.
double first_number(const value_descriptor &d) {
    switch (d.type) {
        case VT_INT: return *static_cast<const int32_t *>(d.data);
        case VT_FLOAT: return *static_cast<const float *>(d.data);
        case VT_DOUBLE: return *static_cast<const double *>(d.data);
    }
    return 0;
}

}  // namespace

// core is declared before exchange and so is built first, which new_exchange needs for the arena's
// address. From the constructor on, exchange is never null, and refuse relies on that.
struct khost {
    kestrix_host::core core;
    khost_exchange *exchange = nullptr;
    std::string message;
    std::string printed;
    std::vector<value_descriptor> args;

    explicit khost(const char *path) : core(path, arena_bytes) {
        exchange = new_exchange(1);
        if (!exchange) throw std::bad_alloc();
    }
    ~khost() { std::free(exchange); }

    khost_exchange *new_exchange(std::size_t capacity) {
        auto *x = static_cast<khost_exchange *>(std::calloc(1, static_cast<std::size_t>(exchange_bytes(capacity))));
        if (!x) return nullptr;
        x->arena = core.arena();
        x->arena_bytes = core.arena_bytes();
        x->capacity = capacity;
        return x;
    }

    // The exchange with room for capacity results; null when there is no memory.
    khost_exchange *exchange_for(std::size_t capacity) {
        if (capacity <= exchange->capacity) return exchange;
        // Where size_t is 32 bits, a larger size would be cut short by the cast in new_exchange
        // and give a record too small for its capacity.
        if (exchange_bytes(capacity) > SIZE_MAX) return nullptr;
        khost_exchange *larger = new_exchange(capacity);
        if (!larger) return nullptr;
        // The old record goes only once the new one exists, so after a failure refuse still has a
        // record to write in. The capacity never shrinks: after a call for 3 results, one for 2
        // uses the same record.
        std::free(exchange);
        return exchange = larger;
    }

    // The outcome of a call the host could not make.
    const khost_exchange *refuse(int32_t status, std::string text) {
        // The text is kept in the host because the exchange carries only a pointer to it.
        message = std::move(text);
        exchange->status = status;
        exchange->number_first = 0;
        exchange->result_count = 0;
        exchange->printed_length = 0;
        exchange->printed = "";
        exchange->message = message.c_str();
        return exchange;
    }

    // Descriptors of the packed arguments; false with the reason when one is
    // not a value the host has.
    bool unpack(const unsigned char *p, int32_t arg_count, std::string &reason) {
        args.resize(static_cast<std::size_t>(arg_count));
        for (int32_t k = 0; k < arg_count; ++k) {
            khost_packed_arg h;
            // Copied out instead of read through a cast pointer, so the block needs no particular
            // alignment here.
            std::memcpy(&h, p, sizeof h);
            p += sizeof h;
            std::size_t size = kestrix_host::element_size(h.type);
            value_descriptor &d = args[static_cast<std::size_t>(k)];
            d = value_descriptor{};
            d.rows = h.rows;
            d.cols = h.cols;
            d.type = h.type;
            // Computed before the sizes are checked: negative ones wrap around in unsigned
            // arithmetic, and the product counts only where well_formed holds.
            uint64_t bytes = static_cast<uint64_t>(h.rows) * static_cast<uint64_t>(h.cols) * size;
            bool well_formed = size && h.rows >= 0 && h.cols >= 0 && (h.outside == 0 || h.outside == 1);
            if (well_formed && h.outside) {
                uint64_t address;
                std::memcpy(&address, p, sizeof address);
                p += sizeof address;
                d.data = reinterpret_cast<void *>(static_cast<uintptr_t>(address));
                // A null address is accepted only for a value without elements, such as 0x3.
                well_formed = d.data || bytes == 0;
            } else if (well_formed) {
                // The descriptor points into the caller's block without a copy, so the block must
                // stay in place until the entry is done.
                d.data = const_cast<unsigned char *>(p);
                // Steps over the padding to the next multiple of 8: 5 characters take 8 bytes, 8
                // take 8, and none take 0.
                p += (bytes + 7) & ~static_cast<uint64_t>(7);
            }
            // Stops at the first bad argument, since where the next one starts depends on this
            // one's size.
            if (!well_formed) {
                reason = "argument " + std::to_string(k) + " is not a well-formed value";
                return false;
            }
        }
        return true;
    }

    // What the caller reads of each created result: a 1x1 number as a double,
    // and whether its block is now the caller's.
    void mark(value_descriptor &d) const {
        int32_t handed_over = 0;
        if (d.type) {
            // Data outside the arena is a block the caller must release; a result with null data
            // leaves nothing to release and stays 0.
            handed_over = d.data && !core.in_arena(d.data) ? 1 : 0;
            if (d.rows == 1 && d.cols == 1 && d.type != VT_CHAR) {
                double number = first_number(d);
                std::memcpy(d.host_reserved_a, &number, sizeof number);
            }
        }
        // Written for results that were not created too, so the flag can be read without looking
        // at the type.
        std::memcpy(d.host_reserved_b, &handed_over, sizeof handed_over);
    }
};

// Exceptions end here, as a C caller cannot catch them: a failed load or lack of memory becomes
// null and a message, cut to error_size with its terminator.
extern "C" khost *khost_open(const char *path, char *error, size_t error_size) {
    try {
        if (!path) throw std::invalid_argument("no plug-in path given");
        return new khost(path);
    } catch (const std::exception &e) {
        if (error && error_size) std::snprintf(error, error_size, "%s", e.what());
        return nullptr;
    }
}

extern "C" void khost_close(khost *host) { delete host; }

extern "C" const khost_exchange *khost_call(const void *call) {
    khost_call_header header;
    std::memcpy(&header, call, sizeof header);
    khost *host = reinterpret_cast<khost *>(static_cast<uintptr_t>(header.host));
    const unsigned char *args = static_cast<const unsigned char *>(call) + sizeof header;
    int32_t arg_count = header.arg_count, result_count = header.result_count;
    // A request for 0 results still gets one descriptor, so results[0] can be read below in every
    // case.
    std::size_t count = static_cast<std::size_t>(result_count > 1 ? result_count : 1);
    // Fetched before anything is written, because growing replaces the record; from here on x is
    // the host's current exchange.
    khost_exchange *x = host->exchange_for(count);
    if (!x)
        return host->refuse(KHOST_OUT_OF_MEMORY,
                            "out of memory: " + std::to_string(count) + " results need " +
                                std::to_string(exchange_bytes(count)) + " bytes");
    std::string reason;
    // Growing the descriptor vector or building the reason may run out of memory, which must come
    // back as a status and not as an exception.
    try {
        if (!host->unpack(args, arg_count, reason))
            return host->refuse(KHOST_HOST_FAILED, reason);
    } catch (const std::bad_alloc &) {
        return host->refuse(KHOST_OUT_OF_MEMORY, "out of memory: the arguments of a call");
    }

    // Clears the descriptors of this call only, not the whole capacity. Blocks handed over earlier
    // are not released here; they belong to the caller.
    std::memset(x->results, 0, count * sizeof(value_descriptor));
    call_status status = host->core.call(arg_count, arg_count ? host->args.data() : nullptr,
                                         result_count, x->results);
    // Taken whether the call succeeded or not, so text printed before a raise reaches the caller
    // and does not turn up in the next call.
    host->printed = host->core.take_printed();
    x->status = status_code(status);
    x->printed = host->printed.c_str();
    x->printed_length = host->printed.size();
    if (status == call_status::returned) {
        x->result_count = static_cast<int32_t>(count);
        x->message = "";
        for (std::size_t k = 0; k < count; ++k) host->mark(x->results[k]);
        const value_descriptor &first = x->results[0];
        // A 1x1 number in a block of its own does not count: the caller has to go to its
        // descriptor to release it.
        x->number_first = first.type && first.type != VT_CHAR && first.rows == 1 && first.cols == 1 &&
                          host->core.in_arena(first.data);
        // mark has put the number in host_reserved_a, so the loop above must come first.
        if (x->number_first) std::memcpy(&x->number, first.host_reserved_a, sizeof x->number);
    } else {
        x->number_first = 0;
        x->result_count = 0;
        host->message = host->core.error();
        x->message = host->message.c_str();
        // Results created before the failure are released here, since a result_count of 0 hides
        // them from the caller.
        for (std::size_t k = 0; k < count; ++k) host->core.release(x->results[k]);
    }
    return x;
}

// Takes no khost, so a block can be released without knowing which host handed it over.
extern "C" void khost_free(void *data) { kestrix_host::release_block(data); }

extern "C" void khost_print_as_written(khost *host, print_text_service print) {
    // The service is set before the command goes out, so lines already find the right receiver.
    // With null, the text goes back to collect_printed, from where khost_call takes it.
    host->core.set_print_service(print ? print : kestrix_host::core::collect_printed);
    host->core.print_as_written(print != nullptr);
}
