// solve(h, racers): the caller's solve, joined by copies raced on threads,
// answers what a plain solve answers, leaves the caller's model holding the
// winner's solution, stops on Ctrl-C and at the timeout, and leaves no
// thread behind. A solve that ends within its first moments runs alone.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace {

constexpr int LE = 1, GE = 2, EQ = 3;
using reals_t = std::vector<double>;
const std::string coin = "/usr/share/coin/Data/Sample/";

std::string file_text(const std::string &name) {
    std::ifstream in(name);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A race whose copies run reads the model itself: its sets, to check a
// point, and its output stream, which the winner takes over. A solve that
// ends alone does not.
class racing : public plugin_test {
protected:

    // max 3x + 5y, x <= 4, 2y <= 12, 3x + 2y <= 18, x and y integer: the
    // integer optimum is the relaxation's unique vertex x = 2, y = 6 (36),
    // nondegenerate, so every racer ends at the same basis, duals 0, 1.5, 1.
    double product_mix() {
        double h = make_model(0, 2);
        ok({"set_obj_fn", h, reals_t{3, 5}});
        ok({"set_maxim", h});
        ok({"add_constraint", h, reals_t{1, 0}, LE, 4});
        ok({"add_constraint", h, reals_t{0, 2}, LE, 12});
        ok({"add_constraint", h, reals_t{3, 2}, LE, 18});
        ok({"set_int", h, reals_t{1, 1}});
        ok({"set_col_name", h, 1, "x"});
        ok({"set_col_name", h, 2, "y"});
        return h;
    }
    // max c'x, Ax <= b over n integer columns, A dense random digits, built
    // round a random integer point x* with every row tight there and c = A'y
    // for random y > 0: x* is the relaxation's unique, nondegenerate vertex,
    // so every racer ends at the same basis, duals y. Its solve takes long
    // enough (tens of milliseconds at n = 140) for the copies to join.
    struct vertex_model {
        double h;
        reals_t x, y;
    };
    // extra columns follow the n, in no row yet, with no cost.
    vertex_model tight_vertex(int n, int extra = 0) {
        uint32_t seed = 7;
        auto next = [&](uint32_t below) {
            seed = seed * 1103515245u + 12345u;
            return static_cast<double>((seed >> 16) % below);
        };
        vertex_model m{make_model(0, n + extra), reals_t(n), reals_t(n)};
        std::vector<reals_t> rows(n, reals_t(n));
        for (double &xj : m.x) xj = 1 + next(5);  // every column basic, above its bound
        for (double &yi : m.y) yi = 1 + next(9);
        for (reals_t &row : rows)
            for (double &a : row) a = next(10);
        reals_t c(n + extra, 0.0);
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) c[j] += rows[i][j] * m.y[i];
        ok({"set_obj_fn", m.h, c});
        ok({"set_maxim", m.h});
        for (const reals_t &row : rows) {
            double b = 0;
            for (int j = 0; j < n; ++j) b += row[j] * m.x[j];
            reals_t whole = row;
            whole.resize(n + extra, 0.0);
            ok({"add_constraint", m.h, whole, LE, b});
        }
        reals_t integer(n, 1.0);
        integer.resize(n + extra, 0.0);
        ok({"set_int", m.h, integer});
        return m;
    }
    // A market split (see interrupts_test): branch and bound searches it for
    // minutes without finding a solution.
    double long_search() {
        double h = make_model(0, 40);
        uint32_t x = 1;
        for (int i = 0; i < 4; ++i) {
            reals_t row;
            double total = 0;
            for (int j = 0; j < 40; ++j) {
                x = x * 1103515245u + 12345u;
                row.push_back((x >> 16) % 100);
                total += row.back();
            }
            ok({"add_constraint", h, row, EQ, std::floor(total / 2)});
        }
        ok({"set_binary", h, reals_t(40, 1.0)});
        return h;
    }
    // The answer must be feasible for the model it came from.
    void expect_feasible(double h) {
        reals_t primal = reals({"get_primal_solution", h});
        EXPECT_EQ(real({"is_feasible", h, reals_t(primal.begin() + 1, primal.end()), 1e-6}), 1);
    }
    // Solves a plain copy and a raced one of the same model: same status,
    // same objective, a feasible point.
    void expect_race_answers_as_plain(const std::function<double()> &model, int racers) {
        double plain = model();
        double raced = model();
        double code = real({"solve", plain});
        EXPECT_EQ(real({"solve", raced, racers}), code);
        double objective = real({"get_objective", plain});
        EXPECT_NEAR(real({"get_objective", raced}), objective, 1e-9 * std::max(1.0, std::fabs(objective)));
        if (code == 0 || code == 1) expect_feasible(raced);
        ok({"delete_lp", plain});
        ok({"delete_lp", raced});
    }
    // The same numbers to 1e-9 relative: a racer with other scaling reaches
    // the same basis, its values rounded otherwise.
    static void expect_same_values(const reals_t &got, const reals_t &want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9 * std::max(1.0, std::fabs(want[i]))) << "element " << i;
    }
    int thread_count() {
        int count = 0;
        for ([[maybe_unused]] auto &task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
        return count;
    }
};

