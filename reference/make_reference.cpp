// Writes the command reference from the command table itself:
// commands.md for people, commands.json for the programs that write the
// Python docstrings and the Octave help, pairs_forms.h, the table's pairs
// forms for the MEX gateway, and command_names.h, every command's name for
// the hosts' suggestions. `kestrix-reference DIR` writes the four into DIR;
// `kestrix-reference --check DIR` fails when DIR holds other text than it
// would write. `kestrix-reference --runner-help FILE` writes the runner's
// help topics and lp_solve's constants as C++ source.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "constants.h"
#include "gateway/command_table.h"

namespace {

const argument_spec handle_argument{"h", value_kind::handle, "the model's handle"};

const char *kind_name(value_kind kind) {
    switch (kind) {
        case value_kind::handle: return "handle";
        case value_kind::real: return "real";
        case value_kind::integer: return "integer";
        case value_kind::flag: return "flag";
        case value_kind::text: return "text";
        case value_kind::file: return "file";
        case value_kind::whole_text: return "whole text";
        case value_kind::vector: return "vector";
        case value_kind::names: return "names";
        case value_kind::matrix: return "matrix";
    }
    return "";
}

const group_entry &text_of(command_group group) {
    for (std::size_t g = 0; g < group_count; ++g)
        if (command_groups[g].group == group) return command_groups[g];
    return command_groups[0];
}

const std::vector<group_entry> &groups() {
    static const std::vector<group_entry> all(command_groups, command_groups + group_count);
    return all;
}

// ---- what the writers read of a row, its alias resolved

[[noreturn]] void table_fault(const command_entry &row, const std::string &fault) {
    std::fprintf(stderr, "kestrix-reference: command table, row %s: %s\n", row.name, fault.c_str());
    std::exit(2);
}

// The row whose forms serve this one; an alias must name an earlier row that
// is no alias.
const command_entry &serving(const command_entry &row) {
    if (!row.alias_of) return row;
    for (const command_entry *r = command_table; r != &row; ++r)
        if (std::strcmp(r->name, row.alias_of) == 0 && !r->alias_of) return *r;
    table_fault(row, std::string("an alias of ") + row.alias_of + ", which is no earlier row");
}

// Every argument of a form after the command name: the handle first.
std::vector<argument_spec> arguments_of(const command_entry &command, const form_spec &form) {
    std::vector<argument_spec> all;
    if (command.needs_handle) all.push_back(handle_argument);
    all.insert(all.end(), form.arguments.begin(), form.arguments.end());
    return all;
}

// The arguments' names in the order the handler reads them: the handle first
// (dispatch checks it), then the form's read order.
std::vector<std::string> read_order(const command_entry &row, const command_entry &command, const form_spec &form) {
    std::vector<std::string> names;
    if (command.needs_handle) names.push_back(handle_argument.name);
    if (!*form.read_order) {
        for (const argument_spec &a : form.arguments) names.push_back(a.name);
        return names;
    }
    std::istringstream words(form.read_order);
    for (std::string word; words >> word;) names.push_back(word);
    for (const argument_spec &a : form.arguments) {
        int found = 0;
        for (const std::string &name : names) found += name == a.name;
        if (found != 1) table_fault(row, std::string("the read order names ") + a.name + " " + std::to_string(found) + " times");
    }
    if (names.size() != form.arguments.size() + (command.needs_handle ? 1 : 0))
        table_fault(row, std::string("the read order \"") + form.read_order + "\" names what the form does not take");
    return names;
}

const constant_group &constants_named(const command_entry &row, const char *name) {
    for (const constant_group &g : constant_groups)
        if (std::strcmp(g.name, name) == 0) return g;
    table_fault(row, std::string("no constants group ") + name);
}

// The message of a call whose argument count no form has; empty when every
// count is taken.
std::string count_message(const command_entry &row, const command_entry &command) {
    const form_spec &last = *(command.forms.end() - 1);
    if (last.any_count) return "";
    int n = argument_count(command, last);
    return std::string(row.name) + " requires " + std::to_string(n) + " argument" + (n == 1 ? "" : "s") + ".";
}

std::string anchor(const std::string &text) {
    std::string id;
    for (char c : text) id += c == ' ' ? '-' : c;
    return id;
}

std::string command_help(const command_entry &row);

// ---- commands.json

std::string json_text(const char *text) {
    std::string out = "\"";
    for (const char *p = text; *p; ++p) {
        switch (*p) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default: out += *p;
        }
    }
    return out + "\"";
}
std::string json_text(const std::string &text) { return json_text(text.c_str()); }

