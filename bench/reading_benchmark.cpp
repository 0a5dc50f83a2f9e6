// Reading the n x n test model back: the whole matrix, every row, column and
// element one call each, the upper bounds as one vector, and the name lists
// (column names given, row names lp_solve's automatic ones), each beside the
// same lp_solve calls made directly into buffers made once.
#include <string>

#include <lpsolve/lp_lib.h>

#include "gateway/gateway.h"
#include "support.h"

namespace {

using namespace bench;

// Callers count from 1, so the first column is "x1".
std::string column_name(int j) { return "x" + std::to_string(j); }

// The calls that fill a model of n columns with the test matrix and names.
std::vector<arguments> building_calls(int n, double handle) {
    // The model must already exist under the handle with n columns, because make_lp is not in the
    // list. The calls have to run in order: row mode on, the n rows, row mode off, then the names.
    std::vector<arguments> calls = {{"set_add_rowmode", handle, 1}};
    int pool = line_pool(n);
    std::vector<value> rows;
    // Each distinct row is turned into a host value once, and row i of the model takes number i %
    // pool.
    for (int i = 0; i < pool; ++i) rows.push_back(dense_line(test_line(n, i), n, 1));
    for (int i = 0; i < n; ++i) calls.push_back({"add_constraint", handle, rows[i % pool], LE, 10.0});
    calls.push_back({"set_add_rowmode", handle, 0});
    std::vector<std::string> names;
    for (int j = 1; j <= n; ++j) names.push_back(column_name(j));
    // The last name has the highest number and so is the longest. For n = 1000 the width is 5 and
    // "x1" gets three blanks, which gives the text matrix rows of equal length. n must be at least
    // 1, or there is no last name.
    std::size_t width = names.back().size();
    for (std::string &name : names) name.resize(width, ' ');
    calls.push_back({"set_col_name", handle, value::char_rows(names)});
    return calls;
}

// The direct counterpart of make_lp plus building_calls, with the same column names. The caller
// owns the model and ends with delete_lp.
lprec *build_direct(int n) {
    lprec *lp = static_cast<lprec *>(test_model_build(n));
    // The temporary string lives until the call returns, which is enough because lp_solve keeps
    // its own copy of the name.
    for (int j = 1; j <= n; ++j) set_col_name(lp, j, column_name(j).data());
    return lp;
}

// What a case reads from a model of n columns under a handle.
using reading_calls = std::vector<arguments> (*)(int n, double handle);

// The model as handle 0 of a freshly loaded plug-in, read through the host.
void read_through_host(benchmark::State &state, reading_calls reading) {
    const int n = static_cast<int>(state.range(0));
    plugin host;
    host_call(host, {"make_lp", 0, n}, state);
    for (const arguments &args : building_calls(n, 0)) host_call(host, args, state);
    // The call list is complete before timing starts, and every iteration replays it on the same
    // model without changing it.
    const std::vector<arguments> calls = reading(n, 0);
    for (auto _ : state)
        for (const arguments &args : calls)
            if (!host_call(host, args, state)) break;
}

// The model in the gateway linked into this program, read through its entry.
void read_through_entry(benchmark::State &state, reading_calls reading) {
    const int n = static_cast<int>(state.range(0));
    // The handle is taken from make_lp and not assumed to be 0, because the linked gateway is
    // shared by all cases in the program and another may already hold a model.
    double handle = -1;
    bool built = minimal_host({"make_lp", 0, n}).call(&handle);
    // After the first failure the && skips the remaining calls, so msg_buf still holds the message
    // of the call that failed.
    for (const arguments &args : building_calls(n, handle)) built = built && minimal_host(args).call();
    // An error set before the loop makes it run no iterations, so a half-built model is never
    // timed.
    if (!built) state.SkipWithError(msg_buf);
    std::vector<minimal_host> calls;
    // Each call gets its own prepared host record, reused in every iteration, which keeps the
    // setup of arguments out of the timing.
    for (const arguments &args : reading(n, handle)) calls.emplace_back(args);
    for (auto _ : state)
        for (minimal_host &entry : calls)
            if (!entry.call()) {
                state.SkipWithError(msg_buf);
                break;
            }
    // Runs after a failure too, so that the model does not stay in the shared gateway while later
    // cases run.
    minimal_host({"delete_lp", handle}).call();
}

// One call answers for the whole model, so n is unused; the parameter is there to fit
// reading_calls.
std::vector<arguments> whole_matrix(int, double handle) { return {{"get_mat", handle}}; }
std::vector<arguments> each_row(int n, double handle) {
    std::vector<arguments> calls;
    // Rows are numbered from 1, and the test model has as many rows as columns, so n bounds both.
    for (int i = 1; i <= n; ++i) calls.push_back({"get_row", handle, i});
    return calls;
}
std::vector<arguments> each_column(int n, double handle) {
    std::vector<arguments> calls;
    for (int j = 1; j <= n; ++j) calls.push_back({"get_column", handle, j});
    return calls;
}
// Makes n * n calls, column by column: 10,000 for n = 100, but 1,000,000 prepared argument lists
// for n = 1000.
std::vector<arguments> each_element(int n, double handle) {
    std::vector<arguments> calls;
    for (int j = 1; j <= n; ++j)
        for (int i = 1; i <= n; ++i) calls.push_back({"mat_elm", handle, i, j});
    return calls;
}
std::vector<arguments> upper_bounds(int, double handle) { return {{"get_upbo", handle}}; }
// Without a column number the command answers with the names of all columns; the row form below
// works the same way.
std::vector<arguments> column_names(int, double handle) { return {{"get_col_name", handle}}; }
std::vector<arguments> row_names(int, double handle) { return {{"get_row_name", handle}}; }

// The gateway and entry cases replay the same call list and differ only in the route to the
// gateway, so the gap between their times is what the host adds.
void get_mat_whole_gateway(benchmark::State &state) { read_through_host(state, whole_matrix); }
void get_mat_whole_entry(benchmark::State &state) { read_through_entry(state, whole_matrix); }

void get_mat_whole_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    lprec *lp = build_direct(n);
    // A scratch column of n + 1, because lp_solve also writes the objective at index 0; the matrix
    // has no room for that row.
    std::vector<double> column(static_cast<std::size_t>(n) + 1);
    // Widened before multiplying, so the product is not computed in int.
    std::vector<double> matrix(static_cast<std::size_t>(n) * n);
    for (auto _ : state) {
        if (!direct_ok(direct_get_mat(lp, matrix.data(), column.data()), "get_column refused", state)) break;
        benchmark::DoNotOptimize(matrix.data());
    }
    delete_lp(lp);
}

