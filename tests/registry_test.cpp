// make_lp, delete_lp/free_lp and print_handle: the lowest free handle first.
#include "test_support.h"

namespace {

using registry = plugin_test;

// The freed handle 1 is taken again before a new number is used, and the listing stays in
// ascending order.
TEST_F(registry, handles_count_up_from_zero_and_reuse_the_lowest_free) {
    EXPECT_EQ(make_model(0, 0), 0);
    EXPECT_EQ(make_model(2, 3), 1);
    EXPECT_EQ(make_model(0, 0), 2);
    ok({"delete_lp", 1});
    EXPECT_EQ(reals({"print_handle"}), (std::vector<double>{0, 2}));
    EXPECT_EQ(make_model(0, 0), 1);
    ok({"free_lp", 2});
    call_result listed = ok({"print_handle"});
    EXPECT_EQ(listed[0].rows(), 2);
    EXPECT_EQ(listed[0].cols(), 1);
    EXPECT_EQ(listed[0].reals(), (std::vector<double>{0, 1}));
    EXPECT_EQ(make_model(0, 0), 2);
}

// The second delete is refused because the handle names no model any more, and the message carries
// the alias that was called.
TEST_F(registry, deleting_twice_fails_in_dispatch) {
    make_model(0, 0);
    ok({"delete_lp", 0});
    EXPECT_EQ(error({"delete_lp", 0}), "delete_lp: Invalid lp handle.");
    EXPECT_EQ(error({"free_lp", 0}), "free_lp: Invalid lp handle.");
}

TEST_F(registry, an_empty_registry_lists_a_0x0_result_and_starts_again_at_zero) {
    call_result none = ok({"print_handle"});
    EXPECT_EQ(none[0].rows(), 0);
    EXPECT_EQ(none[0].cols(), 0);
    EXPECT_EQ(none[0].type(), VT_DOUBLE);
    make_model(0, 0);
    make_model(0, 0);
    ok({"delete_lp", 0});
    ok({"delete_lp", 1});
    // Extra arguments of either kind are ignored, and the emptied registry looks like one never
    // used.
    none = ok({"print_handle", "ignored", 1, 2});
    EXPECT_EQ(none[0].rows(), 0);
    EXPECT_EQ(none[0].cols(), 0);
    EXPECT_EQ(make_model(0, 0), 0);
}

TEST_F(registry, the_table_grows_past_a_hundred_models) {
    // Handles 0 to 99 fill the first hundred; 100 and 101 must follow without a gap. Refilling 50
    // leaves 102 models.
    for (int h = 0; h < 100; ++h) ASSERT_EQ(make_model(0, 0), h);
    EXPECT_EQ(make_model(0, 0), 100);
    EXPECT_EQ(make_model(0, 0), 101);
    ok({"delete_lp", 50});
    EXPECT_EQ(make_model(0, 0), 50);
    EXPECT_EQ(ok({"print_handle"})[0].rows(), 102);
}

TEST_F(registry, a_failed_make_lp_changes_nothing) {
    make_model(0, 0);
    make_model(0, 0);
    // The gap at 0 is what a failed make_lp could wrongly use up. Afterwards the list still holds
    // 1 alone, and the next two models get 0 and 2.
    ok({"delete_lp", 0});
    EXPECT_EQ(error({"make_lp", -1, 0}), "make_lp failed");
    EXPECT_EQ(error({"make_lp", 0, -1}), "make_lp failed");
    EXPECT_EQ(reals({"print_handle"}), std::vector<double>{1});
    EXPECT_EQ(make_model(0, 0), 0);
    EXPECT_EQ(make_model(0, 0), 2);
}

TEST_F(registry, commands_without_a_handle_ignore_argument_one) {
    // print_handle and make_lp never read argument 1 as a handle.
    EXPECT_EQ(ok({"print_handle", -7})[0].rows(), 0);
    EXPECT_EQ(error({"make_lp"}), "make_lp requires 2 arguments.");
}

}  // namespace
