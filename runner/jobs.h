// kestrix-run --jobs N: several scripts side by side, each in a kestrix-run
// process of its own (so each loads its own plug-in), at most N at a time.
#pragma once

#include <string>
#include <vector>

namespace kestrix_run {

// Runs `program options... script` for every script, at most `jobs` at once.
// Each script's standard output and error are kept apart and shown whole,
// in the order of scripts, once it and those before it have ended; with more
// than one script its output is headed "==> SCRIPT <==". Ctrl-C starts no
// more scripts (those running stop on it themselves). Answers the worst exit
// status of them: 0 clean, 1 a script failed or was not run, 2 one could not
// start, 128 + N one was killed by signal N.
int run_side_by_side(const std::string &program, const std::vector<std::string> &options,
                     const std::vector<std::string> &scripts, int jobs);

}  // namespace kestrix_run
