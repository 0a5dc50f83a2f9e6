// The command table: one row per command name, aliases as rows of their own.
#pragma once

#include <cstddef>
#include <cstdint>

using command_handler = void (*)();

struct command_entry {
    const char *name;
    command_handler handler;
    int32_t needs_handle;  // 1: argument 1 must be a valid handle
};

extern const command_entry command_table[];
extern const std::size_t command_count;
