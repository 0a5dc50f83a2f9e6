// The entry, dispatch, conversions and text output, seen from the host.
#include <cmath>
#include <limits>

#include "test_support.h"

namespace {

// Compared whole by one test and used as the start of a longer text by the next, so every space
// and line break counts, including the single newline at the end.
const std::string usage =
    "kestrix  O-Matrix Interface version 5.1.0.0\n"
    "using lpsolve version 5.5.2.5\n\n"
    "Usage: [ret1, ret2, ...] = kestrix('functionname', arg1, arg2, ...)\n";

using gateway = plugin_test;

TEST_F(gateway, no_arguments_prints_the_usage_and_creates_no_result) {
    call_result r = host.call(std::vector<value>{}, 1);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(host.take_printed(), usage);
    EXPECT_EQ(r.created(), 0);
}

// With the print service off the same text comes back as a result instead. The call asks for 0
// results, yet slot 0 is still filled and can be read.
TEST_F(gateway, no_arguments_without_print_service_returns_usage_and_notice) {
    host.set_print_service(false);
    call_result r = host.call(std::vector<value>{}, 0);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r[0].type(), VT_CHAR);
    EXPECT_EQ(r[0].rows(), 1);
    // The notice begins with its own newline, which after the one ending the usage text leaves a
    // blank line between the two.
    EXPECT_EQ(r[0].text(), usage +
                               "\nNo printing capability to command window available.\n"
                               "You need to upgrade to version 5.8 for this feature.");
}

TEST_F(gateway, lp_solve_version_answers_a_one_row_text) {
    call_result r = ok({"lp_solve_version"});
    EXPECT_EQ(r[0].type(), VT_CHAR);
    EXPECT_EQ(r[0].rows(), 1);
    EXPECT_EQ(r[0].cols(), 7);
    EXPECT_EQ(r[0].text(), "5.5.2.5");
    EXPECT_EQ(error({"lp_solve_version", 1}), "lp_solve_version requires 0 arguments.");
}

TEST_F(gateway, command_names_are_read_exactly) {
    EXPECT_EQ(error({"READ_LP"}), "READ_LP: Unimplemented.");
    // A 1x0 text has one row, so it passes the row check and is looked up as an empty name. The
    // 0x0 text below has no row and is refused before any lookup.
    EXPECT_EQ(error({value::empty(1, 0, VT_CHAR)}), ": Unimplemented.");
    std::string long_name(60, 'x');
    // Names are cut to 49 characters: of the 60 given here, the message shows the first 49.
    EXPECT_EQ(error({long_name}), std::string(49, 'x') + ": Unimplemented.");
    EXPECT_EQ(error({3.0}), "Expecting a character element.");
    EXPECT_EQ(error({value::char_rows({"make_lp", "make_lp"})}), "Expecting a single row string.");
    EXPECT_EQ(error({value::empty(0, 0, VT_CHAR)}), "Expecting a single row string.");
}

