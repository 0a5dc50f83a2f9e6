#include "command_table.h"

#include "../commands/commands.h"

// clang-format off
const command_entry command_table[] = {
    // ---- gateway and handle registry
    {"lp_solve_version",      lp_solve_version_command,      0},
    {"make_lp",               make_lp_command,               0},
    {"delete_lp",             delete_lp_command,             1},
    {"free_lp",               delete_lp_command,             1},
    {"print_handle",          print_handle_command,          0},

    // ---- model files and printing

    // ---- model building

    // ---- model queries

    // ---- solving and results

    // ---- solver settings
};
// clang-format on

const std::size_t command_count = sizeof command_table / sizeof command_table[0];
