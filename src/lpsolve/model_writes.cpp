// Model files written by the plug-in around lp_solve's writers: only a model
// whose names its reader takes back is written, every write error counts,
// and a write either leaves the file that was there whole or puts the new one
// in its place, with nothing of its own left beside it.
#include "model_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <climits>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// ---- names a written file reads back
// lp_solve writes every name as it stands, and its readers take back only
// some. In an LP file a name (of at most longest_lp_name characters) starts
// with a letter and goes on with letters,
// digits and the marks below; a column named as a section (int, sec, bin,
// free, sos, sos1, sos2, ...) opens that section where its bound line starts
// with its name, and one read as infinity (inf, infinite, infinity, alone or before
// a digit, '.', '$' or '/') is taken for the number; a row named as the
// objective's sense (max, min, ...) is read as the objective; a column named
// as another one's default name (C2 beside an unnamed second column) makes
// the two one. The model's name goes in a comment, which "*/" ends early. The
// words of a free MPS line are parted by blanks: a name that is empty or
// holds a space reads as other words. Fixed MPS keeps names in columns of
// their own: lp_solve numbers the names that do not fit them, as its format
// has it.

constexpr char lp_name_marks[] = "#$%&'./@[]^_{}~";

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string lowered(const char *name) {
    std::string word = name;
    for (char &c : word)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return word;
}

bool is_lp_name(const char *name) {
    if (!is_letter(name[0]) || std::strlen(name) > longest_lp_name) return false;
    for (const char *c = name + 1; *c; ++c)
        if (!is_letter(*c) && !is_digit(*c) && !std::strchr(lp_name_marks, *c)) return false;
    return true;
}

bool is_objective_word(const std::string &word) {
    for (const char *sense : {"max", "min", "maximize", "maximise", "minimize", "minimise"})
        if (word == sense) return true;
    return false;
}

bool is_section_word(const std::string &word) {
    for (const char *section : {"int", "sec", "bin", "free"})
        if (word == section) return true;
    return word.compare(0, 3, "sos") == 0 && word.find_first_not_of("12", 3) == std::string::npos;
}

bool reads_as_infinity(const std::string &word) {
    for (const char *infinity : {"infinity", "infinite", "inf"}) {
        std::size_t length = std::strlen(infinity);
        if (word.compare(0, length, infinity) == 0 &&
            (word.size() == length || std::strchr("0123456789.$/", word[length])))
            return true;
    }
    return false;
}

// lp_solve writes a column's bounds on a line that starts with its name
// ("x <= 4;", "x >= 2;", "x = 3;") when one bound alone differs from its
// default (0 and infinity) or the two are equal; two bounds of their own
// start with the lower ("-1 <= z <= 6;").
bool bound_line_starts_with_name(lprec *lp, int column) {
    double lower = get_lowbo(lp, column), upper = get_upbo(lp, column);
    bool upper_default = upper >= get_infinite(lp);
    return lower == upper || (lower == 0) != upper_default;
}

bool lp_names_read_back(lprec *lp) {
    const char *model_name = get_lp_name(lp);
    if (model_name && std::strstr(model_name, "*/")) return false;
    for (int i = 1; i <= get_Nrows(lp); ++i) {
        const char *name = get_row_name(lp, i);
        if (!is_lp_name(name) || is_objective_word(lowered(name))) return false;
    }
    std::unordered_set<std::string> columns;
    for (int j = 1; j <= get_Ncolumns(lp); ++j) {
        std::string name = get_col_name(lp, j);
        std::string word = lowered(name.c_str());
        if (!is_lp_name(name.c_str()) || reads_as_infinity(word) ||
            (is_section_word(word) && bound_line_starts_with_name(lp, j)) ||
            !columns.insert(std::move(name)).second)
            return false;
    }
    return true;
}

bool is_free_mps_name(const char *name) { return *name && !std::strchr(name, ' '); }

// Free MPS names its objective row too.
bool free_mps_names_read_back(lprec *lp) {
    for (int i = 0; i <= get_Nrows(lp); ++i)
        if (!is_free_mps_name(get_row_name(lp, i))) return false;
    for (int j = 1; j <= get_Ncolumns(lp); ++j)
        if (!is_free_mps_name(get_col_name(lp, j))) return false;
    return true;
}

bool names_read_back(lprec *lp, model_format format) {
    switch (format) {
        case model_format::lp: return lp_names_read_back(lp);
        case model_format::free_mps: return free_mps_names_read_back(lp);
        case model_format::fixed_mps: break;
    }
    return true;
}

