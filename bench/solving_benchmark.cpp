// What solving and reading the answer back cost through the plug-in, on the
// public sample models: a whole read-solve-delete round, one get_solution of
// every result, and one feasibility test of an optimum.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "support.h"

namespace {

using kestrix_host::call_result;
using bench::plugin;

const std::string samples = "/usr/share/coin/Data/Sample/";

call_result checked(plugin &host, std::initializer_list<kestrix_host::value> args, int results = 1) {
    call_result r = host.call(args, results);
    if (!r.ok()) throw std::runtime_error(r.error);
    return r;
}

double solved_model(plugin &host, const std::string &file) {
    double h = checked(host, {"read_mps", samples + file, 1})[0].real();
    checked(host, {"solve", h});
    return h;
}

void read_solve_delete(benchmark::State &state, const char *file) {
    plugin host;
    for (auto _ : state) {
        double h = checked(host, {"read_mps", samples + file, 1})[0].real();
        benchmark::DoNotOptimize(checked(host, {"solve", h})[0].real());
        checked(host, {"delete_lp", h});
    }
}
BENCHMARK_CAPTURE(read_solve_delete, afiro, "afiro.mps")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read_solve_delete, p0033, "p0033.mps")->Unit(benchmark::kMicrosecond);

void get_solution_of_afiro(benchmark::State &state) {
    plugin host;
    double h = solved_model(host, "afiro.mps");
    for (auto _ : state) benchmark::DoNotOptimize(checked(host, {"get_solution", h}, 4));
}
BENCHMARK(get_solution_of_afiro);

void is_feasible_at_the_p0033_optimum(benchmark::State &state) {
    plugin host;
    double h = solved_model(host, "p0033.mps");
    std::vector<double> primal = checked(host, {"get_primal_solution", h})[0].reals();
    std::vector<double> point(primal.begin() + 1, primal.end());
    for (auto _ : state) benchmark::DoNotOptimize(checked(host, {"is_feasible", h, point}));
}
BENCHMARK(is_feasible_at_the_p0033_optimum);

}  // namespace