std::string json_argument(const command_entry &row, const argument_spec &a) {
    std::string out = "{\"name\": " + json_text(a.name) + ", \"kind\": " + json_text(kind_name(a.kind));
    if (a.kind == value_kind::vector || a.kind == value_kind::names) out += ", \"length\": " + json_text(a.size);
    if (a.kind == value_kind::matrix) out += ", \"shape\": " + json_text(a.size);
    out += ", \"meaning\": " + json_text(a.meaning);
    if (a.kind == value_kind::text || a.kind == value_kind::file) out += ", \"max_length\": " + std::to_string(a.longest);
    if (a.constants) out += ", \"constants\": " + json_text(constants_named(row, a.constants).name);
    return out + "}";
}

template <typename T, typename Write>
std::string json_list(const T &items, const std::string &indent, Write write) {
    std::size_t count = std::size(items), i = 0;
    if (count == 0) return "[]";
    std::string out = "[\n";
    for (const auto &item : items) out += indent + "  " + write(item) + (++i < count ? ",\n" : "\n");
    return out + indent + "]";
}

const char *ending_name(solve_ending ending) {
    switch (ending) {
        case solve_ending::optimal: return "optimal";
        case solve_ending::stopped: return "stopped";
        case solve_ending::infeasible: return "infeasible";
        case solve_ending::unbounded: return "unbounded";
        case solve_ending::failed: return "failed";
    }
    return "";
}

std::string json_outcome(const outcome_spec &o) {
    return "{\"code\": " + std::to_string(o.code) + ", \"ending\": " + json_text(ending_name(o.ending)) +
           ", \"solution\": " + (o.solution ? "true" : "false") + "}";
}

std::string json_result(const command_entry &row, const result_spec &r) {
    std::string out = "{\"name\": " + json_text(r.name) + ", \"type\": " + json_text(kind_name(r.kind)) +
                      ", \"shape\": " + json_text(r.shape) + ", \"meaning\": " + json_text(r.meaning);
    if (r.constants) out += ", \"constants\": " + json_text(constants_named(row, r.constants).name);
    if (std::size(r.outcomes)) out += ", \"outcomes\": " + json_list(r.outcomes, "            ", json_outcome);
    return out + "}";
}

// The place of the vector a form's pairs form takes, among all the form's
// arguments (the handle first, from 0): its one vector or matrix argument.
std::size_t pairs_place(const command_entry &row, const command_entry &command, const form_spec &form) {
    std::vector<argument_spec> all = arguments_of(command, form);
    std::vector<std::size_t> vectors;
    for (std::size_t k = 0; k < all.size(); ++k)
        if (all[k].kind == value_kind::vector || all[k].kind == value_kind::matrix) vectors.push_back(k);
    if (vectors.size() != 1) table_fault(row, std::string("the form of pairs form ") + form.pairs.command + " has " +
                                                  std::to_string(vectors.size()) + " vector arguments, not one");
    return vectors[0];
}

// What a pairs form's numbers are: "columns", "rows" or "matrix columns".
std::string numbers_name(const pairs_form &pairs) {
    return pairs.numbers == pair_numbers::columns ? "columns" : pairs.numbers == pair_numbers::rows ? "rows" : "matrix columns";
}

// A form's pairs form: the command, the place of the vector it takes and
// what its numbers are.
std::string json_pairs(const command_entry &row, const command_entry &command, const form_spec &form) {
    if (form.pairs.numbers == pair_numbers::none) return "null";
    return "{\"command\": " + json_text(form.pairs.command) + ", \"argument\": " +
           std::to_string(pairs_place(row, command, form)) + ", \"numbers\": " + json_text(numbers_name(form.pairs)) +
           "}";
}