// Under valgrind, which runs the racers one after another, the smaller
// models with two racers: the normal and sanitizer builds run them all.
TEST_F(racing, public_mips_answer_the_plain_solve_s_status_and_objective) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    const bool slow = under_valgrind();
    for (const char *name : {"p0033", "p0201", "lseu", "exmip1", "scOneInt"}) {
        if (slow && (name == std::string("p0201") || name == std::string("lseu"))) continue;
        SCOPED_TRACE(name);
        std::string file = coin + name + ".mps";
        for (int racers : slow ? std::vector<int>{2} : std::vector<int>{2, 4, -1})
            expect_race_answers_as_plain([&] { return real({"read_mps", file, 1}); }, racers);
    }
}

TEST_F(racing, special_ordered_sets_semicontinuous_columns_ranges_and_equalities_hold) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    // Beside a tight vertex, which keeps the racers busy until the copies
    // join: max x1 + 2x2 + 3x3 + x4 - s over a range row, an equality, a set
    // of type 2 over x1..x3 and a semi-continuous s (0 or in [2, 5]) that
    // the equality needs: each part changes the optimum when it is dropped.
    const int n = under_valgrind() ? 40 : 140;
    double vertex_objective = 0;
    auto model = [&] {
        vertex_model m = tight_vertex(n, 5);
        double h = m.h;
        auto block = [&](reals_t tail) {
            reals_t whole(n, 0.0);
            whole.insert(whole.end(), tail.begin(), tail.end());
            return whole;
        };
        reals_t c = reals({"get_row", h, 0});
        vertex_objective = 0;
        for (int j = 0; j < n; ++j) vertex_objective += c[j] * m.x[j];
        reals_t tail_cost{1, 2, 3, 1, -1};
        for (int k = 0; k < 5; ++k) ok({"set_obj", h, n + 1 + k, tail_cost[k]});
        ok({"add_constraint", h, block({1, 1, 1, 1, 0}), LE, 4});
        ok({"set_rh_range", h, n + 1, 3});  // 1 <= the row <= 4
        ok({"add_constraint", h, block({0, 0, 0, 1, -1}), EQ, -2});
        for (int j = 1; j <= 4; ++j) ok({"set_upbo", h, n + j, 3});
        for (int j = 1; j <= 4; ++j) ok({"set_int", h, n + j, 1});
        ok({"add_SOS", h, "s", 2, 1, reals_t{double(n + 1), double(n + 2), double(n + 3)}, reals_t{1, 2, 3}});
        ok({"set_semicont", h, n + 5, 1});
        ok({"set_lowbo", h, n + 5, 2});
        ok({"set_upbo", h, n + 5, 5});
        return h;
    };
    for (int racers : {2, 4, 10}) expect_race_answers_as_plain(model, racers);
    double h = model();
    EXPECT_EQ(real({"solve", h, 4}), 0);
    reals_t x = reals({"get_variables", h});
    reals_t optimum{0, 1, 3, 0, 2};
    ASSERT_EQ(x.size(), static_cast<std::size_t>(n) + optimum.size());
    for (std::size_t j = 0; j < optimum.size(); ++j) EXPECT_NEAR(x[n + j], optimum[j], 1e-9) << "column " << n + j + 1;
    EXPECT_NEAR(real({"get_objective", h}), vertex_objective + 9, 1e-9 * vertex_objective);
}

