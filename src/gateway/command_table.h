// The command table: one row per command name, aliases as rows of their own.
// A row says what its command takes and gives: its forms (each an argument
// count, the kind of every argument and the handler that runs it), the
// results of each form, the lp_solve function it calls and one line on what
// it does. Dispatch reads the handle flag and the forms' counts and
// handlers; the command reference (docs/commands.md, docs/commands.json) is
// written from the whole row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

using command_handler = void (*)();

// What an argument takes or a result holds.
enum class value_kind {
    handle,   // a model's handle
    real,     // a number
    integer,  // a number truncated toward zero to an int32: a count, an index or a code
    flag,     // lp_solve's true/false: the low 8 bits of that integer
    text,     // a one-row text that is a label: cut to its longest
    file,     // a one-row text that must reach lp_solve whole: refused when longer or holding NUL
    vector,   // a numeric row or column vector
    names,    // a character matrix, one name a row
    matrix,   // a numeric matrix
};

// An argument after the handle. Its values may be lp_solve's named
// constants, listed in the reference under the group named here.
struct argument_spec {
    const char *name;
    value_kind kind;
    const char *meaning;
    const char *size = "";  // vector, names: how many elements; matrix: its shape
    int longest = 0;        // text, file: the most characters it takes
    const char *constants = nullptr;
};

// How one outcome code of solve ended the solve, for a caller that wants a
// solution: the one-call layers read these from the reference.
enum class solve_ending { optimal, stopped, infeasible, unbounded, failed };

struct outcome_spec {
    int code;
    solve_ending ending;
    bool solution;  // lp_solve holds a solution to read after it
};

struct result_spec {
    const char *name;
    value_kind kind;
    const char *shape;  // in Nrows and Ncolumns: "1x1", "Ncolumns x 1", ...
    const char *meaning;
    const char *constants = nullptr;
    std::initializer_list<outcome_spec> outcomes = {};  // an outcome code: what each of its values means
};

// One way to call a command: the arguments after the handle, in the order
// they stand; the handler that runs a call with that many; its results and
// whether a status result follows them (created only when asked for).
struct form_spec {
    command_handler handler;
    std::initializer_list<argument_spec> arguments;
    std::initializer_list<result_spec> results;
    bool status_result = false;
    // The arguments' names in the order the handler reads them, where that
    // is not the order they stand in: which message a call with two wrong
    // arguments gets.
    const char *read_order = "";
    bool any_count = false;  // takes any number of arguments, and ignores them
};

enum class command_group { handles, files, building, queries, solving, settings };

struct command_entry {
    const char *name;
    int32_t needs_handle;  // 1: argument 1 must be a valid handle
    command_group group;
    const char *lp_solve;  // the lp_solve functions it calls; "" when none
    const char *summary;
    // Chosen by the call's argument count. A call whose count no form has is
    // refused with the count of the last form.
    std::initializer_list<form_spec> forms;
    const char *alias_of = nullptr;  // an alias row: the earlier row it is another name for
};

extern const command_entry command_table[];
extern const std::size_t command_count;

// The row whose forms serve this one: itself, or the row an alias names.
const command_entry &serving_row(const command_entry &row);

// The argument count of a form, after the command name, the handle included.
inline int argument_count(const command_entry &command, const form_spec &form) {
    return static_cast<int>(form.arguments.size()) + (command.needs_handle ? 1 : 0);
}
