// The solver settings: every setter read back through its getter, the value
// forms, the is_ queries, the MIP gaps and the argument checks.
#include <cmath>
#include <cstdint>
#include <iterator>

#include "command_reference.h"
#include "test_support.h"

namespace {

using settings = plugin_test;

// One row of a setter check: calling set with value must make get answer stored. The two numbers
// differ where the value is converted or lands in another setting's encoding, as when
// set_preferdual with 1 is read as 10 from get_simplextype. The table below and the conversion
// test share the type.
struct readback {
    const char *set;
    const char *get;
    double value;
    double stored;  // what the getter answers afterwards
};

// Each value differs from lp_solve's default, so a setter that reaches the
// wrong setting, or none, shows.
const readback readbacks[] = {
    {"set_anti_degen", "get_anti_degen", 12, 12},
    {"set_basiscrash", "get_basiscrash", 2, 2},
    {"set_bb_depthlimit", "get_bb_depthlimit", -20, -20},
    {"set_bb_floorfirst", "get_bb_floorfirst", 1, 1},
    {"set_bb_rule", "get_bb_rule", 3, 3},
    {"set_bounds_tighter", "get_bounds_tighter", 1, 1},
    {"set_break_at_first", "is_break_at_first", 1, 1},
    {"set_break_at_value", "get_break_at_value", -7.5, -7.5},
    {"set_break_numeric_accuracy", "get_break_numeric_accuracy", 1e-6, 1e-6},
    {"set_debug", "is_debug", 1, 1},
    {"set_epsb", "get_epsb", 1e-6, 1e-6},
    {"set_epsd", "get_epsd", 2e-6, 2e-6},
    {"set_epsel", "get_epsel", 3e-11, 3e-11},
    {"set_epsint", "get_epsint", 1e-5, 1e-5},
    {"set_epsperturb", "get_epsperturb", 1e-3, 1e-3},
    {"set_epspivot", "get_epspivot", 2e-3, 2e-3},
    {"set_improve", "get_improve", 9, 9},
    {"set_infinite", "get_infinite", 1e25, 1e25},
    {"set_maxpivot", "get_maxpivot", 50, 50},
    {"set_negrange", "get_negrange", -3, -3},
    {"set_obj_bound", "get_obj_bound", 42, 42},
    {"set_obj_in_basis", "is_obj_in_basis", 0, 0},
    {"set_pivoting", "get_pivoting", 1, 1},
    // lp_solve keeps the dual preference in the simplex type: dual in both phases.
    {"set_preferdual", "get_simplextype", 1, 10},
    {"set_presolve", "get_presolve", 4, 4},
    {"set_print_sol", "get_print_sol", 1, 1},
    {"set_scalelimit", "get_scalelimit", 3, 3},
    {"set_scaling", "get_scaling", 68, 68},
    {"set_simplextype", "get_simplextype", 5, 5},
    {"set_solutionlimit", "get_solutionlimit", 5, 5},
    {"set_timeout", "get_timeout", 60, 60},
    {"set_trace", "is_trace", 1, 1},
    {"set_verbose", "get_verbose", 5, 5},
};

// The setters of one value without a result of their own, from the command
// reference: each has its read-back above.
std::vector<readback> every_setter_of_one_value() {
    std::vector<readback> setters;
    for (const reference::command &c : reference::commands()) {
        // Keeps a command only if its name starts with set_ (rfind from position 0 is a prefix
        // test) and its single form takes two arguments, the model and one value, with no result.
        // A setter with a further argument, such as set_mip_gap with its flag, is passed over here
        // and has its own test.
        if (c.group != "settings" || c.name.rfind("set_", 0) != 0 || c.forms.size() != 1 ||
            c.forms[0].arguments.size() != 2 || c.forms[0].results != 0)
            continue;
        // Points into the constant table, so it stays valid throughout. The search runs to the end
        // and the last matching row wins.
        const readback *found = nullptr;
        for (const readback &r : readbacks)
            if (c.name == r.set) found = &r;
        // A setter without a row is recorded as a failure but doesn't stop the loop, so one run
        // names every missing row.
        if (found)
            setters.push_back(*found);
        else
            ADD_FAILURE() << c.name << " has no read-back";
    }
    return setters;
}

TEST_F(settings, every_setter_is_read_back_by_its_getter_on_its_own_model) {
    // This model is never written to. It supplies each default and shows whether a setter on h
    // leaks into another model.
    double other = make_model(0, 0);
    double h = make_model(0, 0);
    const std::vector<readback> setters = every_setter_of_one_value();
    // Guards the opposite direction: a row whose command is absent from the reference or filtered
    // out would never be exercised, and a second row for one setter would make the table longer
    // than the list.
    EXPECT_EQ(setters.size(), std::size(readbacks));
    for (const readback &c : setters) {
        SCOPED_TRACE(c.set);
        // The default can't be read from h, which collects the effects of earlier rows:
        // set_preferdual and set_simplextype, for example, both end up in get_simplextype.
        double by_default = real({c.get, other});
        // If the expected answer were already the default, a setter that does nothing would pass,
        // so the test ends here.
        ASSERT_NE(by_default, c.stored);
        // Two results are asked for to show that a setter creates none even when the caller wants
        // some.
        call_result set = ok({c.set, h, c.value}, 2);
        EXPECT_EQ(set.created(), 0);
        EXPECT_EQ(real({c.get, h}), c.stored);
        EXPECT_EQ(real({c.get, other}), by_default);
    }
}

TEST_F(settings, is_trace_answers_the_trace_switch) {
    double h = make_model(0, 0);
    EXPECT_EQ(real({"is_trace", h}), 0);
    ok({"set_trace", h, 1});
    EXPECT_EQ(real({"is_trace", h}), 1);
    // Switching off again matters because the table only ever turns the trace on.
    ok({"set_trace", h, 0});
    EXPECT_EQ(real({"is_trace", h}), 0);
}

TEST_F(settings, values_reach_lp_solve_in_the_form_of_its_parameter) {
    // Applied in order on one model, each changing what the one before left.
    const readback cases[] = {
        {"set_verbose", "get_verbose", 5.9, 5},  // int: truncated toward zero
        {"set_verbose", "get_verbose", -0.5, 0},
        {"set_bb_depthlimit", "get_bb_depthlimit", -7.9, -7},
        {"set_timeout", "get_timeout", 2.5, 2},  // lp_solve's long
        {"set_timeout", "get_timeout", 2147483647, 2147483647},
        {"set_epsel", "get_epsel", 1e-12, 1e-12},  // double: unchanged
        {"set_epsel", "get_epsel", 1.5e-12, 1.5e-12},
        {"set_infinite", "get_infinite", 1e30, 1e30},
        {"set_infinite", "get_infinite", 0.5, 0.5},
        {"set_trace", "is_trace", 1, 1},  // boolean: the low 8 bits of the int
        {"set_trace", "is_trace", 256, 0},
        {"set_trace", "is_trace", 257, 1},
        {"set_break_at_first", "is_break_at_first", 511, 255},  // read back unsigned
        {"set_debug", "is_debug", 2, 2},
    };
    double h = make_model(0, 0);
    // Moves epsel away from lp_solve's default of 1e-12, which is also the first epsel value in
    // the table; otherwise that row would pass even if the setter did nothing.
    ok({"set_epsel", h, 1e-9});
    for (const readback &c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.value));
        ok({c.set, h, c.value});
        EXPECT_EQ(real({c.get, h}), c.stored);
    }
}

