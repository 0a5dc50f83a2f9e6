// Model files read by the plug-in itself before lp_solve's readers see them:
// whole, without NUL bytes and within a size, and with only the SOS sections
// lp_solve can take. The writers are in model_writes.cpp.
#include "model_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// ---- reading MPS files
// lp_solve 5.5.2.5's MPS readers crash (in SOS_shift_col) on a member of a
// special ordered set that names no column of the model, and which word of
// a line they take for that column depends on the line's shape: the
// two-column style of fixed MPS (a set type and name, then one column name
// a line, with or without a weight) crashes them. They crash too on an SOS
// section before COLUMNS, and take a set without members, which crashes
// lp_solve once the model gains a column. The plug-in reads the file itself
// and lets through only SOS sections in the form lp_solve writes, after
// COLUMNS: a set line holds a set type (S1, S2, ...), the set's names and a
// priority; a member line a placeholder, the column and its weight (fixed
// MPS: in fields 2, 3 and 4). Each set has members, each member is one of
// the model's columns, which lp_solve learns from the file without its SOS
// sections, and each set is one add_SOS would take: a priority it can be
// given (an int), weights that are not NaN, and for S3 and up only
// integer or semi-continuous members. Any other SOS section, a NUL byte
// anywhere (lp_solve reads a line only up to one, so it would not read what
// was checked), or a file larger than largest_model_file refuses the file
// as unreadable. lp_solve reads the text the plug-in read, so what was checked
// is what is read.

// A file beyond this is refused as it is read: the plug-in holds the whole
// text, and /dev/zero or an endless pipe would otherwise grow it until the
// process is killed.
constexpr std::size_t largest_model_file = std::size_t(1) << 30;

// The text of a model file handed to lp_solve's readers a line at a time.
struct model_text {
    std::string text;
    std::size_t at = 0;
};

int __WINAPI next_line(void *source, char *buffer, int size) {
    auto *model = static_cast<model_text *>(source);
    std::size_t end = model->text.find('\n', model->at);
    end = end == std::string::npos ? model->text.size() : end + 1;
    std::size_t length = std::min(end - model->at, static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, model->text.data() + model->at, length);
    buffer[length] = '\0';
    model->at += length;
    return static_cast<int>(length);
}

struct file_closer {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

// The whole text of the file; false when it cannot be read, holds a NUL
// byte or is larger than largest_model_file.
bool read_file(const char *name, std::string &text) {
    std::unique_ptr<std::FILE, file_closer> file(std::fopen(name, "r"));  // text mode, as lp_solve opens it
    if (!file) return false;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        if (std::memchr(block, '\0', got) || got > largest_model_file - text.size()) return false;
        text.append(block, got);
    }
    return !std::ferror(file.get());
}

constexpr char blanks[] = " \t\r\n";

std::vector<std::string> words(const std::string &line) {
    std::vector<std::string> all;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(blanks, at)) != std::string::npos) {
        std::size_t end = line.find_first_of(blanks, at);
        all.push_back(line.substr(at, end - at));
        at = end;
    }
    return all;
}

// The number the word spells; none when it is not one.
std::optional<double> number_in(const std::string &word) {
    char *end = nullptr;
    double number = std::strtod(word.c_str(), &end);
    if (end == word.c_str() || *end != '\0') return std::nullopt;
    return number;
}

// S1 to S9; 0 for any other word.
int set_type(const std::string &word) {
    bool named = word.size() == 2 && word[0] == 'S' && word[1] >= '1' && word[1] <= '9';
    return named ? word[1] - '0' : 0;
}

// The words of a fixed-MPS line, each within its field (columns 2-3, 5-12,
// 15-22 and 25-36): empty when a word stands outside them.
std::vector<std::string> fixed_fields(const std::string &line) {
    static const std::size_t starts[] = {1, 4, 14, 24};
    static const std::size_t ends[] = {3, 12, 22, 36};
    std::vector<std::string> fields;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(blanks, at)) != std::string::npos) {
        std::size_t end = line.find_first_of(blanks, at);
        if (end == std::string::npos) end = line.size();
        std::size_t k = 0;
        while (k < 4 && !(at >= starts[k] && end <= ends[k])) ++k;
        if (k == 4 || k < fields.size()) return {};
        fields.resize(k + 1);
        fields[k] = line.substr(at, end - at);
        at = end;
    }
    return fields;
}

