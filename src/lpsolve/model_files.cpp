// Model files read and written by the plug-in itself, around lp_solve's
// readers and writers: the MPS readers get only SOS sections they can take,
// and the writers write through a stream whose every error counts.
#include "model_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// ---- reading MPS files
// lp_solve 5.5.2.5's MPS readers crash (in SOS_shift_col) on a member of a
// special ordered set that names no column of the model, and which word of
// a line they take for that column depends on the line's shape: the
// two-column style of fixed MPS (a set type and name, then one column name
// a line, with or without a weight) crashes them. The plug-in reads the file
// itself and lets through only SOS sections in the form lp_solve writes:
// a set line holds a set type (S1, S2, ...), the set's names and a
// priority; a member line a placeholder, the column and its weight (fixed
// MPS: in fields 2, 3 and 4). Each column must be one of the model's, which
// lp_solve learns from the file without its SOS sections. Any other SOS
// section refuses the file as unreadable. lp_solve reads the text the
// plug-in read, so what was checked is what is read.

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

bool read_file(const char *name, std::string &text) {
    std::FILE *file = std::fopen(name, "r");  // text mode, as lp_solve opens it
    if (!file) return false;
    char block[65536];
    std::size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
    bool read = !std::ferror(file);
    std::fclose(file);
    return read;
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

bool is_number(const std::string &word) {
    char *end = nullptr;
    std::strtod(word.c_str(), &end);
    return end != word.c_str() && *end == '\0';
}

bool is_set_type(const std::string &word) {
    return word.size() == 2 && word[0] == 'S' && word[1] >= '1' && word[1] <= '9';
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

// A line of an SOS section in the form lp_solve writes; a member's column
// goes to `column`.
bool is_written_set_line(const std::string &line, bool free_format, std::string &column) {
    std::vector<std::string> fields = free_format ? words(line) : fixed_fields(line);
    if (free_format && fields.size() == 3) fields.insert(fields.begin(), "");
    if (fields.size() != 4 || !is_number(fields[3])) return false;
    for (std::size_t k = 1; k < 3; ++k)
        if (fields[k].empty()) return false;
    if (is_set_type(fields[0])) return true;
    if (!fields[0].empty()) return false;
    column = fields[2];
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
    model_text model;
    if (!read_file(file_name, model.text)) return nullptr;
    model_text without_sets;
    std::vector<std::string> members;
    bool in_sets = false;
    std::size_t kept_from = 0;  // the text before an SOS section goes to without_sets
    for (std::size_t at = 0; at < model.text.size();) {
        std::size_t end = model.text.find('\n', at);
        end = end == std::string::npos ? model.text.size() : end + 1;
        std::string line = model.text.substr(at, end - at);
        if (opens_section(line)) {
            std::vector<std::string> fields = words(line);
            bool sets = !fields.empty() && fields[0] == "SOS";
            if (sets && !in_sets) without_sets.text.append(model.text, kept_from, at - kept_from);
            if (!sets && in_sets) kept_from = at;
            in_sets = sets;
        } else if (in_sets && line[0] != '*' && !words(line).empty()) {
            std::string column;
            if (!is_written_set_line(line, free_format, column)) return nullptr;
            if (!column.empty()) members.push_back(column);
        }
        at = end;
    }
    if (!members.empty()) {
        if (!in_sets) without_sets.text.append(model.text, kept_from, std::string::npos);
        lprec *columns = read_mps_text(without_sets, NEUTRAL, free_format);
        if (!columns) return nullptr;
        bool named = std::all_of(members.begin(), members.end(), [&](std::string &name) {
            return get_nameindex(columns, &name[0], FALSE) >= 0;
        });
        delete_lp(columns);
        if (!named) return nullptr;
    }
    return read_mps_text(model, options, free_format);
}
