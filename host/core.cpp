/*
 * Loads the plug-in library, runs its kestrix entry and supplies the services the entry calls back
 * for arguments, result memory, errors and printing. A call made with values lends them out as
 * descriptors, enters through invoke and turns the result descriptors into values that own their
 * memory. The services are static and find their host through current, the innermost running call;
 * an error leaves the entry by longjmp to that call. A header before each data block tells whether
 * it came from the core's arena, the system allocator or the process-wide store of large blocks,
 * and so how it is released.
 */
#include "core.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>

#include "library.h"

namespace kestrix_host {

// An unknown type has size 0, which alloc_value takes as the sign to refuse the request.
std::size_t element_size(int type) {
    switch (type) {
        case VT_CHAR: return 1;
        case VT_INT: return 4;
        case VT_FLOAT: return 4;
        case VT_DOUBLE: return 8;
    }
    return 0;
}

// ---- blocks

namespace {

// Every block starts with this header; the data follows it, 16-byte aligned.
enum class block_kind : uint32_t { heap = 0x6B78a001, kept = 0x6B78a002, arena = 0x6B78a003 };
// The alignment pads the header to 16 bytes, so data placed directly after it keeps the alignment
// of the header.
struct alignas(16) block_header {
    std::size_t capacity;  // bytes of data
    block_kind kind;
};
static_assert(sizeof(block_header) == 16, "block data stays 16-byte aligned");

// Valid only for data from acquire_block or allocate_from_arena; for any other pointer it would
// read memory that is no header.
block_header *header_of(void *data) { return static_cast<block_header *>(data) - 1; }

// Below this a block comes from the system allocator and goes back to it,
// which reuses such sizes by itself; from it on, released blocks are kept.
constexpr std::size_t kept_from = 64 * 1024;
constexpr int kept_limit = 4;

// The kept blocks: released ones waiting to serve a result of their size.
struct block_store {
    // Guards the fields below, as one store serves every core in the process.
    std::mutex lock;
    // The first count entries are in use, in no particular order.
    block_header *kept[kept_limit] = {};
    int count = 0;
};

// Never destroyed: blocks may be released by values that outlive everything else.
block_store &store() {
    static block_store *the_store = new block_store;
    return *the_store;
}

block_header *new_block(std::size_t bytes, block_kind kind) {
    // Without this test the sum below could wrap round to a tiny allocation.
    if (bytes > SIZE_MAX - sizeof(block_header)) return nullptr;
    void *memory = std::malloc(sizeof(block_header) + bytes);
    if (!memory) return nullptr;
    block_header *h = static_cast<block_header *>(memory);
    h->capacity = bytes;
    h->kind = kind;
    return h;
}

// A kept block that holds bytes without wasting more than half of itself.
block_header *take_kept(std::size_t bytes) {
    block_store &s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    int best = -1;
    for (int i = 0; i < s.count; ++i) {
        std::size_t capacity = s.kept[i]->capacity;
        // Of the blocks that qualify, the smallest wins. A request for 100000 bytes accepts a
        // capacity of 200000, since half of it is not above the request, but not one of 300000.
        if (capacity >= bytes && capacity / 2 <= bytes &&
            (best < 0 || capacity < s.kept[best]->capacity))
            best = i;
    }
    if (best < 0) return nullptr;
    block_header *h = s.kept[best];
    // The last entry fills the gap, which keeps the used entries packed at the front.
    s.kept[best] = s.kept[--s.count];
    return h;
}

// Keeps h unless the store is full of larger blocks; frees what it drops.
void keep(block_header *h) {
    block_store &s = store();
    // Starts as h itself, so h is what gets freed when the store is full and none of its blocks is
    // smaller.
    block_header *dropped = h;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.count < kept_limit) {
            s.kept[s.count++] = h;
            dropped = nullptr;
        } else {
            int smallest = 0;
            for (int i = 1; i < s.count; ++i)
                if (s.kept[i]->capacity < s.kept[smallest]->capacity) smallest = i;
            // A block of equal size does not displace a kept one.
            if (s.kept[smallest]->capacity < h->capacity) {
                dropped = s.kept[smallest];
                s.kept[smallest] = h;
            }
        }
    }
    // Freed after the lock is released, to hold it briefly; freeing null when h found a place does
    // nothing.
    std::free(dropped);
}

}  // namespace