std::string json_form(const command_entry &row, const command_entry &command, const form_spec &form) {
    const std::string in = "          ";
    std::vector<std::string> order = read_order(row, command, form);
    std::string out = "{\n";
    out += in + "\"arguments\": " +
           json_list(arguments_of(command, form), in, [&](const argument_spec &a) { return json_argument(row, a); }) +
           ",\n";
    out += in + "\"results\": " +
           json_list(form.results, in, [&](const result_spec &r) { return json_result(row, r); }) + ",\n";
    out += in + "\"status_result\": " + (form.status_result ? "true" : "false") + ",\n";
    out += in + "\"read_order\": [";
    for (std::size_t i = 0; i < order.size(); ++i) out += (i ? ", " : "") + json_text(order[i]);
    out += "],\n";
    out += in + "\"any_count\": " + (form.any_count ? "true" : "false") + ",\n";
    out += in + "\"pairs\": " + json_pairs(row, command, form) + "\n";
    return out + "        }";
}

std::string json_command(const command_entry &row) {
    const command_entry &command = serving(row);
    const std::string in = "      ";
    std::string message = count_message(row, command);
    std::string out = "{\n";
    out += in + "\"name\": " + json_text(row.name) + ",\n";
    out += in + "\"group\": " + json_text(text_of(command.group).name) + ",\n";
    out += in + "\"alias_of\": " + (row.alias_of ? json_text(row.alias_of) : "null") + ",\n";
    out += in + "\"needs_handle\": " + (command.needs_handle ? "true" : "false") + ",\n";
    out += in + "\"lp_solve\": " + json_text(command.lp_solve) + ",\n";
    out += in + "\"summary\": " + json_text(command.summary) + ",\n";
    out += in + "\"forms\": " +
           json_list(command.forms, "      ", [&](const form_spec &f) { return json_form(row, command, f); }) + ",\n";
    std::vector<std::string> examples;
    for (const char *example : command.examples) examples.push_back(json_text(example));
    out += in + "\"examples\": [";
    for (std::size_t i = 0; i < examples.size(); ++i) out += (i ? ", " : "") + examples[i];
    out += "],\n";
    out += in + "\"count_message\": " + (message.empty() ? "null" : json_text(message)) + ",\n";
    out += in + "\"help\": " + json_text(command_help(row)) + "\n";
    return out + "    }";
}

std::string commands_json(const std::string &version) {
    std::string out = "{\n";
    out += "  \"note\": \"Generated from the command table by `make docs`; do not edit.\",\n";
    out += "  \"version\": " + json_text(version) + ",\n";
    out += "  \"usage\": " + json_text(usage_text) + ",\n";
    out += "  \"groups\": " + json_list(groups(), "  ", [](const group_entry &g) {
               return "{\"name\": " + json_text(g.name) + ", \"title\": " + json_text(g.title) +
                      ", \"summary\": " + json_text(g.summary) + "}";
           }) + ",\n";
    std::vector<const command_entry *> rows;
    for (std::size_t r = 0; r < command_count; ++r) rows.push_back(&command_table[r]);
    out += "  \"commands\": " + json_list(rows, "  ", [](const command_entry *row) { return json_command(*row); }) + ",\n";
    std::vector<std::string> constants;
    for (const constant_group &g : constant_groups)
        for (const named_constant &c : g.constants)
            constants.push_back("{\"group\": " + json_text(g.name) + ", \"name\": " + json_text(c.name) +
                                ", \"value\": " + std::to_string(c.value) + ", \"meaning\": " + json_text(c.meaning) + "}");
    out += "  \"constants\": " + json_list(constants, "  ", [](const std::string &c) { return c; }) + ",\n";
    out += "  \"constant_groups\": " + json_list(constant_groups, "  ", [](const constant_group &g) {
               return "{\"name\": " + json_text(g.name) + ", \"note\": " + json_text(g.note) + "}";
           }) + "\n";
    return out + "}\n";
}

// ---- commands.md

