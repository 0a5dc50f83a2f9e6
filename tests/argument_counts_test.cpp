// Every command called with every argument count that none of its forms
// takes, from none to two past its largest: the message its row in the
// command reference predicts, exactly, and nothing changed.
#include <algorithm>
#include <set>

#include "command_reference.h"
#include "test_support.h"

namespace {

using argument_counts = plugin_test;

TEST_F(argument_counts, every_count_outside_a_commands_forms_gets_the_message_its_row_predicts) {
    ASSERT_FALSE(reference::commands().empty());
    const double h = make_model(1, 2);
    for (const reference::command &c : reference::commands()) {
        std::set<std::size_t> counts;
        bool any_count = false;
        for (const reference::form &f : c.forms) {
            counts.insert(f.arguments.size());
            any_count = any_count || f.any_count;
        }
        ASSERT_FALSE(counts.empty()) << c.name;
        EXPECT_EQ(c.count_message.empty(), any_count) << c.name;
        if (any_count) continue;
        for (std::size_t n = 0; n <= *counts.rbegin() + 2; ++n) {
            if (counts.count(n)) continue;
            std::vector<value> args{c.name};
            for (std::size_t k = 0; k < n; ++k) args.push_back(k == 0 && c.needs_handle ? value(h) : value(1.0));
            call_result r = host.call(args, 1);
            // A command on a model named alone asks for the handle before it counts.
            const std::string expected = c.needs_handle && n == 0 ? "An lp handle is required." : c.count_message;
            EXPECT_EQ(r.error_name, "kestrix") << c.name << " with " << n << " arguments";
            EXPECT_EQ(r.error, expected) << c.name << " with " << n << " arguments";
        }
    }
    // The model is as it was made.
    EXPECT_EQ(real({"get_Nrows", h}), 1);
    EXPECT_EQ(real({"get_Ncolumns", h}), 2);
    EXPECT_EQ(ok({"print_handle"})[0].reals(), std::vector<double>{h});
}

}  // namespace
