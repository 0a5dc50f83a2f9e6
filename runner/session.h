// Runs script statements against the plug-in through the host core and
// keeps the script's variables.
#pragma once

#include <istream>
#include <map>
#include <string>

#include "core.h"
#include "script.h"

namespace kestrix_run {

constexpr int cannot_read = 2;

class session {
public:
    // source names the script in messages ("FILE:LINE: ..."). lp_solve's
    // constants (LE, PRESOLVE_ROWS, ...) are variables from the start.
    session(kestrix_host::core &host, std::string source);

    // Runs every statement of input. A script stops at its first failure and
    // answers 1; interactive input shows a prompt and goes on after failures.
    // Answers 0 when the input ran to its end, cannot_read when it could not
    // be read.
    int run(std::istream &input, bool interactive);

private:
    bool run_tokens(const std::vector<token> &tokens);  // false when it failed (reported)
    void run_statement(const statement &s);
    bool run_call(const statement &s);
    kestrix_host::value evaluate(const expression &e);
    const kestrix_host::value &variable(const expression &e) const;
    kestrix_host::value concatenate(const expression &matrix);
    kestrix_host::value convert(const expression &e);  // int() and float()
    void assign(const std::string &name, const kestrix_host::value &v, bool quiet);
    void report(position where, const std::string &message);
    static void suggest(const std::string &name);  // "did you mean NAME?", unless name is ""

    kestrix_host::core &host_;
    std::string source_;
    std::map<std::string, kestrix_host::value> variables_;
};

}  // namespace kestrix_run