std::string md_kind(const argument_spec &a) {
    std::string kind = kind_name(a.kind);
    switch (a.kind) {
        case value_kind::vector: return kind + (std::strcmp(a.size, "any") == 0 ? ", any length" : std::string(" of ") + a.size);
        case value_kind::names: return kind + ", " + a.size + " rows";
        case value_kind::matrix: return kind + ", " + a.size;
        case value_kind::text: return kind + ", up to " + std::to_string(a.longest) + " characters (more are cut)";
        case value_kind::file: return kind + ", up to " + std::to_string(a.longest) + " characters";
        case value_kind::whole_text: return kind + ", any length";
        default: return kind;
    }
}

std::string md_meaning(const char *meaning, const char *constants) {
    std::string out = meaning;
    if (constants) out += std::string(" ([") + constants + "](#" + anchor(std::string("constants ") + constants) + "))";
    return out;
}

std::string md_call(const command_entry &row, const command_entry &command, const form_spec &form) {
    std::vector<std::string> results;
    for (const result_spec &r : form.results) results.push_back(r.name);
    if (form.status_result) results.push_back("ok");
    std::string out = "    ";
    if (results.size() == 1) out += results[0] + " = ";
    if (results.size() > 1) {
        out += "[";
        for (std::size_t i = 0; i < results.size(); ++i) out += (i ? ", " : "") + results[i];
        out += "] = ";
    }
    out += std::string("kestrix('") + row.name + "'";
    for (const argument_spec &a : arguments_of(command, form)) out += std::string(", ") + a.name;
    if (form.any_count) out += ", ...";
    return out + ")\n";
}

// "a, b" as "`a`, `b`"; none as "none".
std::string md_functions(const std::string &functions) {
    if (functions.empty()) return "none";
    std::string out;
    std::size_t at = 0;
    for (std::size_t comma; (comma = functions.find(", ", at)) != std::string::npos; at = comma + 2)
        out += "`" + functions.substr(at, comma - at) + "`, ";
    return out + "`" + functions.substr(at) + "`";
}

bool same_argument(const argument_spec &a, const argument_spec &b) {
    return std::strcmp(a.name, b.name) == 0 && a.kind == b.kind && std::strcmp(a.meaning, b.meaning) == 0 &&
           std::strcmp(a.size, b.size) == 0 && a.longest == b.longest;
}

bool same_result(const result_spec &a, const result_spec &b) {
    return std::strcmp(a.name, b.name) == 0 && a.kind == b.kind && std::strcmp(a.shape, b.shape) == 0 &&
           std::strcmp(a.meaning, b.meaning) == 0;
}

// What each value of an outcome result ends in, a line for each ending.
std::string md_outcomes(const result_spec &r) {
    std::string out = "How each `" + std::string(r.name) + "` ends the solve:\n\n";
    for (solve_ending ending : {solve_ending::optimal, solve_ending::stopped, solve_ending::infeasible,
                                solve_ending::unbounded, solve_ending::failed})
        for (bool solution : {true, false}) {
            std::string codes;
            for (const outcome_spec &o : r.outcomes)
                if (o.ending == ending && o.solution == solution)
                    codes += (codes.empty() ? "" : ", ") + std::to_string(o.code);
            if (codes.empty()) continue;
            out += std::string("- ") + ending_name(ending) + (solution ? ", with a solution" : "") + ": " + codes + "\n";
        }
    return out + "\n";
}