TEST_F(racing, infeasible_and_unbounded_answers_come_from_the_caller_s_settings) {
    auto infeasible = [&] {
        double h = make_model(0, 2);
        ok({"add_constraint", h, reals_t{1, 1}, GE, 5});
        ok({"add_constraint", h, reals_t{1, 1}, LE, 3});
        ok({"set_int", h, reals_t{1, 1}});
        return h;
    };
    auto unbounded = [&] {
        double h = make_model(0, 2);
        ok({"set_obj_fn", h, reals_t{1, 1}});
        ok({"set_maxim", h});
        ok({"add_constraint", h, reals_t{1, -1}, LE, 1});
        ok({"set_int", h, reals_t{1, 1}});
        return h;
    };
    expect_race_answers_as_plain(infeasible, 4);
    expect_race_answers_as_plain(unbounded, 4);
}

TEST_F(racing, every_getter_answers_as_after_a_plain_solve) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    const int n = under_valgrind() ? 60 : 140;
    double plain = tight_vertex(n).h;
    double raced = tight_vertex(n).h;
    std::string plain_out = temp_file("race_plain_print.txt"), raced_out = temp_file("race_raced_print.txt");
    // The caller's pricing (PRICER_FIRSTINDEX) is slow here: a copy with
    // another wins, and the model must still answer as the caller's.
    for (double h : {plain, raced}) {
        ok({"set_outputfile", h, h == plain ? plain_out : raced_out});
        ok({"set_pivoting", h, 0});
        ok({"set_bb_rule", h, 4});
        ok({"set_col_name", h, 2, "y"});
    }
    EXPECT_EQ(real({"solve", plain}), 0);
    EXPECT_EQ(real({"solve", raced, 10}), 0);
    const char *getters[] = {"get_objective", "get_variables", "get_constraints", "get_primal_solution",
                             "get_dual_solution", "get_status", "get_solutioncount", "get_Nrows",
                             "get_Ncolumns", "get_bb_rule", "get_bb_floorfirst", "get_pivoting",
                             "get_scaling", "get_improve", "get_verbose", "get_timeout"};
    for (const char *getter : getters) {
        SCOPED_TRACE(getter);
        expect_same_values(reals({getter, raced}), reals({getter, plain}));
    }
    call_result p = ok({"get_solution", plain}, 4), r = ok({"get_solution", raced}, 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        expect_same_values(r[k].reals(), p[k].reals());
    }
    for (const char *sensitivity : {"get_sensitivity_obj", "get_sensitivity_rhs"}) {
        call_result ps = ok({sensitivity, plain}, 4), rs = ok({sensitivity, raced}, 4);
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(std::string(sensitivity) + " result " + std::to_string(k));
            expect_same_values(rs[k].reals(), ps[k].reals());
        }
    }
    EXPECT_EQ(ok({"get_statustext", raced, 0})[0].text(), "OPTIMAL solution");
    EXPECT_EQ(ok({"get_col_name", raced, 2})[0].text(), "y");
    EXPECT_GT(real({"get_total_iter", raced}), 0);
    // The caller's output file stays the model's.
    for (double h : {plain, raced}) {
        ok({"print_solution", h, 1});
        ok({"print_duals", h});
        ok({"set_outputfile", h, ""});
    }
    // What was printed after the race.
    std::string printed = file_text(raced_out), expected = file_text(plain_out);
    std::size_t values_at = expected.find("\nActual values of the variables:");
    ASSERT_NE(values_at, std::string::npos) << expected;
    ASSERT_GE(printed.size(), expected.size() - values_at);
    EXPECT_EQ(printed.substr(printed.size() - (expected.size() - values_at)), expected.substr(values_at));
    // The model itself is the caller's: written alike.
    std::string plain_lp = temp_file("race_plain.lp"), raced_lp = temp_file("race_raced.lp");
    ok({"write_lp", plain, plain_lp});
    ok({"write_lp", raced, raced_lp});
    EXPECT_EQ(file_text(raced_lp), file_text(plain_lp));
    // And it solves again, raced or not.
    double objective = real({"get_objective", plain});
    EXPECT_EQ(real({"solve", raced}), 0);
    ok({"default_basis", raced});
    EXPECT_EQ(real({"solve", raced, 3}), 0);
    EXPECT_NEAR(real({"get_objective", raced}), objective, 1e-9 * objective);
}

