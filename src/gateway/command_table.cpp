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
    {"read_lp",               read_lp_command,                             0},
    {"read_LP",               read_lp_command,                             0},
    {"read_lp_file",          read_lp_command,                             0},
    {"read_mps",              read_mps_command,                            0},
    {"read_MPS",              read_mps_command,                            0},
    {"read_freemps",          read_freemps_command,                        0},
    {"read_freeMPS",          read_freemps_command,                        0},
    {"read_XLI",              read_XLI_command,                            0},
    {"write_lp",              file_name_command<write_lp>,                 1},
    {"write_LP",              file_name_command<write_lp>,                 1},
    {"write_mps",             file_name_command<write_mps>,                1},
    {"write_MPS",             file_name_command<write_mps>,                1},
    {"write_freemps",         file_name_command<write_freemps>,            1},
    {"write_freeMPS",         file_name_command<write_freemps>,            1},
    {"write_XLI",             write_XLI_command,                           1},
    {"set_XLI",               file_name_command<set_XLI>,                  1},
    {"has_XLI",               library_flag_command<has_XLI>,               1},
    {"is_nativeXLI",          library_flag_command<is_nativeXLI>,          1},
    {"set_BFP",               file_name_command<set_BFP>,                  1},
    {"has_BFP",               library_flag_command<has_BFP>,               1},
    {"is_nativeBFP",          library_flag_command<is_nativeBFP>,          1},
    {"set_outputfile",        set_outputfile_command,                      1},
    {"print_lp",              print_command<print_lp>,                     1},
    {"print_objective",       print_command<print_objective>,              1},
    {"print_solution",        print_columns_command<print_solution>,       1},
    {"print_constraints",     print_columns_command<print_constraints>,    1},
    {"print_duals",           print_command<print_duals>,                  1},
    {"print_scales",          print_command<print_scales>,                 1},
    {"print_tableau",         print_command<print_tableau>,                1},
    {"print_str",             print_str_command,                           1},
    {"print_debugdump",       file_name_command<print_debugdump>,          1},

    // ---- model building

    // ---- model queries

    // ---- solving and results

    // ---- solver settings
};
// clang-format on

const std::size_t command_count = sizeof command_table / sizeof command_table[0];
