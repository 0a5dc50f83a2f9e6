// set_presolve changes the presolve mode and keeps lp_solve's loop limit,
// which no command reads back.
#include <cstring>

#include <lpsolve/lp_lib.h>

#include "gateway/command_table.h"
#include "internal_call.h"

namespace {

command_handler handler_of(const char *name) {
    for (std::size_t r = 0; r < command_count; ++r)
        if (std::strcmp(command_table[r].name, name) == 0) return command_table[r].forms.begin()->handler;
    return nullptr;
}

// Runs set_presolve(handle, mode) on lp, as dispatch would.
void set_presolve_command_on(lprec *lp, double mode) {
    internal_call c;
    c.add_text(1, 12, "set_presolve");
    c.add(1, 1, VT_DOUBLE, std::vector<double>{0});
    c.add(1, 1, VT_DOUBLE, std::vector<double>{mode});
    c.begin();
    current_lp = lp;
    command_handler set = handler_of("set_presolve");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(failure_of(set), "");
}

TEST(set_presolve, changes_the_mode_and_keeps_the_loop_limit) {
    lprec *lp = make_lp(0, 0);
    set_presolve(lp, PRESOLVE_ROWS, 7);
    set_presolve_command_on(lp, PRESOLVE_LINDEP | PRESOLVE_COLS);
    EXPECT_EQ(get_presolve(lp), PRESOLVE_LINDEP | PRESOLVE_COLS);
    EXPECT_EQ(get_presolveloops(lp), 7);

    // A model without a limit still reports none.
    lprec *fresh = make_lp(0, 0);
    const int unlimited = get_presolveloops(fresh);
    set_presolve_command_on(fresh, PRESOLVE_ROWS);
    EXPECT_EQ(get_presolve(fresh), PRESOLVE_ROWS);
    EXPECT_EQ(get_presolveloops(fresh), unlimited);
    delete_lp(lp);
    delete_lp(fresh);
}

}  // namespace