// The same into a new matrix every time, as a C function that hands one back.
void get_mat_whole_direct_fresh(benchmark::State &state) {
    lprec *lp = build_direct(static_cast<int>(state.range(0)));
    for (auto _ : state)
        if (!direct_ok(direct_get_mat_fresh(lp), "get_column refused", state)) break;
    delete_lp(lp);
}

void get_row_each_gateway(benchmark::State &state) { read_through_host(state, each_row); }
void get_row_each_entry(benchmark::State &state) { read_through_entry(state, each_row); }

void get_row_each_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    lprec *lp = build_direct(n);
    // One longer than the row, since lp_solve puts column j at index j. Each row overwrites the
    // one before.
    std::vector<double> row(static_cast<std::size_t>(n) + 1);
    for (auto _ : state)
        if (!direct_ok(direct_get_row_each(lp, row.data()), "get_row refused", state)) break;
    delete_lp(lp);
}

void get_column_each_gateway(benchmark::State &state) { read_through_host(state, each_column); }
void get_column_each_entry(benchmark::State &state) { read_through_entry(state, each_column); }

void get_column_each_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    lprec *lp = build_direct(n);
    // Index 0 receives the objective coefficient, so n rows need n + 1 elements.
    std::vector<double> column(static_cast<std::size_t>(n) + 1);
    for (auto _ : state)
        if (!direct_ok(direct_get_column_each(lp, column.data()), "get_column refused", state)) break;
    delete_lp(lp);
}

void mat_elm_each_gateway(benchmark::State &state) { read_through_host(state, each_element); }
void mat_elm_each_entry(benchmark::State &state) { read_through_entry(state, each_element); }