std::string md_command(const command_entry &row) {
    const command_entry &command = serving(row);
    std::string out = std::string("<a id=\"") + row.name + "\"></a>\n\n### `" + row.name + "`\n\n";
    if (row.alias_of) {
        return out + "Another name for [`" + row.alias_of + "`](#" + row.alias_of + "): the same forms, results and " +
               "lp_solve call; messages name `" + row.name + "`.\n\n";
    }
    out += std::string(command.summary) + "\n\n";
    for (const form_spec &form : command.forms) out += md_call(row, command, form);
    out += "\n";
    // The arguments and results of all forms, each once.
    std::vector<argument_spec> arguments;
    std::vector<result_spec> results;
    bool status = false;
    for (const form_spec &form : command.forms) {
        for (const argument_spec &a : arguments_of(command, form)) {
            bool seen = false;
            for (const argument_spec &b : arguments) seen = seen || same_argument(a, b);
            if (!seen) arguments.push_back(a);
        }
        for (const result_spec &r : form.results) {
            bool seen = false;
            for (const result_spec &s : results) seen = seen || same_result(r, s);
            if (!seen) results.push_back(r);
        }
        status = status || form.status_result;
    }
    if (!arguments.empty()) {
        out += "| argument | kind | meaning |\n|---|---|---|\n";
        for (const argument_spec &a : arguments) {
            if (a.constants) constants_named(row, a.constants);
            out += std::string("| `") + a.name + "` | " + md_kind(a) + " | " + md_meaning(a.meaning, a.constants) + " |\n";
        }
        out += "\n";
    }
    if (!results.empty() || status) {
        out += "| result | type | shape | meaning |\n|---|---|---|---|\n";
        for (const result_spec &r : results) {
            if (r.constants) constants_named(row, r.constants);
            out += std::string("| `") + r.name + "` | " + kind_name(r.kind) + " | " + r.shape + " | " +
                   md_meaning(r.meaning, r.constants) + " |\n";
        }
        if (status) out += "| `ok` | flag | 1x1 | the status: 1 when lp_solve answered true |\n";
        out += "\n";
        for (const result_spec &r : results)
            if (std::size(r.outcomes)) out += md_outcomes(r);
    }
    for (const form_spec &form : command.forms) {
        if (!*form.read_order) continue;
        std::vector<std::string> order = read_order(row, command, form);
        out += "With " + std::to_string(argument_count(command, form)) + " arguments they are read in the order";
        for (std::size_t i = 0; i < order.size(); ++i) out += std::string(i ? ", `" : " `") + order[i] + "`";
        out += ": of two wrong arguments, the earlier in this order gives the message.\n\n";
    }
    std::string message = count_message(row, command);
    out += "lp_solve: " + md_functions(command.lp_solve) + ". ";
    out += message.empty() ? std::string("Any number of arguments is taken.") : "Other argument counts: \"" + message + "\"";
    return out + "\n\n";
}

std::string commands_md(const std::string &version) {
    std::string out =
        "<!-- Generated from the command table by `make docs`; do not edit. -->\n\n"
        "# kestrix command reference\n\n"
        "kestrix " + version + ": every command of the plug-in, its forms, arguments and results, the lp_solve "
        "function it calls, and lp_solve's constants. The same facts for programs are in "
        "[commands.json](commands.json).\n\n"
        "    [r1, r2, ...] = kestrix('name', arg1, arg2, ...)\n\n"
        "- **Forms.** A command's forms differ in their argument count, which counts every argument after the "
        "name, the handle included. A call whose count no form has ends with \"NAME requires N arguments.\" "
        "(\"1 argument.\"), NAME as called and N the count of its last form. A command on a model called with its "
        "name alone ends with \"An lp handle is required.\", one whose handle holds no model with "
        "\"NAME: Invalid lp handle.\", and a name that is no command with \"NAME: Unimplemented.\".\n"
        "- **Arguments.** `h` is a handle from `make_lp` or a reader. A real, integer or flag is a 1x1 number "
        "(else \"Expecting a scalar argument.\"): an integer is truncated toward zero, a flag is the low 8 bits of "
        "that integer (256 is 0). A text or file is a one-row character value (else \"Expecting a character "
        "element.\" or \"Expecting a single row string.\"); a text longer than its limit is cut, a file refused "
        "(\"Expecting a text of at most N characters.\"), and so is one holding a NUL (\"Expecting a text without "
        "NUL characters.\"). A vector is a numeric row or column of the length given, in the model's Nrows and "
        "Ncolumns at the call; names a character matrix of that many rows (else \"invalid vector.\"). A NaN "
        "bound for a model or a setting is refused: the command answers 0 where it answers, and nothing "
        "changes.\n"
        "- **Results.** real, integer (a count, an index or a code), handle, flag (lp_solve's 1 or 0), text (one "
        "row) and names (one a row, padded with blanks). Result 0 is always made, the others only when the call "
        "asks for them. Where a form has a status result it follows the others as `ok`: 1 when lp_solve answered "
        "true.\n\n"
        "| group | commands |\n|---|---|\n";
    for (const group_entry &g : groups()) {
        out += std::string("| [") + g.title + "](#" + g.name + ") |";
        bool first = true;
        for (std::size_t r = 0; r < command_count; ++r) {
            if (serving(command_table[r]).group != g.group) continue;
            out += std::string(first ? " " : ", ") + "[`" + command_table[r].name + "`](#" + command_table[r].name + ")";
            first = false;
        }
        out += " |\n";
    }
    out += "| [Constants](#constants) |";
    for (std::size_t i = 0; i < sizeof constant_groups / sizeof constant_groups[0]; ++i)
        out += std::string(i ? ", " : " ") + "[" + constant_groups[i].name + "](#" +
               anchor(std::string("constants ") + constant_groups[i].name) + ")";
    out += " |\n\n";
    for (const group_entry &g : groups()) {
        out += std::string("<a id=\"") + g.name + "\"></a>\n\n## " + g.title + "\n\n" + g.summary + "\n\n";
        for (std::size_t r = 0; r < command_count; ++r)
            if (serving(command_table[r]).group == g.group) out += md_command(command_table[r]);
    }
    out += "<a id=\"constants\"></a>\n\n## Constants\n\nlp_solve's names and values, from its header `lp_lib.h`.\n\n";
    for (const constant_group &g : constant_groups) {
        out += std::string("<a id=\"") + anchor(std::string("constants ") + g.name) + "\"></a>\n\n### " + g.name +
               "\n\n" + g.note + "\n\n| name | value | meaning |\n|---|---|---|\n";
        for (const named_constant &c : g.constants)
            out += std::string("| `") + c.name + "` | " + std::to_string(c.value) + " | " + c.meaning + " |\n";
        out += "\n";
    }
    out.pop_back();
    return out;
}

