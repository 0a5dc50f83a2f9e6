// The cost of filling a model through the host: a whole model row by row (in
// and out of row mode) against one whole-matrix call, and the vector forms
// that set every column at once.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "reference_host.h"

namespace {

using kestrix_host::value;

// Row i of an n x n test matrix: a band of five nonzeros around the diagonal.
std::vector<double> band_row(int n, int i) {
    std::vector<double> row(static_cast<std::size_t>(n), 0.0);
    for (int j = i - 2; j <= i + 2; ++j)
        if (j >= 0 && j < n) row[static_cast<std::size_t>(j)] = 1.0 + j;
    return row;
}

// One model of n rows and columns per iteration, built with add_constraint.
void build_row_by_row(benchmark::State &state, bool row_mode) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    std::vector<value> rows;
    for (int i = 0; i < n; ++i) rows.emplace_back(band_row(n, i));
    for (auto _ : state) {
        host.call({"make_lp", 0, n});
        if (row_mode) host.call({"set_add_rowmode", 0, 1});
        for (const value &row : rows) host.call({"add_constraint", 0, row, 1, 10.0});
        if (row_mode) host.call({"set_add_rowmode", 0, 0});
        host.call({"delete_lp", 0});
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void add_constraint_rows(benchmark::State &state) { build_row_by_row(state, false); }
void add_constraint_rows_in_row_mode(benchmark::State &state) { build_row_by_row(state, true); }

// The same model from one n x n host matrix.
void set_mat_whole_matrix(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<double> column_major(static_cast<std::size_t>(n) * n);
    for (int i = 0; i < n; ++i) {
        std::vector<double> row = band_row(n, i);
        for (int j = 0; j < n; ++j) column_major[i + static_cast<std::size_t>(j) * n] = row[j];
    }
    value matrix = value::reals(n, n, column_major);
    kestrix_host::plugin host;
    for (auto _ : state) {
        host.call({"make_lp", n, n});
        host.call({"set_mat", 0, matrix});
        host.call({"delete_lp", 0});
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Vector forms on a model of n columns: one lp_solve call per element.
void set_lowbo_vector(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    host.call({"make_lp", 0, n});
    value bounds(std::vector<double>(static_cast<std::size_t>(n), -1.0));
    for (auto _ : state) host.call({"set_lowbo", 0, bounds});
    state.SetItemsProcessed(state.iterations() * n);
}

void set_col_name_list(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    kestrix_host::plugin host;
    host.call({"make_lp", 0, n});
    std::vector<std::string> names;
    for (int j = 0; j < n; ++j) {
        std::string name = "x" + std::to_string(j);
        names.push_back(name + std::string(8 - name.size(), ' '));
    }
    value list = value::char_rows(names);
    for (auto _ : state) host.call({"set_col_name", 0, list});
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(add_constraint_rows)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(add_constraint_rows_in_row_mode)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(set_mat_whole_matrix)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);
BENCHMARK(set_lowbo_vector)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(set_col_name_list)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
