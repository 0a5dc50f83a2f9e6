// What lp_solve writes (its solve report, its printers, its readers'
// messages) reaches the host's print service once, in the order written; an
// output file keeps its copy; without a print service lp_solve writes to the
// process's streams as it always did.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::size_t count_of(const std::string &text, const std::string &part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class solver_text : public plugin_test {
protected:
    std::string file = temp_file("kestrix-solver-text-" + std::to_string(getpid()));

    void TearDown() override { fs::remove(file); }

    // max 3x + 5y s.t. x <= 4, 2y <= 12, 3x + 2y <= 18: optimum 36.
    double product_mix(int verbosity) {
        double h = make_model(0, 2);
        ok({"set_verbose", h, verbosity});
        ok({"set_obj_fn", h, std::vector<double>{3, 5}});
        ok({"set_maxim", h});
        ok({"add_constraint", h, std::vector<double>{1, 0}, 1, 4});
        ok({"add_constraint", h, std::vector<double>{0, 2}, 1, 12});
        ok({"add_constraint", h, std::vector<double>{3, 2}, 1, 18});
        return h;
    }

    // What the call writes to the host, to standard output and to standard error.
    struct written {
        std::string host, out, err;
    };
    written run(const std::vector<value> &args) {
        host.take_printed();
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        call_result r = host.call(args);
        std::fflush(stdout);
        written w{host.take_printed(), ::testing::internal::GetCapturedStdout(),
                  ::testing::internal::GetCapturedStderr()};
        EXPECT_TRUE(r.ok() || r.error_name == "kestrix") << r.error;
        return w;
    }
    // What lp_solve writes for the call into the model's output file.
    std::string into_file(double h, const std::vector<value> &args) {
        ok({"set_outputfile", h, file});
        host.call(args);
        ok({"set_outputfile", h, ""});
        host.take_printed();
        return read_file(file);
    }
};

TEST_F(solver_text, a_solve_s_report_reaches_the_host_once_and_nowhere_else) {
    for (int verbosity : {4, 5}) {
        SCOPED_TRACE(verbosity);
        double h = product_mix(verbosity);
        written w = run({"solve", h});
        EXPECT_EQ(w.out, "");
        EXPECT_EQ(w.err, "");
        EXPECT_EQ(count_of(w.host, "\nOptimal solution                  36 after"), 1u) << w.host;
        EXPECT_EQ(count_of(w.host, "\n MEMO: lp_solve version 5.5.2.5"), 1u);  // lp_solve's layout, indent kept
        // The same report, line for line, as lp_solve writes for the same
        // model into an output file; the host then has it once, through the log.
        double with_file = product_mix(verbosity);
        ok({"set_outputfile", with_file, file});
        written to_file = run({"solve", with_file});
        ok({"set_outputfile", with_file, ""});
        std::string report = read_file(file);
        EXPECT_EQ(count_of(report, "\nOptimal solution                  36 after"), 1u);
        EXPECT_EQ(count_of(w.host, "\n"), count_of(report, "\n"));
        EXPECT_EQ(to_file.out, "");
        EXPECT_EQ(count_of(to_file.host, "\n"), count_of(report, "\n"));
        EXPECT_EQ(count_of(to_file.host, "\nOptimal solution                  36 after"), 1u);
    }
    // At verbosity 1 a solve reports nothing.
    double quiet = product_mix(1);
    written w = run({"solve", quiet});
    EXPECT_EQ(w.host + w.out + w.err, "");
}

// The printers write only to the model's output stream: the host's window
// when it has no file.
TEST_F(solver_text, the_printers_text_reaches_the_host) {
    SKIP_ON_WINDOWS(solver_streams_are_its_own);
    double h = product_mix(1);
    ok({"solve", h});
    const std::vector<std::vector<value>> printers = {
        {"print_duals", h}, {"print_solution", h, 1}, {"print_constraints", h, 1},
        {"print_objective", h}, {"print_lp", h}, {"print_scales", h}};
    for (const std::vector<value> &printer : printers) {
        SCOPED_TRACE(printer[0].text());
        written w = run(printer);
        EXPECT_EQ(w.out, "");
        std::string in_file = into_file(h, printer);
        EXPECT_NE(in_file, "");
        EXPECT_EQ(w.host, in_file);
    }
    written duals = run({"print_duals", h});
    EXPECT_EQ(duals.host,
              "\nObjective function limits:\n"
              "                                 From            Till       FromValue\n"
              "C1                                  0             7.5          -1e+30\n"
              "C2                                  2           1e+30          -1e+30\n"
              "\nDual values with from - till limits:\n"
              "                           Dual value            From            Till\n"
              "R1                                  0          -1e+30           1e+30\n"
              "R2                                1.5               6              18\n"
              "R3                                  1              12              24\n"
              "C1                                  0          -1e+30           1e+30\n"
              "C2                                  0          -1e+30           1e+30\n");
}

TEST_F(solver_text, without_a_print_service_lp_solve_writes_to_standard_output_as_before) {
    SKIP_ON_WINDOWS(solver_streams_are_its_own);
    double h = product_mix(4);
    ok({"solve", h});
    host.set_print_service(false);
    written w = run({"print_duals", h});
    EXPECT_EQ(w.host, "");
    EXPECT_EQ(w.out, into_file(h, {"print_duals", h}));
    written solved = run({"solve", h});
    EXPECT_EQ(count_of(solved.out, "\nOptimal solution                  36 after"), 1u);
    EXPECT_EQ(run({"print_str", h, "as it is"}).out, "as it is");
}

// A message lp_solve reports without a line end gets one, so what follows
// starts a line of its own.
TEST_F(solver_text, messages_without_a_line_end_reach_the_host_with_one) {
    double h = make_model(0, 2);
    EXPECT_EQ(run({"print_str", h, "first"}).host, "first\n");
    EXPECT_EQ(run({"print_str", h, "second\n"}).host, "second\n");
    EXPECT_EQ(run({"set_int", h, 3, 1}).host, "set_int: Column 3 out of range\n");
}

// The LP reader says why and where it refuses a file (on standard error,
// before the model exists): the host shows it beside the refusal.
TEST_F(solver_text, the_lp_reader_s_messages_reach_the_host_beside_its_refusal) {
    SKIP_ON_WINDOWS(solver_streams_are_its_own);
    std::ofstream(file) << "max: 3x + 2y;\nc1: x + y <= 4;\nc2: x + 3y <=;\n";
    written w = run({"read_lp", file});
    EXPECT_EQ(w.host, "syntax error on line 3\n");
    EXPECT_EQ(w.out + w.err, "");
    EXPECT_EQ(host.call({"read_lp", file}).error, "read_LP can't read file.");
    host.set_print_service(false);
    w = run({"read_lp", file});
    EXPECT_EQ(w.err, "syntax error on line 3\n");
    EXPECT_EQ(w.host + w.out, "");
}

}  // namespace
