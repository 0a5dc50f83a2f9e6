// The host's C interface: outcomes carry results, errors and printed text,
// and values it cannot copy are refused before the plug-in sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host_c.h"

namespace {

value_descriptor text(const char *s) {
    value_descriptor d{};
    d.rows = 1;
    d.cols = static_cast<int32_t>(std::strlen(s));
    d.type = VT_CHAR;
    d.data = const_cast<char *>(s);
    return d;
}

value_descriptor number(double *x) {
    value_descriptor d{};
    d.rows = d.cols = 1;
    d.type = VT_DOUBLE;
    d.data = x;
    return d;
}

class host_c : public ::testing::Test {
protected:
    char reason[256] = "";
    khost *host = khost_open(nullptr, reason, sizeof reason);
    ~host_c() override { khost_close(host); }
};

TEST_F(host_c, a_call_hands_back_copies_of_its_results) {
    ASSERT_NE(host, nullptr) << reason;
    double zero = 0;
    value_descriptor args[] = {text("make_lp"), number(&zero), number(&zero)};
    khost_outcome *o = khost_call(host, 3, args, 2);
    ASSERT_EQ(o->failed, 0);
    ASSERT_EQ(o->result_count, 2);
    EXPECT_EQ(o->results[0].rows, 1);
    EXPECT_EQ(o->results[0].cols, 1);
    EXPECT_EQ(o->results[0].type, VT_DOUBLE);
    EXPECT_EQ(*static_cast<const double *>(o->results[0].data), 0.0);
    EXPECT_EQ(o->results[1].type, 0);
    EXPECT_STREQ(o->printed, "");
    khost_release(o);

    value_descriptor version[] = {text("lp_solve_version")};
    o = khost_call(host, 1, version, 0);
    ASSERT_EQ(o->failed, 0);
    ASSERT_EQ(o->result_count, 1);
    EXPECT_EQ(o->results[0].type, VT_CHAR);
    EXPECT_EQ(std::string(static_cast<const char *>(o->results[0].data), o->results[0].cols),
              "5.5.2.5");
    khost_release(o);
}

TEST_F(host_c, a_raise_becomes_a_failed_outcome_with_the_text_printed_before_it) {
    ASSERT_NE(host, nullptr) << reason;
    double bad = 7;
    value_descriptor args[] = {text("delete_lp"), number(&bad)};
    khost_outcome *o = khost_call(host, 2, args, 1);
    EXPECT_EQ(o->failed, 1);
    EXPECT_STREQ(o->error_name, "kestrix");
    EXPECT_STREQ(o->error, "delete_lp: Invalid lp handle.");
    EXPECT_EQ(o->results[0].type, 0);
    khost_release(o);

    o = khost_call(host, 0, nullptr, 1);
    EXPECT_EQ(o->failed, 0);
    EXPECT_EQ(std::string(o->printed).rfind("kestrix  O-Matrix Interface version 5.1.0.0\n", 0), 0u)
        << o->printed;
    khost_release(o);
}

TEST_F(host_c, values_it_cannot_copy_fail_in_the_host) {
    ASSERT_NE(host, nullptr) << reason;
    double zero = 0;
    value_descriptor unknown_type = number(&zero);
    unknown_type.type = 9;
    value_descriptor negative = number(&zero);
    negative.rows = -1;
    value_descriptor no_data = number(&zero);
    no_data.data = nullptr;
    for (const value_descriptor &bad : {unknown_type, negative, no_data}) {
        value_descriptor args[] = {text("delete_lp"), bad};
        khost_outcome *o = khost_call(host, 2, args, 1);
        EXPECT_EQ(o->failed, 1);
        EXPECT_STREQ(o->error_name, "host");
        EXPECT_STREQ(o->error, "argument 1 is not a well-formed value");
        khost_release(o);
    }
}

TEST(host_c_open, a_missing_plugin_gives_the_reason) {
    char reason[256] = "";
    EXPECT_EQ(khost_open("/nonexistent/libkestrix.so", reason, sizeof reason), nullptr);
    EXPECT_STREQ(reason, "cannot load the plug-in: /nonexistent/libkestrix.so: cannot open shared "
                         "object file: No such file or directory");
}

}  // namespace