TEST_F(gateway, a_model_command_needs_a_valid_handle) {
    EXPECT_EQ(error({"delete_lp"}), "An lp handle is required.");
    // No model exists yet, so even handle 0 is invalid.
    EXPECT_EQ(error({"free_lp", 0}), "free_lp: Invalid lp handle.");
    make_model(0, 0);
    make_model(0, 0);
    EXPECT_EQ(error({"delete_lp", "x"}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"delete_lp", std::vector<double>{0, 1}}), "Expecting a scalar argument.");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With handles 0 and 1 live, 2.0 is the first one past the end. 1e10, the infinity and NaN do
    // not fit an int, and converting them would be undefined in C++, so they have to end in the
    // same message as a plain wrong handle.
    for (double bad : {-1.0, 2.0, 1e10, -1e10, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(error({"delete_lp", bad}), "delete_lp: Invalid lp handle.") << bad;
}

// 1.9 becomes handle 1 and -0.5 becomes handle 0, whereas -1.0 stays negative and is refused in
// the test above. Rounding to nearest or flooring would fail here.
TEST_F(gateway, handles_truncate_toward_zero_whatever_their_type) {
    make_model(0, 0);
    make_model(0, 0);
    ok({"delete_lp", 1.9});
    EXPECT_EQ(error({"delete_lp", 1}), "delete_lp: Invalid lp handle.");
    ok({"delete_lp", -0.5});
    EXPECT_EQ(reals({"print_handle"}), std::vector<double>{});
    // Both handles were released, so the new models get 0 and 1 again. The int32 1 and the float
    // 0.5 then name them just as doubles would.
    make_model(0, 0);
    make_model(0, 0);
    ok({"delete_lp", value::int32s(1, 1, {1})});
    ok({"delete_lp", value::floats(1, 1, {0.5f})});
    EXPECT_EQ(ok({"print_handle"})[0].rows(), 0);
}

TEST_F(gateway, argument_count_messages_name_the_command_as_called) {
    EXPECT_EQ(error({"make_lp", 1}), "make_lp requires 2 arguments.");
    make_model(0, 0);
    EXPECT_EQ(error({"free_lp", 0, 1}), "free_lp requires 1 argument.");
    // The refused free_lp left model 0 alive, so the handle is still valid here and the count is
    // the only thing wrong.
    EXPECT_EQ(error({"delete_lp", 0, 1, 2}), "delete_lp requires 1 argument.");
}

TEST_F(gateway, scalar_arguments_accept_every_numeric_type) {
    EXPECT_EQ(real({"make_lp", value::int32s(1, 1, {2}), value::floats(1, 1, {3.5f})}), 0);
    EXPECT_EQ(error({"make_lp", value::empty(0, 0), 1}), "Expecting a scalar argument.");
    EXPECT_EQ(error({"make_lp", 1, value::chars(1, 1, "1")}), "Expecting a scalar argument.");
    // The value is 1x1, so its shape passes as a scalar and the unknown type code 7 is what gets
    // it refused.
    EXPECT_EQ(error({"make_lp", value::empty(1, 1, 7), 1}), "Expecting a scalar argument.");
}

TEST_F(gateway, the_entry_is_the_only_export) {
    EXPECT_NE(host.symbol("kestrix"), nullptr);
    for (const char *name : {"make_lp", "delete_lp", "solve", "lp_solve_version", "index_find",
                             "register_lp"})
        EXPECT_EQ(host.symbol(name), nullptr) << name;
}

// Two models are still live at the unload. An empty handle list and a first new handle of 0 show
// that none of that state survives into the reloaded library.
TEST_F(gateway, unload_and_reload_starts_afresh) {
    make_model(1, 1);
    make_model(1, 1);
    host.unload();
    host.load();
    EXPECT_EQ(ok({"print_handle"})[0].rows(), 0);
    EXPECT_EQ(make_model(0, 0), 0);
}

TEST_F(gateway, unload_before_any_call_is_harmless) {
    host.unload();
    host.load();
    EXPECT_EQ(make_model(0, 0), 0);
}

// ---- calls do not nest

// A host service that calls the entry again would change the state of the
// call waiting on it (the text it is printing, its results): that call is
// refused before it touches anything, and the waiting call goes on.
TEST_F(gateway, a_call_from_inside_a_host_service_is_refused_and_the_waiting_call_goes_on) {
    double h = make_model(0, 2);
    ok({"add_constraint", h, std::vector<double>{1, 1}, 2, 1});
    // At this level solve prints its report, so the print service runs during the call and not
    // just the one that allocates results.
    ok({"set_verbose", h, 5});
    // Empties the print buffer, so that the text taken after the solve comes from that call alone.
    host.take_printed();
    std::vector<call_result> inner;
    // The callback holds inner by reference, so it has to be removed again before inner goes out
    // of scope.
    host.run_inside_services([&] { inner.push_back(host.call({"get_Nrows", h})); });
    call_result solved = host.call({"solve", h});
    std::string printed = host.take_printed();
    call_result names = host.call({"get_col_name", h});
    host.run_inside_services({});
    ASSERT_TRUE(solved.ok()) << solved.error;
    EXPECT_EQ(solved[0].real(), 0);
    ASSERT_TRUE(names.ok()) << names.error;
    EXPECT_EQ(names[0].text_rows(), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_NE(printed.find("\nOptimal solution                   0 after"), std::string::npos) << printed;
    ASSERT_GE(inner.size(), 3u);  // a result each, and the report
    for (const call_result &r : inner) {
        // The refusal is raised under the entry's own name, not under get_Nrows: it comes before
        // the command is looked at.
        EXPECT_EQ(r.error_name, "kestrix");
        EXPECT_EQ(r.error, "kestrix is already running a call.");
    }
    EXPECT_EQ(real({"get_Nrows", h}), 1);
}

// Calls the plug-in from `depth` frames further down the stack, each frame
// holding written data.
double call_from_deeper(kestrix_host::plugin &host, int depth, double h) {
    // volatile keeps the compiler from dropping the writes, so the stack memory is really
    // overwritten. Depth 40 makes 41 such frames, over 10 KB in all.
    volatile char frame[256];
    for (std::size_t i = 0; i < sizeof frame; ++i) frame[i] = static_cast<char>(depth + i);
    double answer = depth == 0 ? host.call({"get_Ncolumns", h})[0].real() : call_from_deeper(host, depth - 1, h);
    // Reading the frame after the inner call keeps it in use until that call is back. Multiplying
    // by 0.0 leaves the answer as it was.
    return answer + frame[depth % sizeof frame] * 0.0;
}

// A service that left its call for good (the host's longjmp) leaves no call
// running: the next call is made, from however deep in the host's stack.
TEST_F(gateway, after_a_service_left_its_call_the_next_call_runs_from_any_depth) {
    double h = make_model(0, 2);
    for (bool in_print : {true, false}) {
        SCOPED_TRACE(in_print ? "print_text" : "alloc_value");
        (in_print ? host.fail_print_at(1) : host.fail_alloc_at(1));
        // The two calls leave from different places: print_str while its text is being printed,
        // get_Nrows while its result is being allocated.
        call_result left = in_print ? host.call({"print_str", h, "x"}) : host.call({"get_Nrows", h});
        EXPECT_EQ(left.error_name, "host");
        // Both failures are switched off again, otherwise the calls below could be cut short as
        // well.
        host.fail_print_at(0);
        host.fail_alloc_at(0);
        EXPECT_EQ(call_from_deeper(host, 40, h), 2);
        EXPECT_EQ(real({"get_Ncolumns", h}), 2);
    }
}

}  // namespace
