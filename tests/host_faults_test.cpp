// Host services that leave the call: alloc_value running out of memory and
// print_text interrupted, at every position of every command. Nothing may
// leak (the sanitizer build checks), the plug-in must stay usable, and the
// models must be as they were or as the command left them.
#include <filesystem>
#include <string>

#include "command_scenarios.h"

namespace {

class host_faults : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(scratch_dir()); }
    void TearDown() override { std::filesystem::remove_all(scratch_dir()); }

    // Runs the scenario on a fresh plug-in and standard model, with the host
    // faults given; returns the outcome and how often the services were asked.
    struct run {
        call_result result;
        int allocs, prints;
        call_result after;  // the same call again, without faults
        call_result handles;
    };
    kestrix_host::plugin host;  // one plug-in for every run: the sweep reuses it after each fault

    run run_once(const scenario &s, int alloc_fault, int print_fault, bool verbose) {
        build_standard_model(host);
        if (verbose) host.call({"set_verbose", 0, 6});
        host.fail_alloc_at(alloc_fault);
        host.fail_print_at(print_fault);
        run r;
        r.result = host.call(s.args, s.results);
        r.allocs = host.last_alloc_count();
        r.prints = host.last_print_count();
        host.fail_alloc_at(0);
        host.fail_print_at(0);
        r.handles = host.call({"print_handle"});
        r.after = host.call(s.args, s.results);
        return r;
    }
};

TEST_F(host_faults, every_command_survives_a_fault_at_every_service_call) {
    for (const scenario &s : every_command()) {
        for (bool verbose : {false, true}) {
            run clean = run_once(s, 0, 0, verbose);
            ASSERT_TRUE(clean.result.ok() || clean.result.error_name == "kestrix")
                << describe(s) << ": " << clean.result.error;
            ASSERT_EQ(clean.result.error.find("Unimplemented"), std::string::npos) << describe(s);
            for (int n = 1; n <= clean.allocs; ++n) {
                run faulted = run_once(s, n, 0, verbose);
                EXPECT_EQ(faulted.result.error_name, "host") << describe(s) << " alloc " << n;
                EXPECT_EQ(faulted.result.error, "out of memory") << describe(s) << " alloc " << n;
                EXPECT_TRUE(faulted.handles.ok()) << describe(s) << " alloc " << n;
                EXPECT_EQ(faulted.after.ok(), clean.after.ok()) << describe(s) << " alloc " << n;
            }
            for (int n = 1; n <= clean.prints; ++n) {
                run faulted = run_once(s, 0, n, verbose);
                if (faulted.prints < n) {
                    // A race prints racer 1's report only when racer 1 won:
                    // this run printed less, and the fault never struck.
                    EXPECT_TRUE(faulted.result.ok()) << describe(s) << " print " << n;
                    continue;
                }
                EXPECT_EQ(faulted.result.error_name, "host") << describe(s) << " print " << n;
                EXPECT_EQ(faulted.result.error, "interrupted") << describe(s) << " print " << n;
                EXPECT_TRUE(faulted.handles.ok()) << describe(s) << " print " << n;
                EXPECT_EQ(faulted.after.ok(), clean.after.ok()) << describe(s) << " print " << n;
            }
        }
    }
}

// A fault leaves a model as it was when it strikes before the command acts:
// the 1x1 result of make_lp comes before the model.
TEST_F(host_faults, a_fault_in_make_lp_creates_no_model) {
    host.fail_alloc_at(1);
    EXPECT_EQ(host.call({"make_lp", 1, 1}).error_name, "host");
    host.fail_alloc_at(0);
    EXPECT_EQ(host.call({"print_handle"})[0].rows(), 0);
    EXPECT_EQ(host.call({"make_lp", 1, 1})[0].real(), 0);
}

// lp_solve's log reaches the host only once lp_solve has returned: an
// interrupt while printing leaves the solved model intact.
TEST_F(host_faults, an_interrupt_while_lp_solve_logs_leaves_the_solve_complete) {
    build_standard_model(host);
    host.call({"set_verbose", 0, 5});
    host.fail_print_at(1);
    call_result r = host.call({"solve", 0});
    ASSERT_EQ(r.error_name, "host");
    host.fail_print_at(0);
    EXPECT_NEAR(host.call({"get_objective", 0})[0].real(), 2.0, 1e-9);
}

}  // namespace
