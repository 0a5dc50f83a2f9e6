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

}  // namespace kestrix_run