// Answers a pointer to uninitialized data, just past the header, or null when memory runs out. A
// reused block keeps its own capacity, which may exceed the bytes asked for.
void *acquire_block(std::size_t bytes) {
    block_header *h = nullptr;
    if (bytes >= kept_from) {
        h = take_kept(bytes);
        if (!h) h = new_block(bytes, block_kind::kept);
    } else {
        h = new_block(bytes, block_kind::heap);
    }
    return h ? h + 1 : nullptr;
}

// Arena blocks are left alone here: their memory belongs to the core and is reclaimed when the
// arena starts over. Null is accepted.
void release_block(void *data) {
    if (!data) return;
    block_header *h = header_of(data);
    if (h->kind == block_kind::kept)
        keep(h);
    else if (h->kind == block_kind::heap)
        std::free(h);
}

// Frees just the idle blocks; those still held by values are not in the store and come back to it
// later.
void trim_blocks() {
    block_store &s = store();
    std::lock_guard<std::mutex> guard(s.lock);
    for (int i = 0; i < s.count; ++i) std::free(s.kept[i]);
    s.count = 0;
}

// ---- values

value::value(int rows, int cols, int type, const void *data) : rows_(rows), cols_(cols), type_(type) {
    // The data is copied, so the caller's buffer may go afterwards. Without data or with zero
    // bytes the value keeps its dimensions and type but has no storage.
    std::size_t bytes = this->bytes();
    if (!data || bytes == 0) return;
    void *copy = acquire_block(bytes);
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, data, bytes);
    // The deleter hands the block to release_block, so a large one returns to the kept store once
    // its last owner is gone.
    storage_ = std::shared_ptr<const void>(copy, release_block);
}

value::value(double number) : value(1, 1, VT_DOUBLE, &number) {}
value::value(int number) : value(static_cast<double>(number)) {}
value::value(const char *text) : value(std::string(text)) {}
// Text is one row of characters, without a terminating zero.
value::value(const std::string &text) : value(1, static_cast<int>(text.size()), VT_CHAR, text.data()) {}
value::value(std::vector<double> row) : value(1, static_cast<int>(row.size()), VT_DOUBLE, row.data()) {}

value value::reals(int rows, int cols, std::vector<double> column_major) {
    // The constructor reads rows x cols elements, so a shorter vector would be read past its end.
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("reals: element count is not rows x cols");
    return value(rows, cols, VT_DOUBLE, column_major.data());
}

value value::column(std::vector<double> elements) {
    return value(static_cast<int>(elements.size()), 1, VT_DOUBLE, elements.data());
}

value value::int32s(int rows, int cols, std::vector<int32_t> column_major) {
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("int32s: element count is not rows x cols");
    return value(rows, cols, VT_INT, column_major.data());
}

value value::floats(int rows, int cols, std::vector<float> column_major) {
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("floats: element count is not rows x cols");
    return value(rows, cols, VT_FLOAT, column_major.data());
}

value value::chars(int rows, int cols, std::string column_major) {
    if (column_major.size() != static_cast<std::size_t>(rows) * cols)
        throw std::invalid_argument("chars: character count is not rows x cols");
    return value(rows, cols, VT_CHAR, column_major.data());
}

value value::char_rows(const std::vector<std::string> &rows) {
    int count = static_cast<int>(rows.size());
    // The first row sets the width that all others must match; callers pad shorter names with
    // blanks.
    int width = count ? static_cast<int>(rows[0].size()) : 0;
    std::string data(static_cast<std::size_t>(count) * width, ' ');
    for (int i = 0; i < count; ++i) {
        if (static_cast<int>(rows[i].size()) != width)
            throw std::invalid_argument("char_rows: rows differ in width");
        // Characters are laid out column by column: the rows "ab" and "cd" become "acbd".
        for (int j = 0; j < width; ++j) data[i + static_cast<std::size_t>(j) * count] = rows[i][j];
    }
    return value(count, width, VT_CHAR, data.data());
}