// ---- help texts: what every host shows of a command, and the runner's
// help of the groups and the constants, in lines of at most 78 characters.

// Markdown's marks out: code quotes, bold, and links, whose text stays.
std::string plain(const std::string &line) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '`') continue;
        if (line.compare(i, 2, "**") == 0) {
            ++i;
            continue;
        }
        std::size_t text_end = line[i] == '[' ? line.find(']', i) : std::string::npos;
        if (text_end != std::string::npos && line.compare(text_end, 2, "](") == 0 &&
            line.find(')', text_end) != std::string::npos) {
            out += plain(line.substr(i + 1, text_end - i - 1));
            i = line.find(')', text_end);
            continue;
        }
        out += line[i];
    }
    return out;
}

// Words in lines of at most 78 characters, the first line indented by
// `first`, the others by `indent`.
std::string wrapped(const std::vector<std::string> &words, const std::string &first, const std::string &indent) {
    std::string out, line = first;
    bool line_empty = true;
    for (const std::string &word : words) {
        if (!line_empty && line.size() + 1 + word.size() > 78) {
            out += line + "\n";
            line = indent;
            line_empty = true;
        }
        line += (line_empty ? "" : " ") + word;
        line_empty = false;
    }
    return out + line + "\n";
}

std::vector<std::string> words_of(const std::string &text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

std::vector<std::string> lines_of(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> cells_of(const std::string &row) {
    std::vector<std::string> cells;
    std::istringstream parts(row.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) {
        std::size_t first = cell.find_first_not_of(' '), last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : plain(cell.substr(first, last - first + 1)));
    }
    return cells;
}

// A table's columns aligned, without its rule; each row indented by two.
std::string table_text(const std::vector<std::string> &rows) {
    std::vector<std::vector<std::string>> table;
    std::vector<std::size_t> widths;
    for (const std::string &row : rows) {
        if (row.compare(0, 4, "|---") == 0) continue;
        table.push_back(cells_of(row));
        widths.resize(std::max(widths.size(), table.back().size()));
        for (std::size_t c = 0; c < table.back().size(); ++c) widths[c] = std::max(widths[c], table.back()[c].size());
    }
    std::string out;
    for (const std::vector<std::string> &cells : table) {
        std::string line = " ";
        for (std::size_t c = 0; c < cells.size(); ++c) line += " " + cells[c] + std::string(widths[c] - cells[c].size() + 1, ' ');
        out += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    }
    return out;
}

// Markdown lines as plain text: tables aligned, paragraphs wrapped, code
// kept, blank lines single.
std::string body_text(const std::vector<std::string> &lines) {
    std::string out;
    std::vector<std::string> table;
    auto end_table = [&] {
        if (!table.empty()) out += table_text(table);
        table.clear();
    };
    for (const std::string &line : lines) {
        if (!line.empty() && line[0] == '|') {
            table.push_back(line);
            continue;
        }
        end_table();
        if (line.empty() && (out.empty() || out.compare(out.size() - 2, 2, "\n\n") == 0)) continue;
        bool code = line.compare(0, 4, "    ") == 0;
        out += code || line.empty() ? line + "\n" : wrapped(words_of(plain(line)), "", "");
    }
    end_table();
    while (out.size() > 1 && out.compare(out.size() - 2, 2, "\n\n") == 0) out.pop_back();
    return out;
}

// A command's help: its name, then its entry of the reference as plain
// text; an alias's is followed by the help of the command it names.
std::string command_help(const command_entry &row) {
    std::vector<std::string> lines = lines_of(md_command(row));
    lines.erase(lines.begin(), lines.begin() + 3);  // the anchor, a blank and the heading
    std::string out = std::string(row.name) + "\n\n" + body_text(lines);
    if (row.alias_of) out += "\n" + command_help(serving(row));
    return out;
}

// The groups, each with what its commands do and their names.
std::string groups_help() {
    std::string out =
        "The commands of kestrix by group. help NAME shows a command, help GROUP\n"
        "what each command of a group does, help constants lp_solve's constants.\n";
    for (const group_entry &g : groups()) {
        out += "\n" + wrapped(words_of(std::string(g.title) + " (help " + g.name + "): " + plain(g.summary)), "", "  ");
        std::vector<std::string> names;
        for (std::size_t r = 0; r < command_count; ++r)
            if (serving(command_table[r]).group == g.group) names.push_back(std::string(command_table[r].name) + ",");
        if (names.empty()) continue;
        names.back().pop_back();
        out += wrapped(names, "    ", "    ");
    }
    return out;
}

// A group's commands, each with its line of what it does.
std::string group_help(const group_entry &g) {
    std::vector<std::pair<std::string, std::string>> commands;
    std::size_t width = 0;
    for (std::size_t r = 0; r < command_count; ++r) {
        const command_entry &row = command_table[r];
        if (serving(row).group != g.group) continue;
        commands.emplace_back(row.name, row.alias_of ? std::string("Another name for ") + row.alias_of + "." : plain(row.summary));
        width = std::max(width, commands.back().first.size());
    }
    std::string out = std::string(g.title) + ": " + plain(g.summary) + "\n\n";
    for (const auto &[name, summary] : commands) out += "  " + name + std::string(width - name.size() + 2, ' ') + summary + "\n";
    return out;
}

// lp_solve's constants, group by group.
std::string constants_help() {
    std::string out = "Constants\n\n" + body_text({"lp_solve's names and values, from its header `lp_lib.h`."});
    for (const constant_group &g : constant_groups) {
        std::vector<std::string> lines = {g.note, "", "| name | value | meaning |", "|---|---|---|"};
        for (const named_constant &c : g.constants)
            lines.push_back(std::string("| `") + c.name + "` | " + std::to_string(c.value) + " | " + c.meaning + " |");
        out += "\n" + std::string(g.name) + "\n\n" + body_text(lines);
    }
    return out;
}

std::string cpp_text(const std::string &text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n\"\n    \""; break;
            default: out += c;
        }
    }
    return out + "\"";
}

