// The host core's C interface: packed arguments in, the exchange out. Small
// results lie in the arena until the next call, large ones are handed over
// and outlive the host; failures release what the call made.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "command_reference.h"
#include "host_c.h"
#include "reference_host.h"

namespace {

// Arguments packed as the C interface takes them.
class packed {
public:
    // The text travels without a terminator: its length is the column count, so make_lp is 1 x 7.
    packed &text(const std::string &s) {
        return inline_value(VT_CHAR, 1, static_cast<int32_t>(s.size()), s.data(), s.size());
    }
    packed &number(double x) { return inline_value(VT_DOUBLE, 1, 1, &x, sizeof x); }
    // Only the address is packed, so the elements must stay alive until the call returns. Flag 1
    // marks an address and 0 inline elements; other flags are there to test refusal.
    packed &outside(int32_t type, int32_t rows, int32_t cols, const void *data, int32_t flag = 1) {
        header(type, rows, cols, flag);
        uint64_t address = reinterpret_cast<uintptr_t>(data);
        append(&address, sizeof address);
        return *this;
    }
    // The call of these arguments on host.
    std::vector<unsigned char> call(khost *host, int32_t result_count) const {
        // The arguments are copied behind the header, so one packed object can be called
        // repeatedly.
        khost_call_header h{reinterpret_cast<uintptr_t>(host), count_, result_count};
        std::vector<unsigned char> block(sizeof h);
        std::memcpy(block.data(), &h, sizeof h);
        block.insert(block.end(), bytes_.begin(), bytes_.end());
        return block;
    }

private:
    packed &inline_value(int32_t type, int32_t rows, int32_t cols, const void *data, std::size_t n) {
        header(type, rows, cols, 0);
        append(data, n);
        // Zero bytes fill up to the next multiple of 8, where the next argument's header starts:
        // 23 bytes become (23 + 7) / 8 * 8 = 24.
        bytes_.resize((bytes_.size() + 7) / 8 * 8, 0);
        return *this;
    }
    void header(int32_t type, int32_t rows, int32_t cols, int32_t flag) {
        khost_packed_arg h{type, rows, cols, flag};
        append(&h, sizeof h);
        // Both ways of packing pass through here, so the count always matches the headers written.
        ++count_;
    }
    void append(const void *p, std::size_t n) {
        const unsigned char *c = static_cast<const unsigned char *>(p);
        bytes_.insert(bytes_.end(), c, c + n);
    }
    std::vector<unsigned char> bytes_;
    int32_t count_ = 0;
};

// For a 1x1 double the host also leaves the number in these bytes, sparing the caller a read
// through data. They are copied out because a byte array may not be read as a double directly.
double number_in_host_bytes(const value_descriptor &d) {
    double x;
    std::memcpy(&x, d.host_reserved_a, sizeof x);
    return x;
}

// 1 when the caller owns the block and must give it to khost_free, 0 when it lies in the arena.
int32_t handed_over(const value_descriptor &d) {
    int32_t flag;
    std::memcpy(&flag, d.host_reserved_b, sizeof flag);
    return flag;
}

bool in_arena(const khost_exchange *x, const void *data) {
    const unsigned char *p = static_cast<const unsigned char *>(data);
    return p >= x->arena && p < x->arena + x->arena_bytes;
}

class host_c : public ::testing::Test {
protected:
    // Must stay declared before host: members are initialized in order, and khost_open writes its
    // reason here.
    char reason[256] = "";
    khost *host = khost_open(kestrix_host::default_library_path().c_str(), reason, sizeof reason);
    // The host may be null here, after a failed open or when a test has closed it itself.
    ~host_c() override { khost_close(host); }