TEST_F(settings, queries_test_the_value_in_the_form_of_their_row) {
    // One question to a model: set is called with mode, then is must give answer for tested.
    struct query {
        const char *set;
        double mode;
        const char *is;
        double tested;
        double answer;
    };
    // The combined modes are sums: 34 is 32 + 2 and 68 is 64 + 4. The rule query matches the rule
    // part alone, so 2 gives 1 but the whole 34 gives 0, while the mode query finds 32. For
    // is_infinite the sign doesn't matter and the threshold is the model's own: with 0.5 set, 0.5
    // counts as infinite and 0.4 doesn't.
    const query cases[] = {
        {"set_presolve", 4, "is_presolve", 4.7, 1},  // int: the mask 4
        {"set_presolve", 4, "is_presolve", 1, 0},
        {"set_presolve", 1, "is_presolve", 1.7, 1},
        {"set_anti_degen", 12, "is_anti_degen", 4, 1},
        {"set_anti_degen", 12, "is_anti_degen", 2, 0},
        {"set_pivoting", 34, "is_piv_rule", 2, 1},  // devex, adaptive
        {"set_pivoting", 34, "is_piv_rule", 34, 0},
        {"set_pivoting", 34, "is_piv_mode", 32, 1},
        {"set_pivoting", 34, "is_piv_mode", 64, 0},
        {"set_scaling", 68, "is_scalemode", 64, 1},  // geometric, equilibrate
        {"set_scaling", 68, "is_scalemode", 128, 0},
        {"set_scaling", 68, "is_scaletype", 4, 1},
        {"set_scaling", 68, "is_scaletype", 1, 0},
        {"set_infinite", 1e30, "is_infinite", 1e30, 1},  // double: untruncated
        {"set_infinite", 1e30, "is_infinite", -1e30, 1},
        {"set_infinite", 1e30, "is_infinite", 0.5, 0},
        {"set_infinite", 0.5, "is_infinite", 0.5, 1},
        {"set_infinite", 0.5, "is_infinite", 0.4, 0},
    };
    double h = make_model(0, 0);
    for (const query &c : cases) {
        SCOPED_TRACE(std::string(c.is) + " " + std::to_string(c.tested));
        // Every row sets its mode first, so no answer depends on the row before.
        ok({c.set, h, c.mode});
        call_result r = ok({c.is, h, c.tested}, 2);
        EXPECT_EQ(r.created(), 1);
        EXPECT_EQ(r[0].rows(), 1);
        EXPECT_EQ(r[0].cols(), 1);
        EXPECT_EQ(r[0].real(), c.answer);
    }
}

