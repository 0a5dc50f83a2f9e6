// The host's byte layout. The reference host lays its records out through
// value_descriptor, so it cannot see a struct that disagrees with the host;
// these calls build every record byte by byte at the host's offsets instead.
#include <cstddef>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Pins the struct itself to the byte offsets the raw tests use. With either pointer size the data
// pointer ends where type begins: 20 + 4 = 24 on 32-bit, 16 + 8 = 24 on 64-bit.
TEST(host_layout, value_descriptor_is_the_hosts_32_byte_record) {
    EXPECT_EQ(sizeof(value_descriptor), 32u);
    EXPECT_EQ(offsetof(value_descriptor, rows), 0u);
    EXPECT_EQ(offsetof(value_descriptor, cols), 4u);
    if (sizeof(void *) == 4)
        EXPECT_EQ(offsetof(value_descriptor, data), 20u);  // the host's own layout
    else
        EXPECT_EQ(offsetof(value_descriptor, data), 16u);
    EXPECT_EQ(offsetof(value_descriptor, type), 24u);
}

// These offsets are written out rather than taken from value_descriptor, so a wrong struct cannot
// shift the tests along with it.
constexpr std::size_t record_size = 32;
constexpr std::size_t rows_at = 0, cols_at = 4, type_at = 24;
constexpr std::size_t data_at = sizeof(void *) == 4 ? 20 : 16;
constexpr unsigned char host_byte = 0xA5;  // what the host keeps in the other bytes

struct record {
    // The entry reads these bytes as a value_descriptor, whose 8-byte pointer on 64-bit needs this
    // alignment; at 32 bytes each, neighbours in a vector keep it.
    alignas(8) unsigned char bytes[record_size];
};

template <class T>
void put(record &r, std::size_t at, T v) {
    // The type of v decides how many bytes are written, so callers pass exactly int32_t or a
    // pointer.
    std::memcpy(r.bytes + at, &v, sizeof v);
}
template <class T>
T get(const record &r, std::size_t at) {
    T v;
    std::memcpy(&v, r.bytes + at, sizeof v);
    return v;
}

// On 64-bit this leaves bytes 8 to 15 and 28 to 31 to the host, on 32-bit 8 to 19 and 28 to 31.
bool is_field_byte(std::size_t i) {
    return i < cols_at + 4 || (i >= data_at && i < data_at + sizeof(void *)) ||
           (i >= type_at && i < type_at + 4);
}

record host_record(int32_t rows, int32_t cols, int32_t type, const void *data) {
    record r;
    // The fill comes first, so that the pattern survives only between the fields.
    std::memset(r.bytes, host_byte, record_size);
    put(r, rows_at, rows);
    put(r, cols_at, cols);
    put(r, type_at, type);
    put(r, data_at, data);
    return r;
}

record &as_record(value_descriptor *d) { return *reinterpret_cast<record *>(d); }

// The services over raw records; an argument slot is its record itself.
value_descriptor *resolve(void *slot) { return static_cast<value_descriptor *>(slot); }

// Rows, columns and type must be in the record before this runs, since the size is computed from
// them.
void alloc(value_descriptor *d) {
    record &r = as_record(d);
    std::size_t bytes = static_cast<std::size_t>(get<int32_t>(r, rows_at)) * get<int32_t>(r, cols_at) *
                        kestrix_host::element_size(get<int32_t>(r, type_at));
    // An empty value still asks for one byte, because malloc(0) may return null.
    put(r, data_at, std::malloc(bytes ? bytes : 1));
}

void release(value_descriptor *d) {
    record &r = as_record(d);
    std::free(get<void *>(r, data_at));
    // The null makes a second release harmless, as free ignores it.
    put(r, data_at, static_cast<void *>(nullptr));
}

// Valid only while call() is running, which sets it just before entering the plug-in.
std::jmp_buf leave;
std::string raised;

[[noreturn]] void raise(const char *name, const char *message) {
    // The text is copied before the jump, and the temporaries are gone by then; longjmp would skip
    // their destructors.
    raised = std::string(name) + ": " + message;
    std::longjmp(leave, 1);
}

using entry_function = void (*)(int32_t, int32_t, value_descriptor *, void *, resolve_arg_service,
                                alloc_value_service, free_value_service, raise_error_service,
                                print_text_service);

class raw_layout : public plugin_test {
protected:
    // These records borrow their data: the test's arrays must outlive the call, and nothing here
    // frees them. They stay for the next call until the test clears them.
    std::vector<record> args;
    std::vector<record> results;

    void arg(int32_t rows, int32_t cols, int32_t type, const void *data) {
        args.push_back(host_record(rows, cols, type, data));
    }