value value::empty(int rows, int cols, int type) {
    std::vector<unsigned char> zeros(static_cast<std::size_t>(rows) * cols * element_size(type));
    return value(rows, cols, type, zeros.data());
}

value value::of_descriptor(const value_descriptor &d) { return value(d.rows, d.cols, d.type, d.data); }

// Moves a result out of its descriptor. Heap and kept blocks change owner without a copy, while
// arena data is copied, because a later call reuses that memory.
value value::take(value_descriptor &d) {
    value v;
    if (d.data && header_of(d.data)->kind == block_kind::arena) {
        v = of_descriptor(d);
    } else {
        v.rows_ = d.rows;
        v.cols_ = d.cols;
        v.type_ = d.type;
        if (d.data) v.storage_ = std::shared_ptr<const void>(d.data, release_block);
    }
    // The cleared descriptor no longer refers to the block, so releasing it afterwards cannot free
    // the data a second time.
    d.data = nullptr;
    d.rows = d.cols = 0;
    d.type = 0;
    return v;
}

// Takes a position from 0 in column-major order. Numeric types are widened to double; text ends in
// the logic_error below.
double value::at(std::size_t i) const {
    if (i >= size()) throw std::out_of_range("value element");
    const unsigned char *p = static_cast<const unsigned char *>(data()) + i * element_size(type_);
    switch (type_) {
        case VT_INT: { int32_t v; std::memcpy(&v, p, 4); return v; }
        case VT_FLOAT: { float v; std::memcpy(&v, p, 4); return v; }
        case VT_DOUBLE: { double v; std::memcpy(&v, p, 8); return v; }
    }
    throw std::logic_error("value is not numeric");
}

std::vector<double> value::reals() const {
    std::vector<double> all;
    all.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) all.push_back(at(i));
    return all;
}

std::string value::text() const {
    if (type_ != VT_CHAR) throw std::logic_error("value is not text");
    const char *characters = static_cast<const char *>(data());
    return characters ? std::string(characters, size()) : std::string();
}

std::vector<std::string> value::text_rows() const {
    std::string all = text();
    std::vector<std::string> rows(static_cast<std::size_t>(rows_), std::string(cols_, ' '));
    // Undoes the layout of char_rows: "acbd" as 2 x 2 gives back "ab" and "cd".
    for (int i = 0; i < rows_; ++i)
        for (int j = 0; j < cols_; ++j) rows[i][j] = all[i + static_cast<std::size_t>(j) * rows_];
    return rows;
}

value_descriptor value::descriptor() const {
    value_descriptor d{};
    d.rows = rows_;
    d.cols = cols_;
    d.type = type_;
    // The descriptor borrows the data, so this value must outlive every use of it. The cast is
    // there because the descriptor's pointer is not const.
    d.data = const_cast<void *>(data());
    return d;
}

int call_result::created() const {
    int n = 0;
    for (const value &v : results)
        if (v.created()) ++n;
    return n;
}

// ---- the call

namespace {

// Where the services leave the call to, and who made it.
struct active_call {
    std::jmp_buf leave;
    core *host;
    // The call that was running when this one began, or null for the outermost; it links nested
    // calls into a stack.
    active_call *outer;
    call_status status;
};
// One pointer for the whole process, not one per thread, so calls must not run on several threads
// at once.
active_call *current = nullptr;

using entry_function = decltype(&kestrix);

[[noreturn]] void raise_error(const char *name, const char *message) {
    core::leave_call(call_status::raised, name, message);
}

}  // namespace

core &core::active() {
    if (!current) throw std::logic_error("no call is running");
    return *current->host;
}

// Both texts are stored in the host before the jump, because they may live in frames that the jump
// discards, as the buffer in refuse_value does.
void core::leave_call(call_status status, const char *name, const char *message) {
    core &host = *current->host;
    host.error_name_ = name;
    host.error_ = message;
    current->status = status;
    std::longjmp(current->leave, 1);
}

namespace {

// The host's call site: true when the entry returned. Holds nothing that
// longjmp could skip.
bool invoke(active_call &state, entry_function entry, int32_t arg_count, void *args,
            int32_t result_count, value_descriptor *results, const host_services &s) {
    // setjmp first answers 0 and the entry runs; a longjmp from a service arrives here with 1. The
    // jump needs this frame to be still active, which holds as the entry is called from within it.
    if (setjmp(state.leave) != 0) return false;
    entry(arg_count, result_count, results, args, s.resolve_arg, s.alloc_value, s.free_value,
          raise_error, s.print_text);
    return true;
}

}  // namespace

