// Shared by the tests that drive the plug-in through the reference host.
#pragma once

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "reference_host.h"

using kestrix_host::call_result;
using kestrix_host::value;

// The name of a file in the temporary folder, its parts joined by '/'.
// lp_solve opens the names it is given itself, so the test and lp_solve must
// read a name alike. Under Wine (KESTRIX_TEST_TEMP), lp_solve is Linux's and
// the folder a Linux path, which the Windows side reads on drive Z:, the
// root of the Linux file system, where the tests run.
inline std::string temp_file(const std::string &name) {
#if defined(KESTRIX_TEST_TEMP)
    return std::string(KESTRIX_TEST_TEMP) + "/" + name;
#else
    return (std::filesystem::temp_directory_path() / name).generic_string();
#endif
}

// A test of what cannot hold on Windows starts with SKIP_ON_WINDOWS(reason):
// there it is skipped, its reason shown. The reasons:
#if defined(_WIN32)
#define SKIP_ON_WINDOWS(reason) GTEST_SKIP() << (reason)
#else
#define SKIP_ON_WINDOWS(reason) static_cast<void>(0)
#endif
// lp_solve is lpsolve55.dll, whose standard streams are its own: only its log
// reaches the host, and the host cannot catch what it writes to standard
// output or standard error.
constexpr char solver_streams_are_its_own[] = "lp_solve's standard streams are lpsolve55.dll's own";
// Under Wine lp_solve is Linux's i386 build behind the test bridge, which
// lays a model's doubles out on 4-byte boundaries where Windows (lpsolve55.dll
// and kestrix.dll alike) puts them on 8: what the plug-in reads from the
// model itself (its special ordered sets, its integer count, its
// factorization) is not where it looks.
constexpr char bridge_lays_models_out_for_linux[] =
    "the test bridge's lp_solve lays its models out for Linux, not for Windows";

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
// returns, or crashes, fails its test instead of stopping the suite. Windows
// has no fork: there `work` runs in the test's own process, and its calls
// change the test's plug-in.
#if defined(_WIN32)
inline std::string in_child(unsigned, const std::function<std::string()> &work) { return work(); }
#else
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
#endif

// Whether the suite runs under valgrind, which runs threads one at a time and
// every instruction some fifty times slower.
inline bool under_valgrind() {
    const char *preload = std::getenv("LD_PRELOAD");
    return preload && std::string(preload).find("vgpreload") != std::string::npos;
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
