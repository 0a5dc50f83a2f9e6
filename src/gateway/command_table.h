// The command table: one row per command name, aliases as rows of their own.
// A row says what its command takes and gives: its forms (each an argument
// count, the kind of every argument and the handler that runs it), the
// results of each form, the lp_solve function it calls and one line on what
// it does. Dispatch reads the handle flag and the forms' counts and
// handlers; the command reference (docs/commands.md, docs/commands.json) is
// written from the whole row, the groups' texts and the usage text, and the
// hosts read it there.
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
    whole_text,  // a one-row text of any length that must reach lp_solve whole: refused when holding NUL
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

// How a host holding a form's one vector (or matrix) argument sparse passes
// it instead: as the nonzero values and their numbers of another command's
// pairs form, in the vector's place.
enum class pair_numbers {
    none,            // the form has no pairs form
    columns,         // columns from 1
    rows,            // rows from 0, 0 the objective
    matrix_columns,  // a whole matrix: compressed columns, rows and starts from 0
};

struct pairs_form {
    const char *command = nullptr;
    pair_numbers numbers = pair_numbers::none;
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
    pairs_form pairs = {};
};

enum class command_group { handles, files, building, queries, solving, settings };

// A group's name, title and one line on what its commands do.
struct group_entry {
    command_group group;
    const char *name;
    const char *title;
    const char *summary;
};

struct command_entry {
    const char *name;
    int32_t needs_handle;  // 1: argument 1 must be a valid handle
    command_group group;
    const char *lp_solve;  // the lp_solve functions it calls; "" when none
    const char *summary;
    // Chosen by the call's argument count. A call whose count no form has is
    // refused with the count of the last form.
    std::initializer_list<form_spec> forms;
    // Valid calls, the arguments after the name as a script writes them: h
    // a model's handle, numbers, 'texts', [1 2 3] vectors, [1 0; 0 1]
    // matrices, ['a'; 'b'] names; an argument named file names a file in the
    // folder the calls run in. The calls run on a solved MIP of 2 rows and 3
    // columns, written as model.lp, model.mps and model.fmps. A form of
    // numbers alone needs none: 1 for each number is valid.
    std::initializer_list<const char *> examples = {};
    const char *alias_of = nullptr;  // an alias row: the earlier row it is another name for
};

extern const command_entry command_table[];
extern const std::size_t command_count;
extern const group_entry command_groups[];
extern const std::size_t group_count;

// What a call without arguments prints: a format taking lp_solve's version
// as major, minor, release and build.
extern const char usage_text[];

// Runs the handler of a form on a model, the handle's (current_lp), with
// what every command on a model needs around it (defined with the table).
void run_on_model(const form_spec &form);

// The row whose forms serve this one: itself, or the row an alias names.
const command_entry &serving_row(const command_entry &row);

// The argument count of a form, after the command name, the handle included.
inline int argument_count(const command_entry &command, const form_spec &form) {
    return static_cast<int>(form.arguments.size()) + (command.needs_handle ? 1 : 0);
}
