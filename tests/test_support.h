// Shared by the tests that drive the plug-in through the reference host.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "reference_host.h"

using kestrix_host::call_result;
using kestrix_host::value;

// A freshly loaded plug-in for every test: no models, first call still to come.
class plugin_test : public ::testing::Test {
protected:
    kestrix_host::plugin host;

    // The call must succeed; returns its results.
    call_result ok(std::initializer_list<value> args, int result_count = 1) {
        call_result r = host.call(args, result_count);
        EXPECT_TRUE(r.ok()) << "unexpected error: " << r.error;
        return r;
    }
    // The call must fail; returns the message it raised.
    std::string error(std::initializer_list<value> args, int result_count = 1) {
        call_result r = host.call(args, result_count);
        EXPECT_FALSE(r.ok()) << "the call succeeded";
        EXPECT_EQ(r.error_name, "kestrix");
        return r.error;
    }
    // The one real result of a call that must succeed.
    double real(std::initializer_list<value> args) {
        call_result r = ok(args);
        EXPECT_EQ(r[0].rows(), 1);
        EXPECT_EQ(r[0].cols(), 1);
        EXPECT_EQ(r[0].type(), VT_DOUBLE);
        return r[0].created() && r[0].size() == 1 ? r[0].real() : -12345.0;
    }
    std::vector<double> reals(std::initializer_list<value> args) { return ok(args)[0].reals(); }
    double make_model(int rows, int cols) { return real({"make_lp", rows, cols}); }
};

// Runs `work` in a child process that has `seconds` to finish, and answers
// the text it returned, or how it ended otherwise: a call that never
// returns, or crashes, fails its test instead of stopping the suite.
inline std::string in_child(unsigned seconds, const std::function<std::string()> &work) {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return "no pipe";
    pid_t child = fork();
    if (child == 0) {
        close(pipe_ends[0]);
        alarm(seconds);
        std::string answer = work();
        for (std::size_t at = 0; at < answer.size();) {
            ssize_t written = write(pipe_ends[1], answer.data() + at, answer.size() - at);
            if (written <= 0) break;
            at += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(pipe_ends[1]);
    std::string answer;
    char block[4096];
    ssize_t got;
    while ((got = read(pipe_ends[0], block, sizeof block)) > 0) answer.append(block, static_cast<std::size_t>(got));
    close(pipe_ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return "did not return within " + std::to_string(seconds) + " s";
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
    return answer;
}

// Whether the suite runs under a tool that an address-space limit breaks.
inline bool under_sanitizer_or_valgrind() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    const char *preload = std::getenv("LD_PRELOAD");
    return preload && std::string(preload).find("vgpreload") != std::string::npos;
#endif
}
