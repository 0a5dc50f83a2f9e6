// kestrix-run: runs a script of kestrix calls, or reads them at a prompt,
// through the host core.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core.h"
#include "library.h"
#include "jobs.h"
#include "session.h"

namespace {

constexpr char usage[] =
    "usage: kestrix-run [--library PATH] [--no-print] [FILE | -]\n"
    "       kestrix-run --jobs N [--library PATH] [--no-print] FILE...\n"
    "Runs the kestrix calls of FILE, or of standard input (with a prompt on a terminal).\n"
    "  --jobs N        run the FILEs side by side, N at a time, each in a process of its\n"
    "                  own; each one's output is shown whole, in order, and the exit\n"
    "                  status is the worst of theirs\n"
    "  --library PATH  the plug-in to load (else $KESTRIX_LIBRARY, else " KESTRIX_PLUGIN_NAME "\n"
    "                  beside kestrix-run or in " KESTRIX_LIBDIR_FROM_BINDIR " from it)\n"
    "  --no-print      call the plug-in without a print service\n";

// Exit statuses: 0 ran clean, 1 the script failed, 2 it could not start.
constexpr int cannot_start = 2;

// What the plug-in prints goes to standard output as it comes.
int print_to_stdout(const char *, const char *text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
    return 0;
}

// The plug-in under its SONAME beside kestrix-run (as in the build tree),
// else in the library folder of the prefix kestrix-run is installed in.
std::string installed_library() {
    std::string beside = kestrix_host::folder_of_program();
    std::string in_libdir = beside + "/" KESTRIX_LIBDIR_FROM_BINDIR;
    for (const std::string &folder : {beside, in_libdir}) {
        std::string path = folder + "/" KESTRIX_PLUGIN_NAME;
        if (access(path.c_str(), F_OK) == 0) return path;
    }
    throw std::runtime_error("cannot find the plug-in " KESTRIX_PLUGIN_NAME " in " + beside + " or " +
                             in_libdir + "; name it with --library PATH or $KESTRIX_LIBRARY");
}

int fail_to_start(const std::string &message) {
    std::fprintf(stderr, "kestrix-run: %s\n", message.c_str());
    return cannot_start;
}

// This program's own file, for the processes of --jobs.
std::string own_path(const char *argv0) {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<std::size_t>(length)) : argv0;
}

// A count of parallel jobs: a whole number from 1.
int job_count(const std::string &text) {
    char *end = nullptr;
    errno = 0;
    long n = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || n < 1 || n > 4096) return 0;
    return static_cast<int>(n);
}

}  // namespace

int main(int argc, char **argv) {
    std::string library;
    std::vector<std::string> scripts;
    std::vector<std::string> passed_on;  // the options each job's process gets
    bool print_service = true;
    int jobs = 0;
    for (int k = 1; k < argc; ++k) {
        std::string option = argv[k];
        if (option == "--library" && k + 1 < argc) {
            library = argv[++k];
            passed_on.insert(passed_on.end(), {"--library", library});
        } else if (option == "--no-print") {
            print_service = false;
            passed_on.push_back(option);
        } else if (option == "--jobs" && k + 1 < argc && jobs == 0 && (jobs = job_count(argv[k + 1])) > 0) {
            ++k;
        } else if (option == "--help" || option == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (option.empty() || option[0] != '-' || option == "-") {
            scripts.push_back(option);
        } else {
            std::fputs(usage, stderr);
            return cannot_start;
        }
    }
    if (jobs > 0) {
        bool all_files = !scripts.empty() && std::find(scripts.begin(), scripts.end(), "-") == scripts.end();
        if (!all_files) {
            std::fputs(usage, stderr);
            return cannot_start;
        }
        return kestrix_run::run_side_by_side(own_path(argv[0]), passed_on, scripts, jobs);
    }
    if (scripts.size() > 1) {
        std::fputs(usage, stderr);
        return cannot_start;
    }
    std::string script = scripts.empty() ? "" : scripts[0];
    if (library.empty()) {
        const char *from_environment = std::getenv("KESTRIX_LIBRARY");
        if (from_environment && *from_environment) library = from_environment;
    }

    bool from_stdin = script.empty() || script == "-";
    std::ifstream file;
    if (!from_stdin) {
        file.open(script);
        if (!file) return fail_to_start("cannot open " + script + ": " + std::strerror(errno));
    }
    std::istream &input = from_stdin ? std::cin : file;

    try {
        kestrix_host::core host(library.empty() ? installed_library() : library);
        host.set_print_service(print_service ? print_to_stdout : nullptr);
        host.print_as_written(print_service);  // a solve's lines at the prompt as they come
        kestrix_run::session session(host, from_stdin ? "<stdin>" : script);
        return session.run(input, from_stdin && isatty(STDIN_FILENO));
    } catch (const std::runtime_error &e) {
        return fail_to_start(e.what());
    }
}
