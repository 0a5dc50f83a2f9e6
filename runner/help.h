// The runner's own statement `help`: the command groups, or the help of a
// command, of a group or of lp_solve's constants, written from the command
// table into the runner (a command's help is the one in docs/commands.json).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "script.h"

namespace kestrix_run {

// A help topic and its text, as kestrix-reference writes them from the
// command table into the build.
struct help_topic_text {
    const char *topic;
    const char *text;
};
extern const help_topic_text help_topics[];
extern const std::size_t help_topic_count;

// The topic when the tokens spell `help` ("") or `help NAME`, with or
// without a trailing ';'.
std::optional<std::string> help_topic(const std::vector<token> &tokens);

// What help shows for the topic; none when no command, group or "constants"
// has that name.
std::optional<std::string> help_text(const std::string &topic);

// The topic a mistyped one was most likely meant to be; "" when none is near.
std::string closest_topic(const std::string &topic);

// The command a mistyped name was most likely meant to be; "" when none is near.
std::string closest_command(const std::string &name);

// lp_solve's constants, which a script names as variables (LE, PRESOLVE_ROWS):
// each once, written from the command reference into the build.
struct lp_solve_constant {
    const char *name;
    long value;
};
extern const lp_solve_constant lp_solve_constants[];
extern const std::size_t lp_solve_constant_count;

}  // namespace kestrix_run
