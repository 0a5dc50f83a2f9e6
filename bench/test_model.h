/* The benchmarks' test model and the direct lp_solve baselines, in C, so the
 * C++ benchmarks, the Python benchmark (through ctypes) and the Octave one
 * (through a MEX file) measure the same model against the same calls.
 *
 * The test matrix is n x n with about 1% density: line i (a row, or a
 * column) holds test_model_count(n) = max(1, n / 100) nonzeros at distinct
 * ascending positions 1..n. The model's row i is line i % test_model_pool(n),
 * so prebuilt dense forms of the lines stay near 8 MB at every size. */
#ifndef KESTRIX_BENCH_TEST_MODEL_H
#define KESTRIX_BENCH_TEST_MODEL_H

#ifdef __cplusplus
extern "C" {
#endif

int test_model_count(int n);
int test_model_pool(int n);
/* Line i: test_model_count(n) values and their positions. */
void test_model_line(int n, int i, double *values, int *numbers);
/* Line i as n dense elements, position p at element p - 1. */
void test_model_dense_line(int n, int i, double *dense);

/* The n x n model built with lp_solve's own sparse rows, each <= 10. */
void *test_model_build(int n);
void test_model_delete(void *lp);

/* The direct baselines: what a whole get_mat, and a get_row or get_column of
 * every row or column, take in lp_solve's own calls. Each answers 1 when
 * every call succeeded. */
/* The constraint rows of every column into one n x n matrix, column by
 * column, as get_mat does; column holds n + 1 doubles. */
int direct_get_mat(void *lp, double *matrix, double *column);
/* The same into a new matrix of fresh pages, as a C function that hands
 * back a new matrix gets it. */
int direct_get_mat_fresh(void *lp);
/* Every row, then every column, into one buffer of n + 1 doubles. */
int direct_get_row_each(void *lp, double *row);
int direct_get_column_each(void *lp, double *column);

/* The large sparse model: n x n, row i holding 5 nonzeros, in columns
 * (7 i + 3989 k) % n for k = 0..4. Its compressed columns, rows and starts
 * from 0 (rows ascending in each column): values and rows hold 5 n
 * elements, starts n + 1. */
void test_model_sparse_columns(int n, double *values, int *rows, int *starts);

/* lp_solve's fastest direct build of a whole matrix given as compressed
 * columns (rows and starts from 0): a model of `rows` rows sized for every
 * column, each added with add_columnex, then deleted. Answers 1 when every
 * call succeeded. */
int direct_build_columns(int rows, int columns, const double *values, const int *row_numbers, const int *starts);

#ifdef __cplusplus
}
#endif

#endif