// The runner's help topics as C++: "" the groups, each group by its name,
// "constants", and each command; then lp_solve's constants by name.
std::string runner_help_source() {
    std::vector<std::pair<std::string, std::string>> topics = {{"", groups_help()}};
    for (const group_entry &g : groups()) topics.emplace_back(g.name, group_help(g));
    topics.emplace_back("constants", constants_help());
    for (std::size_t r = 0; r < command_count; ++r) topics.emplace_back(command_table[r].name, command_help(command_table[r]));
    std::string out =
        "// Generated from the command table by kestrix-reference; the runner's help.\n"
        "#include \"help.h\"\n\n"
        "namespace kestrix_run {\n\n"
        "extern const help_topic_text help_topics[] = {\n";
    for (const auto &[name, text] : topics) out += "    {" + cpp_text(name) + ",\n     " + cpp_text(text) + "},\n";
    out += "};\nextern const std::size_t help_topic_count = " + std::to_string(topics.size()) + ";\n\n";
    // Each constant once, as the reference lists them, for the script's names.
    std::vector<std::string> named;
    out += "extern const lp_solve_constant lp_solve_constants[] = {\n";
    for (const constant_group &g : constant_groups)
        for (const named_constant &c : g.constants) {
            if (std::find(named.begin(), named.end(), c.name) != named.end()) continue;
            named.push_back(c.name);
            out += "    {" + cpp_text(c.name) + ", " + std::to_string(c.value) + "},\n";
        }
    out += "};\nextern const std::size_t lp_solve_constant_count = " + std::to_string(named.size()) +
           ";\n\n}  // namespace kestrix_run\n";
    return out;
}

