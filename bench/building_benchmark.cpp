// Filling a model: the n x n test matrix built row by row in row mode and
// column by column, the whole matrix replaced at once, and the vector forms
// that set every column in one call; each beside the same lp_solve calls made
// directly.
#include <algorithm>
#include <random>
#include <string>

#include <lpsolve/lp_lib.h>

#include "support.h"

namespace {

using namespace bench;

// The elements a build passes: n dense vectors of n (rows) or n + 1 (columns).
void count_elements(benchmark::State &state, int64_t per_line) {
    int64_t n = state.range(0);
    // The complexity size is the number of elements, not n, so a linear fit means linear in the
    // matrix's elements: n = 1000 with 1000 per line is fitted at 1,000,000.
    state.SetComplexityN(n * per_line);
    // The rate flag multiplies by the iterations and divides by the time, and kInvert turns that
    // over, which leaves seconds per element. A 2 ms iteration over 1,000,000 elements reports
    // 2e-9.
    state.counters["s_per_element"] = benchmark::Counter(
        static_cast<double>(n * per_line), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- row by row: add_constraint from dense vectors inside set_add_rowmode

void build_rows_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    // Only this many different lines are prepared, and the build loop takes them round robin
    // through i % pool. With a pool of 100, row 250 would be entry 50 again.
    const int pool = line_pool(n);
    std::vector<arguments> rows;
    for (int i = 0; i < pool; ++i)
        rows.push_back({"add_constraint", 0, dense_line(test_line(n, i), n, 1), LE, 10.0});
    // The model starts with no rows and n columns, since every row comes from add_constraint. The
    // commands name handle 0 in advance, which relies on each iteration deleting its model before
    // the next make_lp.
    const arguments make = {"make_lp", 0, n}, row_mode_on = {"set_add_rowmode", 0, 1},
                    row_mode_off = {"set_add_rowmode", 0, 0}, remove = {"delete_lp", 0};
    // Created outside the timed loop, so starting the host is not part of a build's time.
    plugin host;
    for (auto _ : state) {
        host_call(host, make, state);
        host_call(host, row_mode_on, state);
        for (int i = 0; i < n; ++i)
            if (!host_call(host, rows[i % pool], state)) break;
        // A refused row leaves only the row loop, so row mode is still ended and the model still
        // deleted.
        host_call(host, row_mode_off, state);
        host_call(host, remove, state);
    }
    count_elements(state, n);
}

// The same lines as the gateway build, handed over as value and column number pairs with nothing
// to convert, so this is the baseline that does the least work per row.
void build_rows_direct_sparse(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int pool = line_pool(n);
    std::vector<sparse_line> rows;
    for (int i = 0; i < pool; ++i) rows.push_back(test_line(n, i));
    for (auto _ : state) {
        lprec *lp = make_lp(0, n);
        set_add_rowmode(lp, TRUE);
        for (int i = 0; i < n; ++i) {
            // A non-const reference, because lp_solve's prototypes take plain pointers to the
            // values and the column numbers.
            sparse_line &row = rows[i % pool];
            if (!direct_ok(add_constraintex(lp, static_cast<int>(row.values.size()), row.values.data(),
                                            row.numbers.data(), LE, 10.0),
                           "add_constraintex refused", state))
                break;
        }
        // Leaving row mode stays inside the timed loop because it belongs to the cost of the
        // build: lp_solve then turns the rows it gathered into its column storage.
        set_add_rowmode(lp, FALSE);
        delete_lp(lp);
    }
    // Counted as n per row although fewer pairs may be passed, so that s_per_element divides by
    // the same number in all three row builds.
    count_elements(state, n);
}

// lp_solve's dense rows start at element 1.
void build_rows_direct_dense(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int pool = line_pool(n);
    std::vector<std::vector<double>> rows;
    // One element longer than the gateway's vectors and numbered from 0, so column 3 is at index 3
    // here and at index 2 there.
    for (int i = 0; i < pool; ++i) rows.push_back(dense_line(test_line(n, i), n + 1, 0));
    for (auto _ : state) {
        lprec *lp = make_lp(0, n);
        set_add_rowmode(lp, TRUE);
        for (int i = 0; i < n; ++i)
            if (!direct_ok(add_constraint(lp, rows[i % pool].data(), LE, 10.0), "add_constraint refused", state))
                break;
        set_add_rowmode(lp, FALSE);
        delete_lp(lp);
    }
    count_elements(state, n);
}

// ---- a large sparse model row by row: n rows of 5 nonzeros over n columns,
// through the ex name's sparse form, beside the same rows as dense vectors and
// lp_solve's add_constraintex, all in row mode

// Row i's five columns: distinct, spread over 1..n.
sparse_line five_per_row(int n, int i) {
    sparse_line row;
    for (int k = 0; k < 5; ++k) {
        // The step between a row's columns is 3989 modulo n, and the five stay distinct only while
        // none of 1 to 4 times 3989 is a multiple of n, which holds for the registered 2000 and
        // 20000. With n = 2000, row 0 gets columns 1, 1990, 1979, 1968 and 1957, so the numbers
        // are not in ascending order.
        row.numbers.push_back(1 + (i * 7 + k * 3989) % n);
        // Values run from 1 to 9 and are never zero, so each row really stores five elements. Row
        // 7 holds 8, 9, 1, 2, 3.
        row.values.push_back(1.0 + (i + k) % 9);
    }
    return row;
}

// The timed loop shared by the sparse and the dense gateway runs, which differ only in the
// prepared argument lists. The list must not be empty, because the row index is taken modulo its
// size.
void build_row_mode(benchmark::State &state, plugin &host, int n, const std::vector<arguments> &rows) {
    const arguments make = {"make_lp", 0, n}, row_mode_on = {"set_add_rowmode", 0, 1},
                    row_mode_off = {"set_add_rowmode", 0, 0}, remove = {"delete_lp", 0};
    for (auto _ : state) {
        host_call(host, make, state);
        host_call(host, row_mode_on, state);
        // With n prepared rows the modulo changes nothing; with a smaller pool it starts over at
        // the first row.
        for (int i = 0; i < n; ++i)
            if (!host_call(host, rows[i % rows.size()], state)) break;
        host_call(host, row_mode_off, state);
        host_call(host, remove, state);
    }
    // Time per row and not per element, because the sparse and dense forms pass different amounts
    // of data for the same model. A build of 2000 rows in 4 ms reports 2e-6.
    state.counters["s_per_row"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

void sparse_rows_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<arguments> rows;
    for (int i = 0; i < n; ++i) {
        sparse_line row = five_per_row(n, i);
        // The column numbers travel as doubles, so turning them into the ints that lp_solve takes
        // is part of the timed call.
        rows.push_back({"add_constraintex", 0, row.values,
                        std::vector<double>(row.numbers.begin(), row.numbers.end()), LE, 10.0});
    }
    plugin host;
    build_row_mode(state, host, n, rows);
}

void sparse_rows_gateway_dense(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<arguments> rows;
    // The same command name without a vector of column numbers: one full vector of n elements per
    // row. A complete set for n = 20000 would hold 20000 x 20000 x 8 bytes, 3.2 GB, whereas the
    // pool is reused by build_row_mode.
    for (int i = 0; i < line_pool(n); ++i)
        rows.push_back({"add_constraintex", 0, dense_line(five_per_row(n, i), n, 1), LE, 10.0});
    plugin host;
    build_row_mode(state, host, n, rows);
}

void sparse_rows_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<sparse_line> rows;
    for (int i = 0; i < n; ++i) rows.push_back(five_per_row(n, i));
    for (auto _ : state) {
        lprec *lp = make_lp(0, n);
        set_add_rowmode(lp, TRUE);
        for (int i = 0; i < n; ++i) {
            sparse_line &row = rows[i];
            // The count 5 is the fixed length of five_per_row's lines and has to change together
            // with it.
            if (!direct_ok(add_constraintex(lp, 5, row.values.data(), row.numbers.data(), LE, 10.0),
                           "add_constraintex refused", state))
                break;
        }
        set_add_rowmode(lp, FALSE);
        delete_lp(lp);
    }
    state.counters["s_per_row"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}

// ---- one long row whose columns come in random order: add_constraintex's
// pairs form over n columns, beside lp_solve given the same pairs as they
// come and sorted

// Row of n nonzeros, columns 1..n shuffled by a fixed seed.
sparse_line shuffled_row(int n) {
    sparse_line row;
    for (int j = 1; j <= n; ++j) row.numbers.push_back(j);
    // A new generator with the same seed on every call, so the gateway run and both direct runs of
    // one build see the same order of columns.
    std::shuffle(row.numbers.begin(), row.numbers.end(), std::mt19937(7));
    // The value follows from the column number and not from the position, so a pair means the same
    // in any order. Column 10 gets 1 + 10 % 9 = 2.
    for (int j : row.numbers) row.values.push_back(1.0 + j % 9);
    return row;
}

// Time per nonzero, for benchmarks whose iterations each store that many.
void count_nonzeros(benchmark::State &state, int64_t nonzeros) {
    state.counters["s_per_nonzero"] = benchmark::Counter(
        static_cast<double>(nonzeros), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void shuffled_row_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    sparse_line row = shuffled_row(n);
    const arguments make = {"make_lp", 0, n}, remove = {"delete_lp", 0},
                    add = {"add_constraintex", 0, row.values,
                           std::vector<double>(row.numbers.begin(), row.numbers.end()), LE, 10.0};
    plugin host;
    for (auto _ : state) {
        // A new model for every iteration, so the row is always the first one stored and rows do
        // not pile up from one iteration to the next.
        host_call(host, make, state);
        if (!host_call(host, add, state)) break;
        host_call(host, remove, state);
    }
    count_nonzeros(state, state.range(0));
}

void shuffled_row_direct(benchmark::State &state, bool sorted) {
    const int n = static_cast<int>(state.range(0));
    sparse_line row = shuffled_row(n);
    if (sorted) {
        // Sorting the numbers alone would part them from their values, so the values are first
        // written anew for ascending columns, with the formula of shuffled_row: column 10 at index
        // 9 gets 2. Both must stay the same. All this happens before the timed loop, so the sorted
        // run does not include the cost of sorting.
        for (int j = 1; j <= n; ++j) row.values[j - 1] = 1.0 + j % 9;
        std::sort(row.numbers.begin(), row.numbers.end());
    }
    for (auto _ : state) {
        lprec *lp = make_lp(0, n);
        bool added = add_constraintex(lp, n, row.values.data(), row.numbers.data(), LE, 10.0);
        // Deleted before the result is looked at, so a refused row does not leave the model behind
        // when the loop ends.
        delete_lp(lp);
        if (!direct_ok(added, "add_constraintex refused", state)) break;
    }
    count_nonzeros(state, state.range(0));
}
// The benchmarks registered below take the state alone, so each setting of the flag gets a
// function of its own.
void shuffled_row_direct_unsorted(benchmark::State &state) { shuffled_row_direct(state, false); }
void shuffled_row_direct_sorted(benchmark::State &state) { shuffled_row_direct(state, true); }

// ---- column by column: add_column from dense vectors of Nrows + 1, the
// objective coefficient first

void build_columns_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int pool = line_pool(n);
    std::vector<arguments> columns;
    for (int j = 0; j < pool; ++j)
        columns.push_back({"add_column", 0, dense_line(test_line(n, j), n + 1, 0)});
    // The mirror of the row build: n rows exist from the start and the columns are appended. Row
    // mode is not switched on.
    const arguments make = {"make_lp", n, 0}, remove = {"delete_lp", 0};
    plugin host;
    for (auto _ : state) {
        host_call(host, make, state);
        for (int j = 0; j < n; ++j)
            if (!host_call(host, columns[j % pool], state)) break;
        host_call(host, remove, state);
    }
    // Each column carries the objective coefficient besides its n rows, hence n + 1 elements.
    count_elements(state, n + 1);
}

void build_columns_direct_sparse(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int pool = line_pool(n);
    std::vector<sparse_line> columns;
    // The lines that served as rows above are read here as columns, so their numbers are now row
    // numbers.
    for (int j = 0; j < pool; ++j) columns.push_back(test_line(n, j));
    for (auto _ : state) {
        lprec *lp = make_lp(n, 0);
        for (int j = 0; j < n; ++j) {
            sparse_line &column = columns[j % pool];
            if (!direct_ok(add_columnex(lp, static_cast<int>(column.values.size()), column.values.data(),
                                        column.numbers.data()),
                           "add_columnex refused", state))
                break;
        }
        delete_lp(lp);
    }
    count_elements(state, n + 1);
}

void build_columns_direct_dense(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int pool = line_pool(n);
    std::vector<std::vector<double>> columns;
    // Index 0 is the objective and index i is row i, the layout the gateway's add_column takes
    // too, so unlike the dense rows both sides pass vectors of the same shape.
    for (int j = 0; j < pool; ++j) columns.push_back(dense_line(test_line(n, j), n + 1, 0));
    for (auto _ : state) {
        lprec *lp = make_lp(n, 0);
        for (int j = 0; j < n; ++j)
            if (!direct_ok(add_column(lp, columns[j % pool].data()), "add_column refused", state)) break;
        delete_lp(lp);
    }
    count_elements(state, n + 1);
}

// ---- replacing the whole matrix: set_mat against one set_columnex a column

void set_mat_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    plugin host;
    // The model is made once, at its full size, outside the timed loop. From the second iteration
    // on, set_mat overwrites a matrix that is already filled, so the time is that of a replacement
    // and not of a first fill.
    host_call(host, {"make_lp", n, n}, state);
    const arguments replace = {"set_mat", 0, test_matrix(n)};
    for (auto _ : state)
        if (!host_call(host, replace, state)) break;
    state.SetComplexityN(state.range(0) * state.range(0));
}

void set_mat_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const int pool = line_pool(n);
    std::vector<sparse_line> columns;
    for (int j = 0; j < pool; ++j) columns.push_back(test_line(n, j));
    lprec *lp = make_lp(n, n);
    for (auto _ : state) {
        for (int j = 1; j <= n; ++j) {
            // lp_solve numbers columns from 1 and the pool starts at 0, hence j - 1.
            sparse_line &column = columns[(j - 1) % pool];
            if (!direct_ok(set_columnex(lp, j, static_cast<int>(column.values.size()), column.values.data(),
                                        column.numbers.data()),
                           "set_columnex refused", state))
                break;
        }
    }
    delete_lp(lp);
    state.SetComplexityN(state.range(0) * state.range(0));
}

// ---- a large sparse model as a whole: n x n, 5 nonzeros a row, its
// compressed columns in one set_mat call on a model of n rows and n columns,
// beside lp_solve's fastest direct build of the same matrix (columns added to
// a model of n rows sized for them). Each build ends with the model deleted.

struct compressed_columns {
    // Runs parallel to rows: values[k] belongs to row rows[k].
    std::vector<double> values;
    // Column j owns the entries from starts[j] up to but not including starts[j + 1], which is why
    // starts has one element more than there are columns.
    std::vector<int> rows, starts;  // from 0
};

compressed_columns large_sparse_model(int n) {
    // All three vectors get their final size first, because they are filled through bare pointers
    // that cannot grow them. For n = 1,000,000 that is 5,000,000 values, as many row numbers and
    // 1,000,001 starts.
    compressed_columns m{std::vector<double>(5 * static_cast<std::size_t>(n)),
                         std::vector<int>(5 * static_cast<std::size_t>(n)), std::vector<int>(n + 1)};
    test_model_sparse_columns(n, m.values.data(), m.rows.data(), m.starts.data());
    return m;
}

// The n x n models of five nonzeros a row.
void count_model_nonzeros(benchmark::State &state) {
    int64_t nonzeros = 5 * state.range(0);
    // The fit runs over the nonzeros, so linear here means linear in 5n and not in n x n.
    state.SetComplexityN(nonzeros);
    count_nonzeros(state, nonzeros);
}

void sparse_model_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    compressed_columns m = large_sparse_model(n);
    // The model has all its rows and columns from the start, since set_mat fills an existing
    // matrix and adds no columns.
    const arguments make = {"make_lp", n, n}, remove = {"delete_lp", 0},
                    store = {"set_mat", 0, value::reals(1, 5 * n, m.values), value::int32s(1, 5 * n, m.rows),
                             value::int32s(1, n + 1, m.starts), 0};
    plugin host;
    for (auto _ : state) {
        host_call(host, make, state);
        if (!host_call(host, store, state)) break;
        host_call(host, remove, state);
    }
    count_model_nonzeros(state);
}