    const khost_exchange *call(const packed &args, int32_t result_count) {
        // The packed block is a temporary that lives just until khost_call returns. Read the
        // exchange before the next call, which reuses the arena.
        return khost_call(args.call(host, result_count).data());
    }
};

TEST_F(host_c, small_results_lie_in_the_arena_with_a_number_in_the_host_bytes) {
    ASSERT_NE(host, nullptr) << reason;
    const khost_exchange *x = call(packed().text("make_lp").number(0).number(0), 2);
    ASSERT_EQ(x->status, KHOST_RETURNED);
    EXPECT_STREQ(x->message, "");
    ASSERT_EQ(x->result_count, 2);
    const value_descriptor &made = x->results[0];
    EXPECT_EQ(made.rows, 1);
    EXPECT_EQ(made.cols, 1);
    EXPECT_EQ(made.type, VT_DOUBLE);
    EXPECT_TRUE(in_arena(x, made.data));
    EXPECT_EQ(handed_over(made), 0);
    EXPECT_EQ(*static_cast<const double *>(made.data), 0.0);
    EXPECT_EQ(number_in_host_bytes(made), 0.0);
    // make_lp sets one result; the second one asked for keeps type 0.
    EXPECT_EQ(x->results[1].type, 0);
    EXPECT_EQ(x->printed_length, 0u);

    x = call(packed().text("lp_solve_version"), 0);
    ASSERT_EQ(x->status, KHOST_RETURNED);
    // Asking for 0 results still provides one descriptor, and the plug-in fills it.
    ASSERT_EQ(x->result_count, 1);
    EXPECT_EQ(x->results[0].type, VT_CHAR);
    EXPECT_TRUE(in_arena(x, x->results[0].data));
    EXPECT_EQ(std::string(static_cast<const char *>(x->results[0].data), x->results[0].cols), "5.5.2.5");
}

// 400 x 400 doubles: a result of 64 KiB and more gets a block of its own.
TEST_F(host_c, a_large_result_is_handed_over_and_outlives_later_calls_and_the_host) {
    ASSERT_NE(host, nullptr) << reason;
    ASSERT_EQ(call(packed().text("make_lp").number(400).number(400), 1)->status, KHOST_RETURNED);
    ASSERT_EQ(call(packed().text("set_mat").number(0).number(400).number(399).number(2.5), 1)->status,
              KHOST_RETURNED);
    const khost_exchange *x = call(packed().text("get_mat").number(0), 1);
    ASSERT_EQ(x->status, KHOST_RETURNED);
    // The descriptor is copied out of the exchange because the calls below reuse it and closing
    // the host ends it.
    value_descriptor matrix = x->results[0];
    EXPECT_EQ(matrix.rows, 400);
    EXPECT_EQ(matrix.cols, 400);
    EXPECT_FALSE(in_arena(x, matrix.data));
    EXPECT_EQ(handed_over(matrix), 1);

    call(packed().text("delete_lp").number(0), 1);
    khost_close(host);
    host = nullptr;
    const double *elements = static_cast<const double *>(matrix.data);
    // Elements lie column by column. Row 400, column 399 is at 399 + 398 * 400 = 159599; its
    // mirror image at 398 + 399 * 400 = 159998 must still be 0, which rules out swapped rows and
    // columns.
    EXPECT_EQ(elements[399 + 398 * 400], 2.5);
    EXPECT_EQ(elements[398 + 399 * 400], 0.0);
    // The block belongs to the test now, and is freed after its host is gone.
    khost_free(matrix.data);
}

TEST_F(host_c, a_raise_fails_the_call_and_releases_what_it_made) {
    ASSERT_NE(host, nullptr) << reason;
    // make_lp creates its result before it reads a size that is not a scalar.
    const khost_exchange *x = call(packed().text("make_lp").number(1).text("x"), 1);
    EXPECT_EQ(x->status, KHOST_RAISED);
    EXPECT_STREQ(x->message, "Expecting a scalar argument.");
    // The result made before the raise must be gone from the exchange, leaving no pointer to a
    // released block.
    EXPECT_EQ(x->results[0].type, 0);
    EXPECT_EQ(x->results[0].data, nullptr);

    x = call(packed(), 1);
    ASSERT_EQ(x->status, KHOST_RETURNED);
    // A call without even a command name prints the usage; rfind from position 0 tests that the
    // printed text starts with it.
    EXPECT_EQ(std::string(x->printed, x->printed_length).rfind(reference::usage(), 0), 0u) << x->printed;
}

TEST_F(host_c, packed_values_the_host_does_not_have_fail_before_the_plugin_sees_them) {
    ASSERT_NE(host, nullptr) << reason;
    double zero = 0;
    // One fault each: an unknown type code, a negative row count, a null address for one element,
    // and a flag that is neither 0 nor 1. Arguments are counted from 0 with the name, so the bad
    // one is argument 1.
    std::vector<packed> bad(4);
    bad[0].text("delete_lp").outside(9, 1, 1, &zero);
    bad[1].text("delete_lp").outside(VT_DOUBLE, -1, 1, &zero);
    bad[2].text("delete_lp").outside(VT_DOUBLE, 1, 1, nullptr);
    bad[3].text("delete_lp").outside(VT_DOUBLE, 1, 1, &zero, 2);
    for (const packed &args : bad) {
        const khost_exchange *x = call(args, 1);
        EXPECT_EQ(x->status, KHOST_HOST_FAILED);
        EXPECT_STREQ(x->message, "argument 1 is not a well-formed value");
    }
    // The same argument, well formed, does reach the plug-in, which refuses handle 0 because this
    // test has made no model.
    const khost_exchange *x = call(packed().text("delete_lp").outside(VT_DOUBLE, 1, 1, &zero), 1);
    EXPECT_EQ(x->status, KHOST_RAISED);
    EXPECT_STREQ(x->message, "delete_lp: Invalid lp handle.");
}

// Neither 80 GB of result nor 64 GB of descriptors can be had on a machine
// that does not promise more memory than it has (Linux's default).
TEST_F(host_c, a_call_too_large_for_memory_fails_and_the_host_goes_on) {
    ASSERT_NE(host, nullptr) << reason;
    // The model itself is empty and fits; only get_mat asks for every element, 100000 * 100000 * 8
    // = 80000000000 bytes.
    ASSERT_EQ(call(packed().text("make_lp").number(100000).number(100000), 1)->status, KHOST_RETURNED);
    const khost_exchange *x = call(packed().text("get_mat").number(0), 1);
    EXPECT_EQ(x->status, KHOST_OUT_OF_MEMORY);
    EXPECT_STREQ(x->message, "out of memory: a 100000 x 100000 result needs 80000000000 bytes");
    EXPECT_EQ(x->results[0].type, 0);

    x = call(packed().text("get_Nrows").number(0), INT32_MAX);
    EXPECT_EQ(x->status, KHOST_OUT_OF_MEMORY);
    // Widened to 64 bits before multiplying, since the product does not fit in 32.
    uint64_t needed = offsetof(khost_exchange, results) + uint64_t{INT32_MAX} * sizeof(value_descriptor);
    EXPECT_EQ(x->message, "out of memory: 2147483647 results need " + std::to_string(needed) + " bytes");

    // Handle 0 still answers, so neither failure cost the host its model.
    x = call(packed().text("get_Nrows").number(0), 1);
    ASSERT_EQ(x->status, KHOST_RETURNED);
    EXPECT_EQ(number_in_host_bytes(x->results[0]), 100000.0);
}

TEST(host_c_open, a_missing_plugin_gives_the_reason) {
    char reason[256] = "";
    EXPECT_EQ(khost_open("/nonexistent/libkestrix.so", reason, sizeof reason), nullptr);
#if defined(_WIN32)
    // The code, then the system's text for it, in the user's language.
    const std::string code = "cannot load the plug-in: /nonexistent/libkestrix.so: error 126: ";
    EXPECT_EQ(std::string(reason).substr(0, code.size()), code);
    EXPECT_GT(std::strlen(reason), code.size());
#else
    EXPECT_STREQ(reason, "cannot load the plug-in: /nonexistent/libkestrix.so: cannot open shared "
                         "object file: No such file or directory");
#endif
}

}  // namespace