// ---- the text
// Where lp_solve's text goes: into a file a block at a time, or, with no
// file, into memory until it is known in full; the first failing write is
// kept.
struct text_sink {
    int file = -1;
    std::string text;
    bool failed = false;
};

constexpr std::size_t block_size = 1 << 16;

#if defined(_WIN32)
int write_some(int file, const char *data, std::size_t size) {
    return _write(file, data, static_cast<unsigned>(std::min<std::size_t>(size, block_size)));
}
#else
long write_some(int file, const char *data, std::size_t size) {
    long wrote;
    while ((wrote = ::write(file, data, size)) < 0 && errno == EINTR) {}
    return wrote;
}
#endif

bool write_all(int file, const char *data, std::size_t size) {
    while (size > 0) {
        auto wrote = write_some(file, data, size);
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

void write_block(text_sink &out) {
    if (!out.failed && !write_all(out.file, out.text.data(), out.text.size())) out.failed = true;
    out.text.clear();
}

// lp_solve lays out its LP text by the characters each call reports written,
// so the full count is answered even after a failure.
int __WINAPI write_text(void *sink, char *text) {
    auto *out = static_cast<text_sink *>(sink);
    std::size_t length = std::strlen(text);
#if defined(_WIN32)
    // As in a file lp_solve opens in text mode: lines end in CR LF.
    for (const char *c = text; *c; ++c) {
        if (*c == '\n') out->text += '\r';
        out->text += *c;
    }
#else
    out->text.append(text, length);
#endif
    if (out->file >= 0 && out->text.size() >= block_size) write_block(*out);
    return static_cast<int>(length);
}

// True when lp_solve wrote the whole model and, to a file, every byte went.
bool write_model(lprec *lp, text_sink &out, model_format format) {
    MYBOOL written = FALSE;
    switch (format) {
        case model_format::lp: written = write_lpex(lp, &out, write_text); break;
        case model_format::fixed_mps: written = MPS_writefileex(lp, MPSFIXED, &out, write_text); break;
        case model_format::free_mps: written = MPS_writefileex(lp, MPSFREE, &out, write_text); break;
    }
    if (out.file >= 0) write_block(out);
    return written && !out.failed;
}

// ---- the file

#if defined(_WIN32)
constexpr char separators[] = "/\\";
#else
constexpr char separators[] = "/";
#endif

std::string folder_of(const std::string &name) {
    std::size_t slash = name.find_last_of(separators);
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// The name of the plug-in's new file beside the target: ".kestrix-" and a
// hash of the target's name, short whatever the target's length, and the
// same for every write of the target, so that one can remove what a killed
// write left. A number follows where another write holds that name.
std::string name_beside(const std::string &target, int number) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (std::size_t at = target.find_last_of(separators) + 1; at < target.size(); ++at)
        hash = (hash ^ static_cast<unsigned char>(target[at])) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return folder_of(target) + "/.kestrix-" + hex + (number ? "-" + std::to_string(number) : "");
}

#if defined(_WIN32)
int open_existing(const std::string &name, int flags) {
    return _open(name.c_str(), _O_WRONLY | _O_BINARY | flags, _S_IREAD | _S_IWRITE);
}
bool close_file(int file) { return _close(file) == 0; }
bool may_write(const std::string &name) { return _access(name.c_str(), 2) == 0; }
bool cut_to(int file, std::size_t size) { return _chsize_s(file, static_cast<__int64>(size)) == 0; }

// The disk room for the text, taken by making the file as long as it.
bool reserve_room(int file, std::size_t size) {
    __int64 before = _filelengthi64(file);
    if (before < 0) return false;
    if (static_cast<__int64>(size) <= before || cut_to(file, size)) return true;
    _chsize_s(file, before);
    return false;
}

bool link_target(const std::string &name, std::string &target) {
    target = name;
    return true;
}

// Windows' console interrupts are not held: what one leaves, the next write
// of the file removes.
struct stops_held {
    stops_held() {}
};

// The new file beside the target, named from the start. A name of the
// target's (name_beside) that can be removed is one a killed write left: a
// file another write has open cannot be.
class temporary_file {
public:
    explicit temporary_file(const std::string &target) : target_(target) {}
    ~temporary_file() {
        if (file_ >= 0) _close(file_);
        if (!name_.empty()) _unlink(name_.c_str());
    }
    bool create() {
        for (int attempt = 0, number = 0; attempt < 100 && number < 10; ++attempt) {
            std::string name = name_beside(target_, number);
            file_ = _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
            if (file_ >= 0) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST) return false;
            if (_unlink(name.c_str()) != 0) ++number;
        }
        return false;
    }
    int file() const { return file_; }
    bool keep_owner_and_mode(const struct stat &) { return true; }
    bool put_in_place_of(const std::string &target) {
        bool closed = _close(file_) == 0;
        file_ = -1;
        if (!closed || !MoveFileExA(name_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return false;
        name_.clear();
        return true;
    }

private:
    std::string target_;
    int file_ = -1;
    std::string name_;
};
#else
int open_existing(const std::string &name, int flags) {
    int file;
    while ((file = open(name.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666)) < 0 && errno == EINTR) {}
    return file;
}
bool close_file(int file) { return close(file) == 0; }
bool may_write(const std::string &name) { return access(name.c_str(), W_OK) == 0; }
bool cut_to(int file, std::size_t size) { return ftruncate(file, static_cast<off_t>(size)) == 0; }

// The disk room for the text, taken before any of the old text goes; a
// failure leaves the file its old length.
bool reserve_room(int file, std::size_t size) {
    struct stat before;
    if (fstat(file, &before) != 0) return false;
    if (size == 0) return true;
    if (posix_fallocate(file, 0, static_cast<off_t>(size)) == 0) return true;
    cut_to(file, static_cast<std::size_t>(before.st_size));  // a failed reservation may lengthen it
    return false;
}

// The file a name leads to through its symbolic links; it need not exist
// (a write through a dangling link makes it). False for a loop.
bool link_target(std::string name, std::string &target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = name;
            return true;
        }
        std::string linked(PATH_MAX, '\0');
        long length = readlink(name.c_str(), &linked[0], linked.size());
        if (length < 0) return false;
        linked.resize(static_cast<std::size_t>(length));
        std::size_t slash = name.rfind('/');
        name = linked[0] == '/' || slash == std::string::npos ? linked : name.substr(0, slash + 1) + linked;
    }
    return false;
}

// Interrupts and requests to stop wait while a file bears a name of the
// plug-in's or is half rewritten; they come when it is done.
class stops_held {
public:
    stops_held() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stops, stop);
        pthread_sigmask(SIG_BLOCK, &stops, &previous_);
    }
    ~stops_held() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    stops_held(const stops_held &) = delete;
    stops_held &operator=(const stops_held &) = delete;