// lp_solve crashes in the sensitivity analysis of a solve aborted right
// after its relaxation, asked for (PRESOLVE_SENSDUALS) or made by its report
// (verbosity 5); losers are aborted at any moment, and so the race crashed
// within a few hundred rounds. The winner keeps the caller's settings.
TEST_F(racing, stopped_racers_skip_the_sensitivity_analysis_and_the_winner_keeps_it) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    struct setting {
        const char *name;
        double value;
    };
    const bool slow = under_valgrind();
    for (setting s : {setting{"set_presolve", 1048576 + 524288}, setting{"set_verbose", 5}}) {
        SCOPED_TRACE(s.name);
        vertex_model m = tight_vertex(slow ? 40 : 140);
        ok({s.name, m.h, s.value});
        for (int round = 0; round < (slow ? 3 : 60); ++round) {
            ok({"default_basis", m.h});  // each solve from the start, long enough for the copies
            ASSERT_EQ(real({"solve", m.h, 10}), 0);
            host.take_printed();
        }
        EXPECT_EQ(real({std::string("get") + (s.name + 3), m.h}), s.value);
        call_result ranges = ok({"get_sensitivity_rhs", m.h}, 3);
        if (s.value != 5) {
            // The rows' duals are y, the columns' reduced costs 0, to the
            // 32-bit build's rounding over 140 dense rows (1e-8).
            reals_t duals = m.y, got = ranges[0].reals();
            duals.resize(2 * m.y.size(), 0.0);
            ASSERT_EQ(got.size(), duals.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                EXPECT_NEAR(got[i], duals[i], 1e-6 * std::max(1.0, duals[i])) << "element " << i;
        }
    }
}

TEST_F(racing, below_two_racers_is_a_plain_solve) {
    for (int racers : {0, 1, -2}) {
        SCOPED_TRACE(racers);
        double h = product_mix();
        ok({"set_verbose", h, 5});
        host.take_printed();
        EXPECT_EQ(real({"solve", h, racers}), 0);
        EXPECT_NE(host.take_printed().find("Optimal solution                  36 after"), std::string::npos);
        EXPECT_EQ(real({"get_objective", h}), 36);
    }
}

// Racer 1, with the caller's settings, alone logs; its log is printed once
// the race is over when it won. An infeasible answer comes from racer 1 only.
TEST_F(racing, racer_one_alone_logs_and_its_log_follows_the_outcome_message) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    double x = make_model(0, 1);
    ok({"add_constraint", x, reals_t{1}, GE, 5});
    ok({"add_constraint", x, reals_t{1}, LE, 3});
    ok({"set_int", x, reals_t{1}});
    ok({"set_verbose", x, 5});
    host.take_printed();
    EXPECT_EQ(real({"solve", x, 4}), 2);
    std::string printed = host.take_printed();
    EXPECT_EQ(printed.substr(0, 27), "This problem is infeasible\n") << printed;
    const std::string size = "\nModel size:        2 constraints,       1 variables";
    std::size_t at = printed.find(size);
    EXPECT_NE(at, std::string::npos) << printed;
    EXPECT_EQ(printed.find(size, at + 1), std::string::npos) << printed;
    ok({"set_verbose", x, 1});
    host.take_printed();
    EXPECT_EQ(real({"solve", x, 4}), 2);
    EXPECT_EQ(host.take_printed(), "");

    // Whoever wins, no report of another racer's, and nothing from copying
    // the model or changing its settings.
    double h = product_mix();
    ok({"set_verbose", h, 5});
    host.take_printed();
    EXPECT_EQ(real({"solve", h, 6}), 0);
    printed = host.take_printed();
    const std::string optimum = "\nOptimal solution                  36 after";
    at = printed.find(optimum);
    if (at != std::string::npos) {
        EXPECT_EQ(printed.find(optimum, at + 1), std::string::npos) << printed;
    }
    EXPECT_EQ(printed.find("set_"), std::string::npos) << printed;
}