void sparse_model_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    compressed_columns m = large_sparse_model(n);
    for (auto _ : state)
        if (!direct_ok(direct_build_columns(n, n, m.values.data(), m.rows.data(), m.starts.data()),
                       "add_columnex refused", state))
            break;
    count_model_nonzeros(state);
}

// ---- vector forms: one host vector sets every column

void set_lowbo_vector_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    plugin host;
    host.call({"make_lp", 0, n});
    // One bound for each of the n columns, so a single call does the work of the n set_lowbo calls
    // in the direct run.
    const arguments set_all = {"set_lowbo", 0, std::vector<double>(static_cast<std::size_t>(n), -1.0)};
    for (auto _ : state)
        if (!host_call(host, set_all, state)) break;
}

void set_lowbo_vector_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    lprec *lp = make_lp(0, n);
    for (auto _ : state)
        for (int j = 1; j <= n; ++j)
            if (!direct_ok(set_lowbo(lp, j, -1.0), "set_lowbo refused", state)) break;
    delete_lp(lp);
}

// Names of eight characters, "x0" padded with blanks as a host text matrix is.
std::vector<std::string> column_names(int n) {
    std::vector<std::string> names;
    for (int j = 0; j < n; ++j) {
        std::string name = "x" + std::to_string(j);
        // The difference is unsigned, so a name must not exceed eight characters, which holds for
        // j up to 9,999,999. For j = 42 the result is "x42" and five blanks.
        names.push_back(name + std::string(8 - name.size(), ' '));
    }
    return names;
}