core::core(std::string path, std::size_t arena_bytes)
    : path_(std::move(path)), services_(own_services()), arena_bytes_(arena_bytes) {
    // With a size of 0 there is no arena, and small results come from acquire_block instead.
    if (arena_bytes_) {
        arena_.reset(new unsigned char[arena_bytes_]);
    }
    load();
}

core::~core() {
    unload();
    // The store is shared, so this also frees idle blocks that came from other cores; that costs
    // them only a new allocation.
    trim_blocks();
}

void core::load() {
    // A second load without an unload in between does nothing.
    if (library_) return;
    std::string reason;
    library_ = open_library(path_, reason);
    if (!library_) throw std::runtime_error("cannot load the plug-in: " + reason);
    entry_ = library_symbol(library_, "kestrix");
    if (!entry_) {
        // Leaves the core in its unloaded state, so a later load starts afresh.
        close_library(library_);
        library_ = nullptr;
        throw std::runtime_error(path_ + " has no entry named kestrix");
    }
    // The plug-in is told again after each load, since the setting was made by a call into the
    // library.
    if (print_as_written_) print_as_written(true);
}

// The switch is a call of the plug-in's own, made with the core's services
// whatever services the host's calls use.
void core::print_as_written(bool on) {
    print_as_written_ = on;
    // While nothing is loaded the wish is only recorded, and load carries it out.
    if (!entry_) return;
    host_services kept = services_;
    services_ = own_services();
    call({value(std::string("print_as_written")), value(on ? 1.0 : 0.0)}, 0);
    services_ = kept;
}

void core::unload() {
    if (!library_) return;
    close_library(library_);
    library_ = nullptr;
    entry_ = nullptr;
}

void *core::symbol(const char *name) const { return library_ ? library_symbol(library_, name) : nullptr; }

host_services core::own_services() {
    return host_services{resolve_arg, alloc_value, free_value, collect_printed};
}

// The swap leaves the collected text empty for the next calls.
std::string core::take_printed() {
    std::string text;
    text.swap(printed_);
    return text;
}

call_status core::call(int32_t arg_count, void *args, int32_t result_count, value_descriptor *results) {
    if (!entry_) throw std::logic_error("the plug-in is not loaded");
    // Only an outermost call resets the arena; a nested one must not overwrite small results the
    // outer call has already made. Arena data is therefore valid until the next outermost call on
    // this core.
    if (!current) arena_used_ = 0;  // the last call's small results are gone
    active_call state;
    state.host = this;
    state.outer = current;
    state.status = call_status::returned;
    current = &state;
    bool returned = invoke(state, reinterpret_cast<entry_function>(entry_), arg_count, args,
                           result_count, results, services_);
    // Reached after a normal return and after a jump alike, so the outer call is current again
    // either way.
    current = state.outer;
    // After a failure the error texts stay as leave_call set them.
    if (returned) {
        error_name_.clear();
        error_.clear();
    }
    return returned ? call_status::returned : state.status;
}

void core::release(value_descriptor &result) const {
    // Goes through the services in use, so that a result is freed by the counterpart of what
    // allocated it. An untouched descriptor, with neither data nor type, is skipped.
    if (result.data || result.type) services_.free_value(&result);
}

