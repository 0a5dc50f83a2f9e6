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
    std::string text;
    if (!read_file(file_name, text)) return nullptr;
    return read_mps_from_text(std::move(text), options, free_format);
}

lprec *read_lp_from_text(std::string text, int verbosity, char *model_name) {
    model_text model{std::move(text)};
    return read_lpex(&model, next_line, verbosity, model_name);
}

lprec *read_mps_from_text(std::string text, int options, bool free_format) {
    model_text model{std::move(text)};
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

// ---- writing model files

namespace {

// A file lp_solve writes into; the first failing write is kept.
struct checked_stream {
    std::FILE *file;
    bool failed;
};

// lp_solve lays out its LP text by the characters each call reports written,
// so the full count is answered even after a failure.
int __WINAPI write_text(void *stream, char *text) {
    auto *out = static_cast<checked_stream *>(stream);
    if (!out->failed && std::fputs(text, out->file) == EOF) out->failed = true;
    return static_cast<int>(std::strlen(text));
}

MYBOOL write_model(lprec *lp, checked_stream &out, model_format format) {
    switch (format) {
        case model_format::lp: return write_lpex(lp, &out, write_text);
        case model_format::fixed_mps: return MPS_writefileex(lp, MPSFIXED, &out, write_text);
        case model_format::free_mps: break;
    }
    return MPS_writefileex(lp, MPSFREE, &out, write_text);
}

// Writes the model, flushes and closes the file: true when all three succeeded.
bool write_and_close(lprec *lp, std::FILE *file, model_format format) {
    checked_stream out{file, false};
    bool written = write_model(lp, out, format) && !out.failed && std::fflush(file) == 0;
    return std::fclose(file) == 0 && written;
}

// A new file of this name, created only where none stands, in text mode as
// lp_solve writes its own; with the permissions of the file it is to
// replace, when there is one.
#if defined(_WIN32)
std::FILE *create_new(const std::string &name, const struct stat *) {
    int fd = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
    if (fd < 0) return nullptr;
    std::FILE *file = _fdopen(fd, "w");
    if (!file) _close(fd);
    return file;
}

bool replace_file(const std::string &from, const std::string &to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}
#else
std::FILE *create_new(const std::string &name, const struct stat *replaced) {
    int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) return nullptr;
    if (replaced) fchmod(fd, replaced->st_mode & 07777);
    std::FILE *file = fdopen(fd, "w");
    if (!file) close(fd);
    return file;
}

bool replace_file(const std::string &from, const std::string &to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}
#endif

// A file beside `target` that no one else uses: its name, and the file. The
// names count up; one that stands already (another writer's, or left by a
// crash) is passed over.
std::FILE *create_beside(const std::string &target, const struct stat *replaced, std::string &name) {
    static unsigned long serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = target + ".kestrix-" + std::to_string(++serial);
        if (std::FILE *file = create_new(name, replaced)) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

namespace {

int __WINAPI append_text(void *text, char *part) {
    static_cast<std::pmr::string *>(text)->append(part);
    return static_cast<int>(std::strlen(part));
}

}  // namespace

MYBOOL write_lp_text(lprec *lp, std::pmr::string &text) { return write_lpex(lp, &text, append_text); }

MYBOOL write_mps_text(lprec *lp, int type, std::pmr::string &text) {
    return MPS_writefileex(lp, type, &text, append_text);
}

MYBOOL write_model_file(lprec *lp, const char *file_name, model_format format) {
    if (!*file_name) return FALSE;  // lp_solve's answer: no file has that name
    struct stat existing;
    bool exists = stat(file_name, &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        std::FILE *file = std::fopen(file_name, "w");
        return file && write_and_close(lp, file, format);
    }
    // Through a symbolic link the file it names is replaced, not the link.
    std::string target = file_name;
    std::error_code error;
    if (exists && std::filesystem::is_symlink(file_name, error)) {
        std::string linked = std::filesystem::canonical(file_name, error).string();
        if (!error) target = linked;
    }
    std::string temporary;
    std::FILE *file = create_beside(target, exists ? &existing : nullptr, temporary);
    if (!file && exists && (errno == EACCES || errno == EPERM || errno == EROFS)) {
        // A file that may be written in a folder that may not: in place, as
        // lp_solve would, still checked.
        file = std::fopen(target.c_str(), "w");
        return file && write_and_close(lp, file, format);
    }
    if (!file) return FALSE;
    if (write_and_close(lp, file, format) && replace_file(temporary, target)) return TRUE;
    std::remove(temporary.c_str());
    return FALSE;
}