TEST_F(settings, integer_scaling_follows_the_scaling_mode) {
    double h = make_model(0, 0);
    // The default 196 is 128 + 64 + 4. Setting 68 drops just the 128 part, and that alone turns
    // the integer scaling answer from 1 to 0.
    EXPECT_EQ(real({"get_scaling", h}), 196);
    EXPECT_EQ(real({"is_integerscaling", h}), 1);
    ok({"set_scaling", h, 68});
    EXPECT_EQ(real({"is_integerscaling", h}), 0);
}

TEST_F(settings, the_mip_gap_flag_comes_first_and_picks_absolute_or_relative) {
    double h = make_model(0, 0);
    // Remembered so that setting the absolute gap can be shown to leave the relative one alone,
    // without writing lp_solve's default here.
    const double relative_default = real({"get_mip_gap", h, 0});
    ok({"set_mip_gap", h, 1, 1e-9});
    EXPECT_EQ(real({"get_mip_gap", h, 1}), 1e-9);
    EXPECT_EQ(real({"get_mip_gap", h, 0}), relative_default);
    ok({"set_mip_gap", h, 0, 0.05});
    EXPECT_EQ(real({"get_mip_gap", h, 0}), 0.05);
    EXPECT_EQ(real({"get_mip_gap", h, 1}), 1e-9);
    // The flag is lp_solve's boolean: 256 is false, and 1.9 truncates to true.
    ok({"set_mip_gap", h, 256, 0.2});
    // Had 256 counted as true, 0.2 would have gone to the absolute gap. Instead the relative gap
    // changes and the absolute one still holds the 1e-9 from the first call.
    EXPECT_EQ(real({"get_mip_gap", h, 0}), 0.2);
    EXPECT_EQ(real({"get_mip_gap", h, 1.9}), 1e-9);
    EXPECT_EQ(ok({"set_mip_gap", h, 1, 0.5}, 2).created(), 0);
}

TEST_F(settings, a_getter_creates_its_result_alone) {
    double h = make_model(0, 0);
    // The three settings are a double, a boolean and a long in lp_solve, yet each comes back as a
    // double, and as one result though three are asked for.
    for (const char *get : {"get_epsb", "is_debug", "get_timeout"}) {
        call_result r = ok({get, h}, 3);
        EXPECT_EQ(r.created(), 1) << get;
        EXPECT_EQ(r[0].type(), VT_DOUBLE) << get;
    }
    EXPECT_EQ(ok({"set_epsb", h, 0.5}, 0).created(), 0);
}

TEST_F(settings, wrong_argument_counts_and_values_end_the_call_and_change_nothing) {
    double h = make_model(0, 0);
    // Both values are read before the bad calls and compared after the last one, so a call that
    // stored something before failing would show.
    const double epsb = real({"get_epsb", h});
    const double relative_gap = real({"get_mip_gap", h, 0});
    struct bad_call {
        std::vector<value> args;
        std::string message;
    };
    // The counts in the messages include the model but not the command name, and the noun is
    // singular for 1. The scalar rows cover text, a vector of two and an empty matrix, and the gap
    // rows put the bad value in the flag's place as well as the gap's.
    const bad_call cases[] = {
        {{"set_epsb", h}, "set_epsb requires 2 arguments."},
        {{"set_epsb", h, 0.5, 0.5}, "set_epsb requires 2 arguments."},
        {{"get_epsb", h, 1}, "get_epsb requires 1 argument."},
        {{"is_trace", h, 1}, "is_trace requires 1 argument."},
        {{"is_presolve", h}, "is_presolve requires 2 arguments."},
        {{"set_mip_gap", h, 0}, "set_mip_gap requires 3 arguments."},
        {{"get_mip_gap", h}, "get_mip_gap requires 2 arguments."},
        {{"set_epsb", h, "x"}, "Expecting a scalar argument."},
        {{"set_verbose", h, std::vector<double>{1, 2}}, "Expecting a scalar argument."},
        {{"is_presolve", h, value::empty(0, 0)}, "Expecting a scalar argument."},
        {{"set_mip_gap", h, 0, "x"}, "Expecting a scalar argument."},
        {{"set_mip_gap", h, "x", 0.5}, "Expecting a scalar argument."},
    };
    for (const bad_call &c : cases) {
        call_result r = host.call(c.args, 1);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, c.message);
    }
    EXPECT_EQ(real({"get_epsb", h}), epsb);
    EXPECT_EQ(real({"get_mip_gap", h, 0}), relative_gap);
}

TEST_F(settings, every_setting_command_needs_a_model) {
    for (const reference::command &c : reference::commands())
        if (c.group == "settings") {
            // Only the handle is passed, even to commands that need more. The handle must
            // therefore be checked before the argument count, or set_epsb would answer that it
            // requires 2 arguments.
            EXPECT_EQ(error({c.name, 0}), c.name + ": Invalid lp handle.");
        }
}

}  // namespace
