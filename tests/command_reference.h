// The command reference, docs/commands.json, which `make docs` writes from
// the command table (the suite fails while it is stale): what the sweeps and
// the fuzzer take each command's forms from, so that no list of commands or
// argument kinds stands beside the table.
#pragma once

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#if !defined(KESTRIX_REFERENCE)
#error "KESTRIX_REFERENCE names docs/commands.json"
#endif

namespace reference {

// A JSON value: what the reference holds (objects, lists, texts, numbers,
// true, false, null).
struct json {
    enum class kind_t { null, boolean, number, text, list, object } kind = kind_t::null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<json> list;
    std::map<std::string, json> object;

    const json &operator[](const std::string &key) const {
        static const json none;
        auto found = object.find(key);
        return found == object.end() ? none : found->second;
    }
    bool is_null() const { return kind == kind_t::null; }
};

class json_reader {
public:
    explicit json_reader(const std::string &text) : text_(text) {}

    json whole() {
        json v = value();
        blanks();
        if (at_ < text_.size()) fault("text after the value");
        return v;
    }

private:
    [[noreturn]] void fault(const std::string &what) const {
        throw std::runtime_error(std::string(KESTRIX_REFERENCE) + ": " + what + " at byte " + std::to_string(at_));
    }
    void blanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\t' || text_[at_] == '\r'))
            ++at_;
    }
    bool take(char c) {
        blanks();
        if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
        return false;
    }
    void expect(char c) {
        if (!take(c)) fault(std::string("'") + c + "' expected");
    }
    bool word(const char *w) {
        std::size_t n = std::char_traits<char>::length(w);
        if (text_.compare(at_, n, w) != 0) return false;
        at_ += n;
        return true;
    }
    std::string string() {
        expect('"');
        std::string out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            if (c == '\\' && at_ < text_.size()) {
                char e = text_[at_++];
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e;
            }
            out += c;
        }
        if (at_++ >= text_.size()) fault("a text is not closed");
        return out;
    }
    json value() {
        json v;
        blanks();
        if (at_ >= text_.size()) fault("a value expected");
        char c = text_[at_];
        if (c == '{') {
            v.kind = json::kind_t::object;
            ++at_;
            if (take('}')) return v;
            do {
                std::string key = string();
                expect(':');
                v.object[key] = value();
            } while (take(','));
            expect('}');
        } else if (c == '[') {
            v.kind = json::kind_t::list;
            ++at_;
            if (take(']')) return v;
            do v.list.push_back(value());
            while (take(','));
            expect(']');
        } else if (c == '"') {
            v.kind = json::kind_t::text;
            v.text = string();
        } else if (word("true")) {
            v.kind = json::kind_t::boolean;
            v.boolean = true;
        } else if (word("false")) {
            v.kind = json::kind_t::boolean;
        } else if (word("null")) {
        } else {
            char *end = nullptr;
            v.kind = json::kind_t::number;
            v.number = std::strtod(text_.c_str() + at_, &end);
            if (end == text_.c_str() + at_) fault("a value expected");
            at_ = static_cast<std::size_t>(end - text_.c_str());
        }
        return v;
    }

    const std::string &text_;
    std::size_t at_ = 0;
};

struct argument {
    std::string name;
    std::string kind;  // handle, real, integer, flag, text, file, vector, names, matrix
    int max_length;    // text, file: the most characters taken; else 0
};

struct form {
    std::vector<argument> arguments;  // every argument after the name, the handle first
    int results;                      // its data results, the status result not counted
    bool status_result;
    bool any_count;  // takes any number of arguments
};

struct command {
    std::string name;
    std::string group;  // handles, files, building, queries, solving, settings
    std::string alias_of;  // empty unless an alias
    bool needs_handle;
    std::vector<form> forms;  // an alias carries the forms of the row it names
    std::string count_message;  // what another argument count gets; empty where any count is taken
    std::string summary;
    std::vector<std::string> examples;  // valid calls' arguments, as a script writes them (an alias: its row's)
};

// The whole reference, read once.
inline const json &whole() {
    static const json all = [] {
        std::ifstream in(KESTRIX_REFERENCE, std::ios::binary);
        if (!in) throw std::runtime_error(std::string("cannot read ") + KESTRIX_REFERENCE);
        std::stringstream text;
        text << in.rdbuf();
        return json_reader(text.str()).whole();
    }();
    return all;
}

// What a call without arguments prints, with lp_solve's version 5.5.2.5.
inline std::string usage() {
    std::string text = whole()["usage"].text;
    const std::string version = "%d.%d.%d.%d";
    return text.replace(text.find(version), version.size(), "5.5.2.5");
}

inline std::vector<command> read_commands() {
    std::vector<command> commands;
    for (const json &c : whole()["commands"].list) {
        command row{c["name"].text, c["group"].text, c["alias_of"].text, c["needs_handle"].boolean, {},
                    c["count_message"].text, c["summary"].text, {}};
        for (const json &e : c["examples"].list) row.examples.push_back(e.text);
        for (const json &f : c["forms"].list) {
            form shape{{}, static_cast<int>(f["results"].list.size()), f["status_result"].boolean, f["any_count"].boolean};
            for (const json &a : f["arguments"].list)
                shape.arguments.push_back({a["name"].text, a["kind"].text, static_cast<int>(a["max_length"].number)});
            row.forms.push_back(shape);
        }
        commands.push_back(row);
    }
    return commands;
}

// Every row of the command table, in its order.
inline const std::vector<command> &commands() {
    static const std::vector<command> all = read_commands();
    return all;
}

// The row of a name; throws when there is none.
inline const command &named(const std::string &name) {
    for (const command &c : commands())
        if (c.name == name) return c;
    throw std::runtime_error("no command " + name + " in " + KESTRIX_REFERENCE);
}

// The form a call with this many arguments after the name takes; none when
// its count is not one of the command's.
inline const form *form_for(const command &c, std::size_t argument_count) {
    for (const form &f : c.forms)
        if (f.any_count || f.arguments.size() == argument_count) return &f;
    return nullptr;
}

}  // namespace reference
