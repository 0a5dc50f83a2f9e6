// What kestrix-run adds to a call: reading a statement, building its values
// and showing results, next to the same call made straight through the host.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sstream>
#include <string>

#include "display.h"
#include "support.h"
#include "script.h"
#include "session.h"

namespace {

using bench::plugin;
using kestrix_host::value;

std::vector<kestrix_run::token> tokens_of(const std::string &line) {
    kestrix_run::lexer lex;
    lex.add_line(line, 1);
    return lex.take_statement();
}

void parse_a_call(benchmark::State &state) {
    const std::string line = "r = kestrix('add_constraint', h, [3, 2, 0, 1.5], 1, 18);";
    for (auto _ : state) benchmark::DoNotOptimize(kestrix_run::parse_statement(tokens_of(line)));
}
BENCHMARK(parse_a_call);

// A quiet call through the runner, and the same call through the host alone.
void call_through_the_runner(benchmark::State &state) {
    plugin host;
    kestrix_run::session session(host, "bench");
    const std::string script = "v = kestrix('lp_solve_version');\n";
    for (auto _ : state) {
        std::istringstream input(script);
        benchmark::DoNotOptimize(session.run(input, false));
    }
}
BENCHMARK(call_through_the_runner);

void call_through_the_host(benchmark::State &state) {
    plugin host;
    for (auto _ : state) benchmark::DoNotOptimize(host.call({"lp_solve_version"}));
}
BENCHMARK(call_through_the_host);

// An n x n matrix written out in a script: read, joined and assigned.
void matrix_literal(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::string script = "m = [";
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) script += std::to_string(i * n + j + 0.5) + " ";
        script += i + 1 < n ? ";\n" : "];\n";
    }
    plugin host;
    kestrix_run::session session(host, "bench");
    for (auto _ : state) {
        std::istringstream input(script);
        benchmark::DoNotOptimize(session.run(input, false));
    }
    state.SetItemsProcessed(state.iterations() * n * n);
}
BENCHMARK(matrix_literal)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMicrosecond);

// Showing an n x 1 result, as after [obj, x] = kestrix('get_solution', h).
void show_a_column(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> elements;
    for (int i = 0; i < n; ++i) elements.push_back(i / 7.0);
    value column = value::column(elements);
    for (auto _ : state) benchmark::DoNotOptimize(kestrix_run::show_value("x", column));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(show_a_column)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
