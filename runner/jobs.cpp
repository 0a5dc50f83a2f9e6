/*
 * Runs scripts in child processes, a limited number at a time, and shows their output in the order
 * given. start forks a child whose output goes into temporary files, the loop in run_side_by_side
 * waits for children and records how they ended, and show copies the files out when a script's
 * turn comes. They share the job records, where a status of 0 or more marks a script as done.
 */
#include "jobs.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

#include "interrupts.h"

namespace kestrix_run {

namespace {

constexpr int script_failed = 1;
constexpr int cannot_start = 2;

struct job {
    std::string script;
    pid_t pid = -1;
    std::FILE *out = nullptr;  // what it wrote, kept until it is shown
    std::FILE *err = nullptr;
    int status = -1;           // its exit status once it ended
    bool skipped = false;      // not started: Ctrl-C came first
};

// Starts the script's process, its output into files of its own and its
// standard input empty.
void start(job &j, const std::string &program, const std::vector<std::string> &options) {
    // Files, unlike pipes, do not fill up while nobody reads them, so a child can run to its end
    // before it is shown.
    j.out = std::tmpfile();
    j.err = std::tmpfile();
    if (!j.out || !j.err) {
        std::fprintf(stderr, "kestrix-run: cannot run %s: no room for its output: %s\n", j.script.c_str(),
                     std::strerror(errno));
        j.status = cannot_start;
        return;
    }
    std::vector<char *> argv{const_cast<char *>(program.c_str())};
    for (const std::string &option : options) argv.push_back(const_cast<char *>(option.c_str()));
    argv.push_back(const_cast<char *>(j.script.c_str()));
    argv.push_back(nullptr);
    // Text still buffered here would be copied into the child by the fork.
    std::fflush(nullptr);
    j.pid = fork();
    if (j.pid == 0) {
        int nothing = open("/dev/null", O_RDONLY);
        if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(fileno(j.out), STDOUT_FILENO) < 0 ||
            dup2(fileno(j.err), STDERR_FILENO) < 0)
            _exit(cannot_start);
        execv(program.c_str(), argv.data());
        // Standard error is the job's own file by now, so this message is shown with the script's
        // output.
        std::fprintf(stderr, "kestrix-run: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
        _exit(cannot_start);
    }
    if (j.pid < 0) {
        std::fprintf(stderr, "kestrix-run: cannot run %s: %s\n", j.script.c_str(), std::strerror(errno));
        j.status = cannot_start;
    }
}

void copy(std::FILE *from, std::FILE *to) {
    // The child wrote through a shared file offset, which now stands at the end of its output.
    std::rewind(from);
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, from)) > 0;) std::fwrite(buffer, 1, n, to);
    std::fflush(to);
    std::fclose(from);
}

void show(job &j, bool headed) {
    if (headed) std::printf("==> %s <==\n", j.script.c_str());
    std::fflush(stdout);
    if (j.out) copy(j.out, stdout);
    if (j.err) copy(j.err, stderr);
    j.out = j.err = nullptr;
    if (j.status > 128)
        std::fprintf(stderr, "kestrix-run: %s: killed by signal %d (%s)\n", j.script.c_str(), j.status - 128,
                     strsignal(j.status - 128));
}

}  // namespace

// jobs must be at least 1, or nothing would start and the loop would not end.
int run_side_by_side(const std::string &program, const std::vector<std::string> &options,
                     const std::vector<std::string> &scripts, int jobs) {
    std::vector<job> all(scripts.size());
    for (std::size_t k = 0; k < scripts.size(); ++k) all[k].script = scripts[k];
    catch_interrupts();
    bool interrupted = false;
    std::size_t next_to_start = 0, next_to_show = 0;
    int running = 0, worst = 0;
    const bool headed = scripts.size() > 1;
    while (next_to_show < all.size()) {
        while (!interrupted && running < jobs && next_to_start < all.size()) {
            job &j = all[next_to_start++];
            start(j, program, options);
            // A script that could not start has its status already and takes up no place.
            if (j.pid > 0) ++running;
        }
        if (interrupted) {
            for (std::size_t k = next_to_start; k < all.size(); ++k) {
                // A status lets the showing loop below pass these scripts, and counts them as
                // failed.
                all[k].status = script_failed;
                all[k].skipped = true;
            }
            next_to_start = all.size();
        }
        if (running > 0) {
            int status = 0;
            pid_t ended = waitpid(-1, &status, 0);
            if (ended < 0) {
                // An interrupt ends the wait with EINTR; its flag is then read below.
                if (errno != EINTR) break;
            } else {
                auto j = std::find_if(all.begin(), all.end(), [ended](const job &x) { return x.pid == ended; });
                if (j != all.end()) {
                    // A child killed by signal 9 gets 128 + 9 = 137, which show turns back into
                    // the signal.
                    j->status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                    --running;
                }
            }
            if (take_interrupt()) interrupted = true;
        }
        // With scripts a, b and c, if b ends first it is held back until a has a status, then both
        // are shown.
        for (; next_to_show < all.size() && all[next_to_show].status >= 0; ++next_to_show) {
            job &j = all[next_to_show];
            if (j.skipped) {
                std::fprintf(stderr, "kestrix-run: %s: not run: interrupted\n", j.script.c_str());
            } else {
                show(j, headed);
            }
            worst = std::max(worst, j.status);
        }
    }
    return worst;
}

}  // namespace kestrix_run