// A set of an SOS section: its type and its members' columns.
struct set_of_file {
    int type;
    std::vector<std::string> columns;
};

// Takes a line of an SOS section in the form lp_solve writes: a set line
// opens a set, a member line adds its column to the last one. False for any
// other line, a member before any set, a set after one without members, and
// a set add_SOS would refuse for its priority or a member's weight.
bool take_set_line(const std::string &line, bool free_format, std::vector<set_of_file> &sets) {
    std::vector<std::string> fields = free_format ? words(line) : fixed_fields(line);
    if (free_format && fields.size() == 3) fields.insert(fields.begin(), "");
    if (fields.size() != 4) return false;
    std::optional<double> number = number_in(fields[3]);
    if (!number || std::isnan(*number)) return false;
    for (std::size_t k = 1; k < 3; ++k)
        if (fields[k].empty()) return false;
    if (int type = set_type(fields[0])) {
        if (*number < INT_MIN || *number > INT_MAX) return false;  // add_SOS takes an int
        if (!sets.empty() && sets.back().columns.empty()) return false;
        sets.push_back({type, {}});
        return true;
    }
    if (!fields[0].empty() || sets.empty()) return false;
    sets.back().columns.push_back(fields[2]);
    return true;
}

// Whether every member of every set is a column of the model, and the
// members of a set of type 3 and up integer or semi-continuous ones.
bool sets_fit(lprec *columns, std::vector<set_of_file> &sets) {
    for (set_of_file &set : sets) {
        for (std::string &name : set.columns) {
            int column = get_nameindex(columns, &name[0], FALSE);
            if (column < 0) return false;
            if (set.type >= 3 && !is_int(columns, column) && !is_semicont(columns, column)) return false;
        }
    }
    return true;
}

// A line that opens a section starts in its first column.
bool opens_section(const std::string &line) {
    return !line.empty() && !std::strchr(" \t\r\n*", line[0]);
}

lprec *read_mps_text(model_text &model, int options, bool free_format) {
    model.at = 0;
    return free_format ? read_freempsex(&model, next_line, options) : read_mpsex(&model, next_line, options);
}

}  // namespace

lprec *read_mps_file(const char *file_name, int options, bool free_format) {
    std::string text;
    if (!read_file(file_name, text)) return nullptr;
    return read_mps_from_text(std::move(text), options, free_format);
}

lprec *read_mps_from_text(std::string text, int options, bool free_format) {
    if (text.size() > largest_model_file) return nullptr;
    model_text model{std::move(text)};
    model_text without_sets;
    std::vector<set_of_file> sets;
    bool in_sets = false, after_columns = false;
    std::size_t kept_from = 0;  // the text before an SOS section goes to without_sets
    auto last_set_empty = [&] { return !sets.empty() && sets.back().columns.empty(); };
    for (std::size_t at = 0; at < model.text.size();) {
        std::size_t end = model.text.find('\n', at);
        end = end == std::string::npos ? model.text.size() : end + 1;
        std::string line = model.text.substr(at, end - at);
        if (opens_section(line)) {
            std::vector<std::string> fields = words(line);
            bool opens_sets = !fields.empty() && fields[0] == "SOS";
            if (!fields.empty() && fields[0] == "COLUMNS") after_columns = true;
            if (opens_sets && !after_columns) return nullptr;
            if (last_set_empty()) return nullptr;
            if (opens_sets && !in_sets) without_sets.text.append(model.text, kept_from, at - kept_from);
            if (!opens_sets && in_sets) kept_from = at;
            in_sets = opens_sets;
        } else if (in_sets && line[0] != '*' && !words(line).empty()) {
            if (!take_set_line(line, free_format, sets)) return nullptr;
        }
        at = end;
    }
    if (last_set_empty()) return nullptr;
    if (!sets.empty()) {
        if (!in_sets) without_sets.text.append(model.text, kept_from, std::string::npos);
        lprec *columns = read_mps_text(without_sets, NEUTRAL, free_format);
        if (!columns) return nullptr;
        bool fit = sets_fit(columns, sets);
        delete_lp(columns);
        if (!fit) return nullptr;
    }
    return read_mps_text(model, options, free_format);
}

