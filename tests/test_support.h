// Shared by the tests that drive the plug-in through the reference host.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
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
// model itself (its special ordered sets) is not where it looks.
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
