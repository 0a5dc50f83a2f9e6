// What lp_solve writes (its solve report, its printers, its readers'
// messages) reaches the host's print service once, in the order written; an
// output file keeps its copy; without a print service lp_solve writes to the
// process's streams as it always did.
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

// lp_solve's solve events (lp_lib.h).
constexpr int MSG_LPOPTIMAL = 16, MSG_MILPFEASIBLE = 128, MSG_MILPBETTER = 512;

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

// put_msgfunc's lines: one per masked event, in its format; mask 0 stops them.
TEST_F(solver_text, put_msgfunc_prints_a_line_for_each_masked_event_until_mask_0) {
    double h = make_model(0, 4);  // max 10a + 13b + 7c + 8d, 3a + 4b + 2c + 3d <= 7, binary: 23
    ok({"set_obj_fn", h, std::vector<double>{10, 13, 7, 8}});
    ok({"set_maxim", h});
    ok({"add_constraint", h, std::vector<double>{3, 4, 2, 3}, 1, 7});
    ok({"set_binary", h, std::vector<double>{1, 1, 1, 1}});
    ok({"set_verbose", h, 1});
    ok({"put_msgfunc", h, MSG_LPOPTIMAL + MSG_MILPFEASIBLE + MSG_MILPBETTER});
    std::string lines = run({"solve", h}).host;
    std::regex time(R"(time \d+\.\d{3} )");
    EXPECT_EQ(std::regex_replace(lines, time, "time T "),
              "MSG_LPOPTIMAL time T incumbent 23.5 bound 23.5 gap 0 nodes 0\n"
              "MSG_MILPFEASIBLE time T incumbent 23 bound 23.5 gap 0.0208333 nodes 2\n")
        << lines;
    // The bound is the root relaxation's also when its line is not asked for.
    ok({"put_msgfunc", h, MSG_MILPFEASIBLE});
    EXPECT_EQ(std::regex_replace(run({"solve", h}).host, time, "time T "),
              "MSG_MILPFEASIBLE time T incumbent 23 bound 23.5 gap 0.0208333 nodes 2\n");
    ok({"put_msgfunc", h, 0});
    EXPECT_EQ(run({"solve", h}).host, "");
    EXPECT_EQ(error({"put_msgfunc", h}), "put_msgfunc requires 2 arguments.");
}

// A host that asks for lp_solve's lines as written has each while the solve
// goes on: a knapsack that improves its first solution for a while after
// finding it. Each print is one line (the services' one other request is the
// result's storage, made before the solve); the first line must arrive well before the
// call returns (half of the time lp_solve reports between its first and last
// improvement), which text held back until the end never does.
TEST_F(solver_text, the_first_improved_solution_reaches_the_host_before_the_solve_returns) {
    double h = make_model(0, 120);
    unsigned x = 1;
    auto weight = [&x] {
        x = x * 1103515245u + 12345u;
        return static_cast<double>((x >> 16) % 100 + 1);
    };
    ok({"set_add_rowmode", h, 1});
    for (int i = 0; i < 5; ++i) {
        std::vector<double> row(120);
        double total = 0;
        for (double &w : row) total += w = weight();
        ok({"add_constraint", h, row, 1, std::floor(total / 2)});
    }
    std::vector<double> objective(120);
    for (double &c : objective) c = weight();
    ok({"set_obj_fn", h, objective});
    ok({"set_add_rowmode", h, 0});
    for (int j = 1; j <= 120; ++j) ok({"set_binary", h, j, 1});
    ok({"set_maxim", h});
    ok({"set_verbose", h, 1});
    ok({"put_msgfunc", h, MSG_MILPFEASIBLE + MSG_MILPBETTER});

    using clock = std::chrono::steady_clock;
    std::vector<clock::time_point> arrivals;
    host.print_as_written(true);
    host.run_inside_services([&arrivals] { arrivals.push_back(clock::now()); });
    written w = run({"solve", h});
    clock::time_point returned = clock::now();
    host.run_inside_services({});
    host.print_as_written(false);

    ASSERT_EQ(w.host.rfind("MSG_MILPFEASIBLE time ", 0), 0u) << w.host;
    ASSERT_EQ(arrivals.size(), count_of(w.host, "\n") + 1);
    ASSERT_GE(arrivals.size(), 3u);
    auto solve_time = [&w](std::size_t line_start) {
        return std::stod(w.host.substr(w.host.find("time ", line_start) + 5));
    };
    double first = solve_time(0), last = solve_time(w.host.rfind("MSG_", w.host.size() - 2));
    ASSERT_GT(last - first, 0.05) << w.host;  // the model runs on after its first solution
    EXPECT_GT(std::chrono::duration<double>(returned - arrivals[1]).count(), (last - first) / 2);
    EXPECT_EQ(w.out + w.err, "");
}

}  // namespace