private:
    sigset_t previous_;
};

// The new file, made in the target's folder: unnamed where the system can
// (nothing is left of it if the process dies), named only for the moment it
// takes to rename it over the target. Where it cannot be unnamed, it is named
// from the start and stops are held until it is gone. It holds a lock while
// it lives: a name of the target's (name_beside) whose file nobody holds is
// one a killed write left, which the next write of the target removes.
class temporary_file {
public:
    explicit temporary_file(const std::string &target) : target_(target) {}
    ~temporary_file() {
        if (!name_.empty()) unlink(name_.c_str());
        if (file_ >= 0) close(file_);
    }
    temporary_file(const temporary_file &) = delete;
    temporary_file &operator=(const temporary_file &) = delete;

    bool create() {
#if defined(O_TMPFILE)
        // Named later through /proc, where there is one.
        if (access(open_files, X_OK) == 0) {
            file_ = open(folder_of(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
            if (file_ >= 0) return flock(file_, LOCK_EX) == 0;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return false;
        }
#endif
        hold_stops();
        return claim_name([this](const std::string &name) {
            file_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return file_ >= 0 && flock(file_, LOCK_EX | LOCK_NB) == 0;
        });
    }
    int file() const { return file_; }

    // The owner, group and permissions of the file it replaces; false when
    // they cannot be given.
    bool keep_owner_and_mode(const struct stat &replaced) {
        struct stat mine;
        if (fstat(file_, &mine) != 0) return false;
        if ((mine.st_uid != replaced.st_uid || mine.st_gid != replaced.st_gid) &&
            fchown(file_, replaced.st_uid, replaced.st_gid) != 0)
            return false;
        return fchmod(file_, replaced.st_mode & 07777) == 0;
    }

    // Renamed over the target while still held, and let go after.
    bool put_in_place_of(const std::string &target) {
        hold_stops();
        if (name_.empty()) {
            std::string open_file = std::string(open_files) + "/" + std::to_string(file_);
            if (!claim_name([&](const std::string &name) {
                    return linkat(AT_FDCWD, open_file.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
                }))
                return false;
        } else if (fdatasync(file_) != 0) {
            return false;  // a file system without unnamed files may report write errors only now
        }
        if (!still_named() || std::rename(name_.c_str(), target.c_str()) != 0) return false;
        name_.clear();
        bool closed = close(file_) == 0;
        file_ = -1;
        return closed;
    }

private:
    static constexpr char open_files[] = "/proc/self/fd";

    void hold_stops() {
        if (!held_) held_.emplace();
    }

    // The first of the target's names that `make` can give the file; a name
    // a killed write left is removed and given again, one another write
    // holds is passed over.
    template <typename make_named>
    bool claim_name(make_named make) {
        for (int attempt = 0, number = 0; attempt < 100 && number < 10; ++attempt) {
            std::string name = name_beside(target_, number);
            if (make(name)) {
                name_ = name;
                return true;
            }
            if (errno != EEXIST && errno != EWOULDBLOCK) return false;
            if (file_ >= 0 && errno == EWOULDBLOCK) {  // made, but another write took it first
                close(file_);
                file_ = -1;
                ++number;
            } else if (!remove_if_left(name)) {
                ++number;
            }
        }
        return false;
    }

    // True when nobody holds the file of that name, which is then removed.
    static bool remove_if_left(const std::string &name) {
        int other = open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (other < 0) return errno == ENOENT;
        bool left = flock(other, LOCK_EX | LOCK_NB) == 0 && unlink(name.c_str()) == 0;
        close(other);
        return left;
    }

    // The name still leads to this file: no other write took it over.
    bool still_named() const {
        struct stat mine, named;
        return fstat(file_, &mine) == 0 && lstat(name_.c_str(), &named) == 0 && mine.st_dev == named.st_dev &&
               mine.st_ino == named.st_ino;
    }

    std::string target_;
    int file_ = -1;
    std::string name_;
    std::optional<stops_held> held_;  // let go once the destructor has removed and closed the file
};
#endif

enum class replacement { written, failed, not_possible };

// The model written to a new file that then replaces the target (or becomes
// it). Not possible where the file has other links, which a replacement
// would split, or an owner the new file cannot have, or where the folder
// takes no new file.
replacement write_replacement(lprec *lp, const std::string &target, const struct stat *replaced,
                              model_format format) {
    if (replaced && replaced->st_nlink > 1) return replacement::not_possible;
    temporary_file file(target);
    if (!file.create())
        return errno == EACCES || errno == EPERM || errno == EROFS ? replacement::not_possible
                                                                   : replacement::failed;
    if (replaced && !file.keep_owner_and_mode(*replaced)) return replacement::not_possible;
    text_sink out;
    out.file = file.file();
    if (!write_model(lp, out, format) || !file.put_in_place_of(target)) return replacement::failed;
    return replacement::written;
}

// The file rewritten where it stands, as lp_solve would, but only once the
// new text is known in full and the disk holds room for it: a write that
// cannot finish leaves the old text.
bool write_in_place(lprec *lp, const std::string &target, model_format format) {
    text_sink out;
    if (!write_model(lp, out, format)) return false;
    stops_held held;
    int file = open_existing(target, 0);
    if (file < 0) return false;
    bool written = reserve_room(file, out.text.size()) && write_all(file, out.text.data(), out.text.size()) &&
                   cut_to(file, out.text.size());
    return close_file(file) && written;
}

// A device, a pipe or a folder: opened as lp_solve opens a file, written as
// the text comes.
bool write_to_device(lprec *lp, const std::string &target, model_format format) {
    text_sink out;
    out.file = open_existing(target, O_CREAT | O_TRUNC);
    if (out.file < 0) return false;
    bool written = write_model(lp, out, format);
    return close_file(out.file) && written;
}

}  // namespace

MYBOOL write_model_file(lprec *lp, const char *file_name, model_format format) {
    if (!*file_name) return FALSE;  // lp_solve's answer: no file has that name
    if (!names_read_back(lp, format)) return FALSE;
    std::string target;
    if (!link_target(file_name, target)) return FALSE;  // a loop of links, which lp_solve cannot open
    struct stat existing;
    bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return write_to_device(lp, target, format);
    if (exists && !may_write(target)) return FALSE;  // nor could lp_solve
    replacement replaced = write_replacement(lp, target, exists ? &existing : nullptr, format);
    if (replaced != replacement::not_possible) return replaced == replacement::written;
    return exists && write_in_place(lp, target, format);
}

// ---- writing into a text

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
