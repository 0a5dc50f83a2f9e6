// What solving and reading the answer back cost through the plug-in, on the
// public sample models: a whole read-solve-delete round, a re-solve of a
// solved model, one get_solution of every result, and one feasibility test
// of an optimum.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <lpsolve/lp_lib.h>

#include "gateway/gateway.h"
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
BENCHMARK_CAPTURE(read_solve_delete, e226, "e226.mps")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read_solve_delete, p0033, "p0033.mps")->Unit(benchmark::kMicrosecond);

// A solved model solved again: an LP from its optimal basis, a MIP's branch
// and bound from a basis within the model's bounds. The counter is the
// simplex iterations of one re-solve.
void solve_again(benchmark::State &state, const char *file) {
    plugin host;
    double h = solved_model(host, file);
    for (auto _ : state) benchmark::DoNotOptimize(checked(host, {"solve", h})[0].real());
    state.counters["iterations"] = checked(host, {"get_total_iter", h})[0].real();
}
BENCHMARK_CAPTURE(solve_again, afiro, "afiro.mps")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solve_again, e226, "e226.mps")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(solve_again, p0033, "p0033.mps")->Unit(benchmark::kMicrosecond);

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

// ---- what a solve pays for the interrupt handling: lp_solve's solve alone,
// beside the same solve inside the handler and abort callback that the solve
// command installs. Each solve starts from the default basis.

// A sample model, or with no file the production plan of the examples:
// max 3x + 5y s.t. x <= 4, 2y <= 12, 3x + 2y <= 18.
lprec *sample_model(const char *file) {
    if (file) return read_MPS(const_cast<char *>((samples + file).c_str()), NEUTRAL);
    lprec *lp = make_lp(0, 2);
    set_verbose(lp, NEUTRAL);
    REAL objective[] = {0, 3, 5}, first[] = {0, 1, 0}, second[] = {0, 0, 2}, third[] = {0, 3, 2};
    set_obj_fn(lp, objective);
    set_maxim(lp);
    add_constraint(lp, first, LE, 4);
    add_constraint(lp, second, LE, 12);
    add_constraint(lp, third, LE, 18);
    return lp;
}

template <bool guarded>
void solve_sample(benchmark::State &state, const char *file) {
    lprec *lp = sample_model(file);
    for (auto _ : state) {
        default_basis(lp);
        int code;
        if (guarded) {
            solve_interrupts interrupts(lp);
            code = solve(lp);
        } else {
            code = solve(lp);
        }
        if (!bench::direct_ok(code == OPTIMAL, "solve found no optimum", state)) break;
    }
    delete_lp(lp);
}

void solve_production_direct(benchmark::State &state) { solve_sample<false>(state, nullptr); }
void solve_production_guarded(benchmark::State &state) { solve_sample<true>(state, nullptr); }
void solve_afiro_direct(benchmark::State &state) { solve_sample<false>(state, "afiro.mps"); }
void solve_afiro_guarded(benchmark::State &state) { solve_sample<true>(state, "afiro.mps"); }
void solve_p0033_direct(benchmark::State &state) { solve_sample<false>(state, "p0033.mps"); }
void solve_p0033_guarded(benchmark::State &state) { solve_sample<true>(state, "p0033.mps"); }

// The handling alone, without a solve: what each solve pays for it.
void interrupt_handling_alone(benchmark::State &state) {
    lprec *lp = make_lp(0, 0);
    for (auto _ : state) {
        solve_interrupts interrupts(lp);
        benchmark::ClobberMemory();
    }
    delete_lp(lp);
}
BENCHMARK(interrupt_handling_alone);

const int registered = [] {
    for (auto *b : {bench::paired("solve_interrupts_plan", "direct", solve_production_direct),
                    bench::paired("solve_interrupts_plan", "guarded", solve_production_guarded),
                    bench::paired("solve_interrupts_afiro", "direct", solve_afiro_direct),
                    bench::paired("solve_interrupts_afiro", "guarded", solve_afiro_guarded),
                    bench::paired("solve_interrupts_p0033", "direct", solve_p0033_direct),
                    bench::paired("solve_interrupts_p0033", "guarded", solve_p0033_guarded)})
        b->Unit(benchmark::kMicrosecond)->Repetitions(7)->MinTime(0.2);
    return 0;
}();

}  // namespace