// ---- reading LP files
// lp_solve 5.5.2.5's LP reader crashes on an SOS section of a model that has
// no column before it (the file declares none, or only bounds of
// coefficient 0, as its writer writes an empty row), and drops set members
// that name no column, keeping sets without members, which crash lp_solve
// once the model gains a column. The plug-in reads the file itself, by the
// rules of its MPS files (no NUL byte, at most largest_model_file), and
// when an SOS section opens, lp_solve first reads the text before it:
// without a column there, or with a set left without members, the file is
// refused as unreadable.

namespace {

// The characters of an LP file's names (and numbers): letters, digits and
// the marks lp_solve's reader takes inside a name.
bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("_#$%&'.@[]^{}~", c); }

// What the plug-in looks for in an LP file's text, outside comments: where
// its first SOS section (sos, sos1 or sos2, in any case) opens, the word
// right after a statement's ';' or at the start followed by a blank (npos
// when there is none), and the length of its longest word.
struct lp_text_scan {
    std::size_t first_set_section = std::string::npos;
    std::size_t longest_word = 0;
};

lp_text_scan scan_lp_text(const std::string &text) {
    lp_text_scan scan;
    bool statement_start = true;
    for (std::size_t at = 0; at < text.size();) {
        if (text.compare(at, 2, "/*") == 0) {
            std::size_t end = text.find("*/", at + 2);
            at = end == std::string::npos ? text.size() : end + 2;
        } else if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
        } else if (std::strchr(blanks, text[at])) {
            ++at;
        } else if (is_word_char(text[at])) {
            std::size_t end = at;
            while (end < text.size() && is_word_char(text[end])) ++end;
            scan.longest_word = std::max(scan.longest_word, end - at);
            std::string word = text.substr(at, end - at);
            for (char &c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            bool sets = word == "sos" || word == "sos1" || word == "sos2";
            if (statement_start && sets && scan.first_set_section == std::string::npos &&
                (end == text.size() || std::strchr(blanks, text[end])))
                scan.first_set_section = at;
            statement_start = false;
            at = end;
        } else {
            statement_start = text[at] == ';';
            ++at;
        }
        if (at == std::string::npos) break;
    }
    return scan;
}

lprec *read_lp_text(model_text &model, int verbosity, char *model_name) {
    model.at = 0;
    return read_lpex(&model, next_line, verbosity, model_name);
}

bool has_set_without_members(lprec *lp) {
    if (!lp->SOS) return false;
    for (int s = 0; s < lp->SOS->sos_count; ++s)
        if (lp->SOS->sos_list[s]->size < 1) return true;
    return false;
}

}  // namespace

lprec *read_lp_file(const char *file_name, int verbosity, char *model_name) {
    std::string text;
    if (!read_file(file_name, text)) return nullptr;
    return read_lp_from_text(std::move(text), verbosity, model_name);
}

lprec *read_lp_from_text(std::string text, int verbosity, char *model_name) {
    if (text.size() > largest_model_file) return nullptr;
    model_text model{std::move(text)};
    lp_text_scan scan = scan_lp_text(model.text);
    if (scan.longest_word > longest_lp_name) return nullptr;
    std::size_t sets = scan.first_set_section;
    if (sets != std::string::npos) {
        model_text before_sets{model.text.substr(0, sets)};
        char no_name[] = "";
        if (lprec *columns = read_lp_text(before_sets, NEUTRAL, no_name)) {
            bool has_columns = get_Ncolumns(columns) > 0;
            delete_lp(columns);
            if (!has_columns) return nullptr;
        }
    }
    lprec *lp = read_lp_text(model, verbosity, model_name);
    if (lp && has_set_without_members(lp)) {
        delete_lp(lp);
        return nullptr;
    }
    return lp;
}