// ---- pairs_forms.h

// The rows of the dense forms that have a pairs form, for a gateway in C++
// that routes a sparse vector: each as {name, argument count after the name
// (the handle included), the vector's place among those arguments (from 0),
// pairs command, numbers}.
std::string pairs_header() {
    std::string out =
        "// Generated from the command table by `make docs`; do not edit.\n"
        "// The dense forms whose vector a host holding it sparse passes as the\n"
        "// nonzeros of a pairs form: {name, argument count after the name (the\n"
        "// handle included), the vector's place among them (from 0), pairs\n"
        "// command, what its numbers are}.\n";
    for (std::size_t r = 0; r < command_count; ++r) {
        const command_entry &row = command_table[r];
        const command_entry &command = serving(row);
        for (const form_spec &form : command.forms) {
            if (form.pairs.numbers == pair_numbers::none) continue;
            std::string numbers = "pairs_of_" + numbers_name(form.pairs);
            std::replace(numbers.begin(), numbers.end(), ' ', '_');
            out += std::string("{\"") + row.name + "\", " + std::to_string(argument_count(command, form)) + ", " +
                   std::to_string(pairs_place(row, command, form)) + ", \"" + form.pairs.command + "\", " + numbers + "},\n";
        }
    }
    return out;
}

// ---- command_names.h

// Every command's name, aliases too, for a gateway in C++ that suggests the
// name a mistyped one was meant to be.
std::string names_header() {
    std::string out =
        "// Generated from the command table by `make docs`; do not edit.\n"
        "// Every command's name, its second names too.\n";
    for (std::size_t r = 0; r < command_count; ++r) out += std::string("\"") + command_table[r].name + "\",\n";
    return out;
}

// ---- writing or checking

std::string file_text(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

}  // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--runner-help") == 0) {
        std::ofstream out(argv[2], std::ios::binary);
        out << runner_help_source();
        if (out.flush()) return 0;
        std::fprintf(stderr, "kestrix-reference: cannot write %s\n", argv[2]);
        return 2;
    }
    bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: kestrix-reference [--check] DIR | --runner-help FILE\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    const std::pair<std::string, std::string> files[] = {{"commands.md", commands_md(KESTRIX_VERSION)},
                                                          {"commands.json", commands_json(KESTRIX_VERSION)},
                                                          {"pairs_forms.h", pairs_header()},
                                                          {"command_names.h", names_header()}};
    int stale = 0;
    for (const auto &[name, text] : files) {
        const std::string path = dir + "/" + name;
        if (check) {
            if (file_text(path) != text) {
                std::fprintf(stderr, "%s is out of step with the command table (run make docs)\n", path.c_str());
                ++stale;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        out << text;
        if (!out.flush()) {
            std::fprintf(stderr, "kestrix-reference: cannot write %s\n", path.c_str());
            return 2;
        }
    }
    return stale ? 1 : 0;
}
