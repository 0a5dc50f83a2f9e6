// One valid call of every command, on a standard model, from the command
// table's examples, with the kind of each argument from the command
// reference: the calls that the host-fault and bad-input tests walk.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "command_reference.h"
#include "test_support.h"

// A scratch folder for the files the calls write and read.
inline const std::string &scratch_dir() {
    static const std::string dir = temp_file("kestrix_scenarios_" + std::to_string(getpid()));
    return dir;
}
inline std::string scratch(const char *name) { return scratch_dir() + "/" + name; }

// Handle 0, in a registry emptied first: a solved MIP of 2 rows and 3 columns
// with names; it prints to a scratch file, and has been written as LP, MPS and
// free MPS.
inline void build_standard_model(kestrix_host::plugin &host) {
    host.set_print_service(true);
    for (double h : host.call({"print_handle"})[0].reals()) host.call({"delete_lp", h});
    host.take_printed();
    const std::vector<std::vector<value>> setup = {
        {"make_lp", 0, 3},
        {"set_outputfile", 0, scratch("print.txt")},
        {"set_obj_fn", 0, std::vector<double>{1, 2, 3}},
        {"add_constraint", 0, std::vector<double>{1, 1, 1}, 1, 10},
        {"add_constraint", 0, std::vector<double>{1, 0, 2}, 2, 2},
        {"set_int", 0, 3, 1},
        {"set_col_name", 0, 1, "x"},
        {"set_row_name", 0, 1, "cap"},
        {"write_lp", 0, scratch("model.lp")},
        {"write_mps", 0, scratch("model.mps")},
        {"write_freemps", 0, scratch("model.fmps")},
        {"solve", 0},
    };
    for (const auto &args : setup) {
        call_result r = host.call(args);
        ASSERT_TRUE(r.ok()) << args[0].text() << ": " << r.error;
    }
}

struct scenario {
    std::vector<value> args;  // the command name first
    // From the call's form in the reference: how many results the call asks
    // for (every one the form gives, its status result too; at least one);
    // one letter for each argument after the name: H handle, S scalar (real,
    // integer or flag), T text (a label, cut to its longest), F file name,
    // library name or option text of up to 259 characters, O option text of
    // up to 49, X a text of any length, V numeric vector, L name list, M whole matrix; and the count
    // the argument-count message names when one more argument is given, -1
    // where one more argument is another valid form (or ignored).
    int results;
    std::string kinds;
    int count_with_one_more;
};

inline std::string describe(const scenario &s) {
    return s.args[0].text() + " with " + std::to_string(s.args.size() - 1) + " arguments";
}

inline char kind_letter(const reference::argument &a) {
    if (a.kind == "handle") return 'H';
    if (a.kind == "real" || a.kind == "integer" || a.kind == "flag") return 'S';
    if (a.kind == "text") return 'T';
    if (a.kind == "file") return a.max_length == 49 ? 'O' : 'F';
    if (a.kind == "whole text") return 'X';
    if (a.kind == "vector") return 'V';
    if (a.kind == "names") return 'L';
    if (a.kind == "matrix") return 'M';
    throw std::logic_error("no letter for the argument kind " + a.kind);
}

inline scenario scenario_of(std::vector<value> args) {
    const reference::command &c = reference::named(args[0].text());
    const std::size_t given = args.size() - 1;
    const reference::form *f = reference::form_for(c, given);
    if (!f) throw std::logic_error(describe({args, 0, "", 0}) + ": no form of the command takes them");
    scenario s{std::move(args), std::max(1, f->results + (f->status_result ? 1 : 0)), "", -1};
    if (!f->any_count)
        for (const reference::argument &a : f->arguments) s.kinds += kind_letter(a);
    if (!reference::form_for(c, given + 1)) s.count_with_one_more = static_cast<int>(c.forms.back().arguments.size());
    return s;
}

// The values of an example call's arguments, as the command table writes
// them: h is handle 0, numbers, 'texts', [1 2 3] vectors, [1 1 1; 1 0 2]
// matrices, ['a'; 'b'] names.
inline value example_value(const std::string &text) {
    const std::size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    const std::string item = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    if (item == "h") return 0.0;
    if (item.size() >= 2 && item.front() == '\'' && item.back() == '\'') return item.substr(1, item.size() - 2);
    if (item.empty() || item.front() != '[') return std::stod(item);
    std::vector<std::string> rows{""};
    for (char c : item.substr(1, item.size() - 2)) {
        if (c == ';') rows.emplace_back();
        else rows.back().push_back(c);
    }
    if (item.find('\'') != std::string::npos) {
        std::vector<std::string> names;
        for (const std::string &row : rows) names.push_back(example_value(row).text());
        return value::char_rows(names);
    }
    std::vector<std::vector<double>> numbers;
    for (const std::string &row : rows) {
        numbers.emplace_back();
        std::istringstream in(row);
        for (double x; in >> x;) numbers.back().push_back(x);
    }
    if (numbers.size() == 1) return numbers[0];
    std::vector<double> column_major;
    for (std::size_t j = 0; j < numbers[0].size(); ++j)
        for (const std::vector<double> &row : numbers) column_major.push_back(row.at(j));
    return value::reals(static_cast<int>(numbers.size()), static_cast<int>(numbers[0].size()), column_major);
}

// An example call of command c: its name, then each argument, one named
// file in the scratch folder.
inline std::vector<value> example_call(const reference::command &c, const std::string &example) {
    std::vector<std::string> items;
    if (example.find_first_not_of(' ') != std::string::npos) {
        items.emplace_back();
        bool quoted = false;
        int depth = 0;
        for (char ch : example) {
            quoted ^= ch == '\'';
            depth += !quoted && ch == '[' ? 1 : !quoted && ch == ']' ? -1 : 0;
            if (ch == ',' && !quoted && depth == 0) items.emplace_back();
            else items.back().push_back(ch);
        }
    }
    std::vector<value> args{c.name};
    for (const std::string &item : items) args.push_back(example_value(item));
    if (const reference::form *f = reference::form_for(c, items.size()))
        for (std::size_t k = 0; k < items.size() && !f->any_count; ++k)
            if (f->arguments[k].name == "file") args[k + 1] = scratch(args[k + 1].text().c_str());
    return args;
}

// One valid call of every command: the command table's examples, and for
// every command without them (the settings), a call of each form with handle
// 0 and 1 for every number.
inline std::vector<scenario> every_command() {
    std::vector<scenario> all;
    for (const reference::command &c : reference::commands()) {
        for (const std::string &example : c.examples) all.push_back(scenario_of(example_call(c, example)));
        if (!c.examples.empty()) continue;
        for (const reference::form &f : c.forms) {
            std::vector<value> args{c.name};
            for (const reference::argument &a : f.arguments) {
                if (kind_letter(a) == 'H') args.push_back(0.0);
                else if (kind_letter(a) == 'S') args.push_back(1.0);
                else throw std::logic_error(c.name + " takes a " + a.kind + ": give it an example in the command table");
            }
            all.push_back(scenario_of(args));
        }
    }
    return all;
}