    // Calls the entry with the records in args; false when it raised.
    bool call(int32_t result_count) {
        // Must precede the assign, which overwrites the only pointers to the earlier results.
        release_results();
        // There is one record even when no result is requested, since the plug-in may still fill
        // the first.
        results.assign(static_cast<std::size_t>(result_count > 1 ? result_count : 1),
                       host_record(0, 0, 0, nullptr));
        auto entry = reinterpret_cast<entry_function>(host.symbol("kestrix"));
        raised.clear();
        // Returns 0 at first; raise() comes back here with 1. The results are a member, so
        // whatever was allocated before the error can still be released.
        if (setjmp(leave) != 0) return false;
        entry(static_cast<int32_t>(args.size()), result_count,
              reinterpret_cast<value_descriptor *>(results.data()), args.data(), resolve, alloc,
              release, raise, nullptr);
        return true;
    }

    // Every record still holds the host's bytes outside its four fields.
    void expect_host_bytes_untouched() {
        for (const std::vector<record> *records : {&args, &results})
            for (const record &r : *records)
                for (std::size_t i = 0; i < record_size; ++i)
                    if (!is_field_byte(i)) {
                        EXPECT_EQ(r.bytes[i], host_byte) << "byte " << i;
                    }
    }

    void release_results() {
        for (record &r : results) release(reinterpret_cast<value_descriptor *>(&r));
    }
    void TearDown() override { release_results(); }
};

TEST_F(raw_layout, arguments_are_read_and_results_written_at_the_hosts_offsets) {
    // There is no terminating null: the plug-in has to take the length, 7, from the column count.
    const char name[] = {'m', 'a', 'k', 'e', '_', 'l', 'p'};
    const int32_t rows = 2;
    const float cols = 3.5f;
    arg(1, sizeof name, VT_CHAR, name);
    arg(1, 1, VT_INT, &rows);
    arg(1, 1, VT_FLOAT, &cols);
    ASSERT_TRUE(call(1)) << raised;
    // The same arguments make a second model, so the expected handle is 1 and not a zero that
    // might be mere chance.
    ASSERT_TRUE(call(1)) << raised;
    expect_host_bytes_untouched();
    EXPECT_EQ(get<int32_t>(results[0], rows_at), 1);
    EXPECT_EQ(get<int32_t>(results[0], cols_at), 1);
    EXPECT_EQ(get<int32_t>(results[0], type_at), VT_DOUBLE);
    EXPECT_EQ(*get<double *>(results[0], data_at), 1.0);  // the second model's handle

    const char list[] = {'p', 'r', 'i', 'n', 't', '_', 'h', 'a', 'n', 'd', 'l', 'e'};
    args.clear();
    arg(1, sizeof list, VT_CHAR, list);
    // Zero results are requested, yet the first record receives the 2 by 1 list of handles 0 and
    // 1.
    ASSERT_TRUE(call(0)) << raised;
    expect_host_bytes_untouched();
    EXPECT_EQ(get<int32_t>(results[0], rows_at), 2);
    EXPECT_EQ(get<int32_t>(results[0], cols_at), 1);
    const double *handles = get<double *>(results[0], data_at);
    EXPECT_EQ(std::vector<double>(handles, handles + 2), (std::vector<double>{0, 1}));
}

TEST_F(raw_layout, text_results_and_errors_cross_the_raw_interface) {
    const char version[] = {'l', 'p', '_', 's', 'o', 'l', 'v', 'e', '_',
                            'v', 'e', 'r', 's', 'i', 'o', 'n'};
    arg(1, sizeof version, VT_CHAR, version);
    ASSERT_TRUE(call(1)) << raised;
    expect_host_bytes_untouched();
    EXPECT_EQ(get<int32_t>(results[0], rows_at), 1);
    EXPECT_EQ(get<int32_t>(results[0], cols_at), 7);
    EXPECT_EQ(get<int32_t>(results[0], type_at), VT_CHAR);
    EXPECT_EQ(std::string(get<char *>(results[0], data_at), 7), "5.5.2.5");

    const char remove[] = {'d', 'e', 'l', 'e', 't', 'e', '_', 'l', 'p'};
    // This test makes no model, so handle 0 is refused.
    const double handle = 0;
    args.clear();
    arg(1, sizeof remove, VT_CHAR, remove);
    arg(1, 1, VT_DOUBLE, &handle);
    EXPECT_FALSE(call(1));
    EXPECT_EQ(raised, "kestrix: delete_lp: Invalid lp handle.");
    // The host's bytes must survive a call left through the jump, too.
    expect_host_bytes_untouched();
}

}  // namespace