TEST_F(racing, the_timeout_bounds_the_whole_race) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    std::string answer = in_child(60, [&] {
        double h = long_search();
        ok({"set_timeout", h, 1});
        auto start = std::chrono::steady_clock::now();
        double code = real({"solve", h, 4});
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return std::to_string(static_cast<int>(code)) + (seconds < 10 ? " in time" : " late");
    });
    EXPECT_EQ(answer, "7 in time");  // TIMEOUT
}

TEST_F(racing, break_at_first_ends_the_race_at_a_feasible_first_solution) {
    SKIP_ON_WINDOWS(bridge_lays_models_out_for_linux);
    double h = real({"read_mps", coin + "p0201.mps", 1});
    ok({"set_break_at_first", h, 1});
    double code = real({"solve", h, 4});
    EXPECT_TRUE(code == 0 || code == 1) << code;
    expect_feasible(h);
    EXPECT_EQ(real({"is_break_at_first", h}), 1);
}

#if !defined(_WIN32)
TEST_F(racing, ctrl_c_stops_every_racer_and_then_reaches_the_host) {
    std::string answer = in_child(60, [&] {
        static std::atomic<int> host_interrupts{0};
        struct sigaction mine {};
        mine.sa_handler = [](int) { host_interrupts.fetch_add(1); };
        sigemptyset(&mine.sa_mask);
        sigaction(SIGINT, &mine, nullptr);
        double h = long_search();
        ok({"set_timeout", h, 50});
        // Once the plug-in's handler is in, the race runs (a slow run, under
        // valgrind, takes long to copy the model).
        pthread_t caller = pthread_self();
        std::thread timer([caller, host_handler = mine.sa_handler] {
            auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(40);
            struct sigaction now {};
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                sigaction(SIGINT, nullptr, &now);
            } while (now.sa_handler == host_handler && std::chrono::steady_clock::now() < give_up);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            pthread_kill(caller, SIGINT);
        });
        auto start = std::chrono::steady_clock::now();
        double code = real({"solve", h, 4});
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        timer.join();
        return std::to_string(static_cast<int>(code)) + " " + std::to_string(host_interrupts.load()) +
               (seconds < 45 ? " in time" : " late");
    });
    EXPECT_EQ(answer, "6 1 in time");  // USERABORT, handed on once
}

TEST_F(racing, a_thousand_races_leave_no_thread_behind) {
    int before = thread_count();
    struct sigaction handling_before {};
    sigaction(SIGSEGV, nullptr, &handling_before);
    const bool slow = under_valgrind();  // valgrind checks each race's memory, slowly
    vertex_model m = tight_vertex(slow ? 40 : 140);
    double objective = 0;
    // The copies join each race: the most threads seen at once while they run.
    std::atomic<bool> racing{true};
    std::atomic<int> most_threads{0};
    std::thread watcher([&] {
        while (racing.load()) {
            most_threads.store(std::max(most_threads.load(), thread_count()));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    for (int i = 0; i < (slow ? 50 : 1000); ++i) {
        ok({"default_basis", m.h});
        ASSERT_EQ(real({"solve", m.h, 3}), 0);
        if (i == 0) objective = real({"get_objective", m.h});
        ASSERT_NEAR(real({"get_objective", m.h}), objective, 1e-9 * objective);
    }
    racing.store(false);
    watcher.join();
    EXPECT_GE(most_threads.load(), before + 1 + 2);  // the watcher and two copies
    ok({"delete_lp", m.h});
    EXPECT_EQ(thread_count(), before);
    EXPECT_EQ(ok({"print_handle"})[0].size(), 0u);
    // Faults on the copies were caught while they ran, and only then.
    struct sigaction handling_after {};
    sigaction(SIGSEGV, nullptr, &handling_after);
    EXPECT_EQ(reinterpret_cast<void *>(handling_after.sa_sigaction), reinterpret_cast<void *>(handling_before.sa_sigaction));
}
#endif

}  // namespace
