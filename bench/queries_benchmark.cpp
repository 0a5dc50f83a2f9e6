// The cost of reading a model back through the host: the whole matrix in one
// call against a call per column or per element, and the vector and name
// list forms that answer every column at once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "reference_host.h"

namespace {

using kestrix_host::value;

// A model of n rows and columns with a band of five nonzeros around the
// diagonal, in handle 0.
void make_band_model(kestrix_host::plugin &host, int n) {
    std::vector<double> column_major(static_cast<std::size_t>(n) * n, 0.0);
    for (int i = 0; i < n; ++i)
        for (int j = i - 2; j <= i + 2; ++j)
            if (j >= 0 && j < n) column_major[i + static_cast<std::size_t>(j) * n] = 1.0 + j;
    host.call({"make_lp", n, n});
    host.call({"set_mat", 0, value::reals(n, n, column_major)});
}

// Items are the columns read, so the three matrix readers compare directly.
void get_mat_whole_matrix(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    make_band_model(host, n);
    for (auto _ : state) host.call({"get_mat", 0});
    state.SetItemsProcessed(state.iterations() * n);
}

void get_column_every_column(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    make_band_model(host, n);
    for (auto _ : state)
        for (int j = 1; j <= n; ++j) host.call({"get_column", 0, j});
    state.SetItemsProcessed(state.iterations() * n);
}

void mat_elm_every_element(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    make_band_model(host, n);
    for (auto _ : state)
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) host.call({"mat_elm", 0, i, j});
    state.SetItemsProcessed(state.iterations() * n);
}

void get_upbo_vector(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    host.call({"make_lp", 0, n});
    for (auto _ : state) host.call({"get_upbo", 0});
    state.SetItemsProcessed(state.iterations() * n);
}

// Automatic names ("C1", ...) or names set by the caller.
void get_col_names_list(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    host.call({"make_lp", 0, n});
    if (state.range(1)) {
        std::vector<std::string> names;
        for (int j = 0; j < n; ++j) {
            std::string name = "x" + std::to_string(j);
            names.push_back(name + std::string(8 - name.size(), ' '));
        }
        host.call({"set_col_name", 0, value::char_rows(names)});
    }
    for (auto _ : state) host.call({"get_col_names", 0});
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(get_mat_whole_matrix)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(get_column_every_column)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);
BENCHMARK(mat_elm_every_element)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(get_upbo_vector)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(get_col_names_list)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);