void mat_elm_each_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    lprec *lp = build_direct(n);
    for (auto _ : state)
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) benchmark::DoNotOptimize(get_mat(lp, i, j));
    delete_lp(lp);
}

// The vector form of a per-column value: every upper bound in one call.
void get_upbo_vector_gateway(benchmark::State &state) { read_through_host(state, upper_bounds); }
void get_upbo_vector_entry(benchmark::State &state) { read_through_entry(state, upper_bounds); }

void get_upbo_vector_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    lprec *lp = build_direct(n);
    std::vector<double> bounds(static_cast<std::size_t>(n));
    for (auto _ : state) {
        // The buffer has no element 0, so column j goes to index j - 1, the layout of a plain
        // vector of n bounds.
        for (int j = 1; j <= n; ++j) bounds[j - 1] = get_upbo(lp, j);
        benchmark::DoNotOptimize(bounds.data());
    }
    delete_lp(lp);
}

void get_col_names_gateway(benchmark::State &state) { read_through_host(state, column_names); }
void get_col_names_entry(benchmark::State &state) { read_through_entry(state, column_names); }
void get_row_names_gateway(benchmark::State &state) { read_through_host(state, row_names); }
void get_row_names_entry(benchmark::State &state) { read_through_entry(state, row_names); }

// Both functions are template arguments, so one body serves columns and rows with the callee fixed
// at compile time. __WINAPI has to stay in the pointer types to match lp_solve's calling
// convention.
template <char *(__WINAPI *name_of)(lprec *, int), int (__WINAPI *count_of)(lprec *)>
void names_direct(benchmark::State &state) {
    lprec *lp = build_direct(static_cast<int>(state.range(0)));
    int n = count_of(lp);
    // Only the returned pointer is kept alive for the optimizer; the characters of the name are
    // not read here.
    for (auto _ : state)
        for (int i = 1; i <= n; ++i) benchmark::DoNotOptimize(name_of(lp, i));
    delete_lp(lp);
}

const int registered = [] {
    // The sizes stop at 3000, as a matrix of n = 10000 would take 800 MB.
    for (auto *b : {paired("get_mat_whole", "gateway", get_mat_whole_gateway),
                    paired("get_mat_whole", "entry", get_mat_whole_entry),
                    paired("get_mat_whole", "direct", get_mat_whole_direct),
                    paired("get_mat_whole", "direct_fresh", get_mat_whole_direct_fresh)})
        b->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.2);
    // Limited to n = 100 because the number of calls grows with the square of n.
    for (auto *b : {paired("mat_elm_each", "gateway", mat_elm_each_gateway),
                    paired("mat_elm_each", "entry", mat_elm_each_entry),
                    paired("mat_elm_each", "direct", mat_elm_each_direct)})
        b->Arg(100)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.2);
    // These cases make at most n calls an iteration, so they can go up to 10000. The direct name
    // cases pair each name function with its own count: columns with get_Ncolumns, rows with
    // get_Nrows.
    for (auto *b : {paired("get_row_each", "gateway", get_row_each_gateway),
                    paired("get_row_each", "entry", get_row_each_entry),
                    paired("get_row_each", "direct", get_row_each_direct),
                    paired("get_column_each", "gateway", get_column_each_gateway),
                    paired("get_column_each", "entry", get_column_each_entry),
                    paired("get_column_each", "direct", get_column_each_direct),
                    paired("get_upbo_vector", "gateway", get_upbo_vector_gateway),
                    paired("get_upbo_vector", "entry", get_upbo_vector_entry),
                    paired("get_upbo_vector", "direct", get_upbo_vector_direct),
                    paired("get_col_names", "gateway", get_col_names_gateway),
                    paired("get_col_names", "entry", get_col_names_entry),
                    paired("get_col_names", "direct", names_direct<get_col_name, get_Ncolumns>),
                    paired("get_row_names", "gateway", get_row_names_gateway),
                    paired("get_row_names", "entry", get_row_names_entry),
                    paired("get_row_names", "direct", names_direct<get_row_name, get_Nrows>)})
        b->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.2);
    return 0;
}();

}  // namespace