call_result core::call(const std::vector<value> &args, int result_count) {
    // Moving the spare vectors out reuses their capacity from call to call; a nested call finds
    // them empty and grows its own.
    std::vector<value_descriptor> arg_descriptors = std::move(spare_args_);
    std::vector<value_descriptor> results = std::move(spare_results_);
    arg_descriptors.resize(args.size());
    for (std::size_t k = 0; k < args.size(); ++k) arg_descriptors[k] = args[k].descriptor();
    // There is a descriptor for result 0 even when no result is asked for, while the entry still
    // receives the original count.
    results.assign(static_cast<std::size_t>(result_count > 1 ? result_count : 1), value_descriptor{});

    call_result outcome;
    outcome.status = call(static_cast<int32_t>(args.size()), args.empty() ? nullptr : arg_descriptors.data(),
                          result_count, results.data());
    if (!outcome.ok()) {
        outcome.error_name = error_name_;
        outcome.error = error_;
    }
    outcome.results.reserve(results.size());
    for (value_descriptor &d : results) {
        // Type 0 marks a result the entry did not set, which becomes a default value.
        if (outcome.ok())
            outcome.results.push_back(d.type ? value::take(d) : value());
        else
            outcome.results.emplace_back();
        // Does nothing for a result already taken; after a failure it gives back whatever the
        // entry had allocated before leaving.
        release(d);
    }
    spare_args_ = std::move(arg_descriptors);
    spare_results_ = std::move(results);
    return outcome;
}

bool core::in_arena(const void *data) const {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    return arena_ && p >= arena_.get() && p < arena_.get() + arena_bytes_;
}

void *core::allocate_from_arena(std::size_t bytes) {
    // Rounds up to a multiple of 16. With 50 bytes used, start is 64 and the data begins at 80; a
    // request of 40 bytes then leaves 120 used.
    std::size_t start = (arena_used_ + 15) & ~static_cast<std::size_t>(15);
    // Subtracting bytes from the arena size, after checking that it fits, avoids a sum that could
    // wrap. Null sends the caller to acquire_block.
    if (!arena_ || bytes > arena_bytes_ || start + sizeof(block_header) > arena_bytes_ - bytes)
        return nullptr;
    block_header *h = reinterpret_cast<block_header *>(arena_.get() + start);
    h->capacity = bytes;
    h->kind = block_kind::arena;
    arena_used_ = start + sizeof(block_header) + bytes;
    return h + 1;
}

// ---- the services

value_descriptor *core::resolve_arg(void *slot) { return static_cast<value_descriptor *>(slot); }

void core::alloc_value(value_descriptor *d) {
    std::size_t size = element_size(d->type);
    uint64_t elements = static_cast<uint64_t>(d->rows) * static_cast<uint64_t>(d->cols);
    // Dividing the limit avoids overflow in elements * size, and the 64 bytes held back leave room
    // for the block header. refuse_value does not return, so the code below sees valid dimensions
    // only.
    if (d->rows < 0 || d->cols < 0 || size == 0 || elements > (SIZE_MAX - 64) / size) refuse_value(*d);
    std::size_t bytes = static_cast<std::size_t>(elements) * size;
    // Small results try the arena of the running call's host first and fall back to a block when
    // it is full. The data is not zeroed, and even an empty result gets a pointer.
    void *data = bytes < kept_from ? active().allocate_from_arena(bytes) : nullptr;
    if (!data) data = acquire_block(bytes);
    if (!data) refuse_value(*d);
    d->data = data;
}

void core::refuse_value(const value_descriptor &d) {
    char reason[160];
    std::size_t size = element_size(d.type);
    // Repeats the tests of alloc_value to tell an impossible request from one that is too large.
    if (d.rows < 0 || d.cols < 0 || size == 0) {
        std::snprintf(reason, sizeof reason, "alloc_value: no value is %d x %d of type %d",
                      static_cast<int>(d.rows), static_cast<int>(d.cols), static_cast<int>(d.type));
        leave_call(call_status::host_failed, "host", reason);
    }
    std::snprintf(reason, sizeof reason, "out of memory: a %d x %d result needs %.0f bytes",
                  static_cast<int>(d.rows), static_cast<int>(d.cols),
                  static_cast<double>(d.rows) * static_cast<double>(d.cols) * static_cast<double>(size));
    leave_call(call_status::out_of_memory, "host", reason);
}

void core::free_value(value_descriptor *d) {
    // For arena data this frees nothing, yet the descriptor is cleared all the same and reads as
    // unset.
    release_block(d->data);
    d->data = nullptr;
    d->rows = d->cols = 0;
    d->type = 0;
}

int core::collect_printed(const char *, const char *text) {
    // Text goes to the host of the innermost call and waits there for take_printed; the first
    // argument is ignored.
    active().printed_.append(text);
    return 0;
}

}  // namespace kestrix_host