void set_col_name_list_gateway(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    plugin host;
    host.call({"make_lp", 0, n});
    const arguments set_all = {"set_col_name", 0, value::char_rows(column_names(n))};
    for (auto _ : state)
        if (!host_call(host, set_all, state)) break;
}

void set_col_name_list_direct(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::string> names;
    // The padding is cut off before the timed loop, so the direct run gets finished names. A name
    // that fills all eight characters has no blank; find then returns npos and substr keeps it
    // whole.
    for (const std::string &padded : column_names(n)) names.push_back(padded.substr(0, padded.find(' ')));
    lprec *lp = make_lp(0, n);
    for (auto _ : state)
        for (int j = 1; j <= n; ++j)
            if (!direct_ok(set_col_name(lp, j, names[j - 1].data()), "set_col_name refused", state)) break;
    delete_lp(lp);
}

// The lambda runs while the program's static objects are initialized, which registers the
// benchmarks before main starts. The value 0 only gives the constant something to hold.
const int registered = [] {
    for (auto *b : {paired("build_rows", "gateway", build_rows_gateway),
                    paired("build_rows", "direct_sparse", build_rows_direct_sparse),
                    paired("build_rows", "direct_dense", build_rows_direct_dense),
                    paired("build_columns", "gateway", build_columns_gateway),
                    paired("build_columns", "direct_sparse", build_columns_direct_sparse),
                    paired("build_columns", "direct_dense", build_columns_direct_dense)})
        b->Arg(1000)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
            ->Repetitions(3)->MinTime(0.2);
    // No complexity fit here, because these benchmarks set no complexity size; they report
    // s_per_row instead.
    for (auto *b : {paired("build_sparse_rows", "gateway", sparse_rows_gateway),
                    paired("build_sparse_rows", "direct", sparse_rows_direct)})
        b->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.2);
    // Registered apart from the sparse runs to get fewer repetitions: at n = 20000 one iteration
    // passes 400,000,000 elements.
    paired("build_sparse_rows", "gateway_dense", sparse_rows_gateway_dense)
        ->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.2);
    for (auto *b : {paired("shuffled_row", "gateway", shuffled_row_gateway),
                    paired("shuffled_row", "direct_unsorted", shuffled_row_direct_unsorted),
                    paired("shuffled_row", "direct_sorted", shuffled_row_direct_sorted)})
        b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.1);
    // Complexity without an argument lets the library choose the best fitting curve over N = n x
    // n, which is 9,000,000 at the largest size.
    for (auto *b : {paired("set_mat_whole", "gateway", set_mat_gateway),
                    paired("set_mat_whole", "direct", set_mat_direct)})
        b->Arg(300)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Complexity()->Repetitions(3)->MinTime(0.2);
    for (auto *b : {paired("build_sparse_model", "gateway", sparse_model_gateway),
                    paired("build_sparse_model", "direct", sparse_model_direct)})
        b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
            ->Complexity(benchmark::oN)->Repetitions(5)->MinTime(0.2);
    for (auto *b : {paired("set_lowbo_vector", "gateway", set_lowbo_vector_gateway),
                    paired("set_lowbo_vector", "direct", set_lowbo_vector_direct),
                    paired("set_col_name_list", "gateway", set_col_name_list_gateway),
                    paired("set_col_name_list", "direct", set_col_name_list_direct)})
        b->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.1);
    return 0;
}();

}  // namespace
