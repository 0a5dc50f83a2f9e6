// The runner's own statement `help`: the command groups, or the entry of a
// command, of a group or of lp_solve's constants, from the command reference
// (docs/commands.md) built into the runner.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "script.h"

namespace kestrix_run {

// The topic when the tokens spell `help` ("") or `help NAME`, with or
// without a trailing ';'.
std::optional<std::string> help_topic(const std::vector<token> &tokens);

// What help shows for the topic; none when no command, group or "constants"
// has that name.
std::optional<std::string> help_text(const std::string &topic);

}  // namespace kestrix_run
