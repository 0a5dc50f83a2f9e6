#include "help.h"

#include <algorithm>
#include <sstream>

// The command reference in Markdown, written from the command table by
// kestrix-reference when the runner is built.
extern const char command_reference_md[];

namespace kestrix_run {

namespace {

// One part of the reference: what stands under an anchor, its heading apart.
struct entry {
    std::string id;
    int level = 0;  // 2: a group or the constants; 3: a command or a group of constants
    std::string heading;
    std::vector<std::string> lines;
};

std::vector<entry> read_reference() {
    std::vector<entry> entries;
    std::istringstream text(command_reference_md);
    const std::string anchor = "<a id=\"";
    for (std::string line; std::getline(text, line);) {
        if (line.compare(0, anchor.size(), anchor) == 0) {
            entries.emplace_back();
            entries.back().id = line.substr(anchor.size(), line.find('"', anchor.size()) - anchor.size());
        } else if (!entries.empty() && entries.back().heading.empty() && !line.empty() && line[0] == '#') {
            std::size_t level = line.find(' ');
            entries.back().level = static_cast<int>(level);
            entries.back().heading = line.substr(level + 1);
        } else if (!entries.empty()) {
            entries.back().lines.push_back(line);
        }
    }
    return entries;
}

const std::vector<entry> &reference() {
    static const std::vector<entry> entries = read_reference();
    return entries;
}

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

// An entry's lines as plain text: tables aligned, blank lines single.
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

const entry *find(const std::string &id, int level) {
    for (const entry &e : reference())
        if (e.id == id && e.level == level) return &e;
    return nullptr;
}

std::string first_line(const entry &e) {
    for (const std::string &line : e.lines)
        if (!line.empty()) return plain(line);
    return "";
}

std::string groups_text() {
    std::string out =
        "The commands of kestrix by group. help NAME shows a command, help GROUP\n"
        "what each command of a group does, help constants lp_solve's constants.\n";
    std::vector<std::string> names;
    for (const entry &e : reference()) {
        if (e.level == 2) {
            if (!names.empty()) names.back().pop_back();
            if (!names.empty()) out += wrapped(names, "    ", "    ");
            names.clear();
            if (e.id == "constants") break;
            out += "\n" + wrapped(words_of(e.heading + " (help " + e.id + "): " + first_line(e)), "", "  ");
        } else if (e.level == 3) {
            names.push_back(plain(e.heading) + ",");
        }
    }
    return out;
}

// A group's commands, each with its line of what it does.
std::string group_text(const entry &group) {
    std::vector<std::pair<std::string, std::string>> commands;
    std::size_t width = 0;
    bool inside = false;
    for (const entry &e : reference()) {
        if (e.level == 2) inside = &e == &group;
        if (!inside || e.level != 3) continue;
        std::string name = plain(e.heading), summary = first_line(e);
        if (summary.compare(0, 17, "Another name for ") == 0) summary = summary.substr(0, summary.find(':')) + ".";
        commands.emplace_back(name, summary);
        width = std::max(width, name.size());
    }
    std::string out = group.heading + ": " + first_line(group) + "\n\n";
    for (const auto &[name, summary] : commands) out += "  " + name + std::string(width - name.size() + 2, ' ') + summary + "\n";
    return out;
}

std::string constants_text(const entry &constants) {
    std::string out = constants.heading + "\n\n" + body_text(constants.lines);
    for (const entry &e : reference())
        if (e.level == 3 && e.id.compare(0, 10, "constants-") == 0) out += "\n" + e.heading + "\n\n" + body_text(e.lines);
    return out;
}

// A command's entry; an alias's is followed by the entry of the command it names.
std::string command_text(const entry &command) {
    std::string out = plain(command.heading) + "\n\n" + body_text(command.lines);
    const std::string first = first_line(command);
    if (first.compare(0, 17, "Another name for ") == 0) {
        std::string name = first.substr(17, first.find(':') - 17);
        if (const entry *named = find(name, 3)) out += "\n" + command_text(*named);
    }
    return out;
}

}  // namespace

std::optional<std::string> help_topic(const std::vector<token> &tokens) {
    std::vector<const token *> words;
    for (const token &t : tokens)
        if (t.kind != token::kind_t::line_end) words.push_back(&t);
    if (!words.empty() && words.back()->kind == token::kind_t::symbol && words.back()->spelling == ";") words.pop_back();
    if (words.empty() || words.size() > 2 || words[0]->kind != token::kind_t::name || words[0]->spelling != "help")
        return std::nullopt;
    if (words.size() == 1) return std::string();
    if (words[1]->kind != token::kind_t::name) return std::nullopt;
    return words[1]->spelling;
}

std::optional<std::string> help_text(const std::string &topic) {
    if (topic.empty()) return groups_text();
    if (topic == "constants") {
        if (const entry *constants = find(topic, 2)) return constants_text(*constants);
    }
    if (const entry *group = find(topic, 2)) return group_text(*group);
    if (topic.compare(0, 10, "constants-") != 0)
        if (const entry *command = find(topic, 3)) return command_text(*command);
    return std::nullopt;
}

}  // namespace kestrix_run
