/*
 * Generates a repeatable sparse n x n matrix, loads it into an lp_solve model and reads models
 * back through lp_solve's own getters. test_model_line is the one source of the elements: the
 * dense form and test_model_build both draw on it, so they agree. A second, independent matrix
 * comes from test_model_sparse_columns as compressed columns, the form that direct_build_columns
 * takes.
 */
#include "test_model.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <lpsolve/lp_lib.h>

/* A fixed mix of line and block number: the same matrix on every run. */
static uint32_t mix(uint32_t line, uint32_t block) {
    /* Unsigned arithmetic wraps, so overflow here is well defined and the result is the same
       everywhere. */
    uint32_t h = line * 2654435761u ^ (block + 0x9E3779B9u) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    return h ^ (h >> 13);
}

int test_model_count(int n) { return n / 100 > 0 ? n / 100 : 1; }

/* n must be at least 1. 3000 gives 333 lines and 10000 gives 100; below 1000 the pool is capped at
   n. */
int test_model_pool(int n) {
    int pool = 1000000 / n;
    return pool < 1 ? 1 : pool > n ? n : pool;
}

/* One nonzero in each of k equal blocks of 1..n: distinct and ascending. */
void test_model_line(int n, int i, double *values, int *numbers) {
    int k = test_model_count(n);
    for (int b = 0; b < k; ++b) {
        /* The product needs 64 bits: at n = 1000000 it nears 10^10. For n = 250 there are k = 2
           blocks, 0..125 and 125..250, the end exclusive. */
        int begin = (int)((int64_t)b * n / k);
        int end = (int)((int64_t)(b + 1) * n / k);
        numbers[b] = begin + (int)(mix((uint32_t)i, (uint32_t)b) % (uint32_t)(end - begin)) + 1;
        /* Values cycle through 1 to 9, so no stored element is zero: i = 7, b = 3 gives 1 + 10 % 9
           = 2. */
        values[b] = 1.0 + (i + b) % 9;
    }
}

void test_model_dense_line(int n, int i, double *dense) {
    int k = test_model_count(n);
    double *values = malloc(k * sizeof *values);
    int *numbers = malloc(k * sizeof *numbers);
    memset(dense, 0, (size_t)n * sizeof *dense);
    test_model_line(n, i, values, numbers);
    for (int e = 0; e < k; ++e) dense[numbers[e] - 1] = values[e];
    free(values);
    free(numbers);
}

void *test_model_build(int n) {
    int k = test_model_count(n), pool = test_model_pool(n);
    double *values = malloc(k * sizeof *values);
    int *numbers = malloc(k * sizeof *numbers);
    lprec *lp = make_lp(0, n);
    /* Row mode makes lp_solve's row-wise adding fast; it has to be off again before the model is
       used otherwise. */
    set_add_rowmode(lp, TRUE);
    for (int i = 0; i < n; ++i) {
        test_model_line(n, i % pool, values, numbers);
        add_constraintex(lp, k, values, numbers, LE, 10.0);
    }
    set_add_rowmode(lp, FALSE);
    free(values);
    free(numbers);
    return lp;
}

void test_model_delete(void *lp) { delete_lp(lp); }

int direct_get_mat(void *model, double *matrix, double *column) {
    lprec *lp = model;
    int rows = get_Nrows(lp), columns = get_Ncolumns(lp);
    for (int j = 1; j <= columns; ++j) {
        if (!get_column(lp, j, column)) return 0;
        /* column[0] holds the objective element, so the constraint rows start at column + 1. */
        memcpy(matrix + (size_t)(j - 1) * rows, column + 1, (size_t)rows * sizeof *matrix);
    }
    return 1;
}

/* Fresh pages from the system, as a new process's malloc gives a matrix of
 * this size, whatever the allocator of the process has kept. */
int direct_get_mat_fresh(void *model) {
    lprec *lp = model;
    size_t rows = (size_t)get_Nrows(lp), columns = (size_t)get_Ncolumns(lp);
    size_t bytes = rows * columns * sizeof(double);
    /* mmap refuses a length of zero, hence at least one byte. */
    void *matrix = mmap(NULL, bytes ? bytes : 1, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    double *column = malloc((rows + 1) * sizeof *column);
    int ok = matrix != MAP_FAILED && column && direct_get_mat(lp, matrix, column);
    if (matrix != MAP_FAILED) munmap(matrix, bytes ? bytes : 1);
    free(column);
    return ok;
}

int direct_get_row_each(void *model, double *row) {
    lprec *lp = model;
    int rows = get_Nrows(lp);
    for (int i = 1; i <= rows; ++i)
        if (!get_row(lp, i, row)) return 0;
    return 1;
}

int direct_get_column_each(void *model, double *column) {
    lprec *lp = model;
    int columns = get_Ncolumns(lp);
    for (int j = 1; j <= columns; ++j)
        if (!get_column(lp, j, column)) return 0;
    return 1;
}

void test_model_sparse_columns(int n, double *values, int *rows, int *starts) {
    int *next = malloc(((size_t)n + 1) * sizeof *next);
    /* starts[c + 1] first counts the elements of column c; the running sum then turns counts 2, 3
       into starts 0, 2, 5. */
    memset(starts, 0, ((size_t)n + 1) * sizeof *starts);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 5; ++k) ++starts[((int64_t)i * 7 + (int64_t)k * 3989) % n + 1];
    for (int j = 0; j < n; ++j) starts[j + 1] += starts[j];
    /* next holds each column's write position, so that starts stays intact. Visiting rows in
       ascending order keeps them ascending within a column. */
    memcpy(next, starts, (size_t)n * sizeof *next);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 5; ++k) {
            int e = next[((int64_t)i * 7 + (int64_t)k * 3989) % n]++;
            values[e] = 1.0 + (i + k) % 9;
            rows[e] = i;
        }
    free(next);
}

int direct_build_columns(int rows, int columns, const double *values, const int *row_numbers, const int *starts) {
    int longest = 0, ok;
    for (int j = 0; j < columns; ++j)
        if (starts[j + 1] - starts[j] > longest) longest = starts[j + 1] - starts[j];
    /* One spare element keeps the request above zero bytes when every column is empty. */
    int *column = malloc(((size_t)longest + 1) * sizeof *column);
    lprec *lp = make_lp(rows, 0);
    /* Sized first: without it lp_solve grows its column arrays step by step,
     * 3 s instead of 0.3 s at a million columns. */
    ok = lp && column && resize_lp(lp, rows, columns);
    for (int j = 0; j < columns && ok; ++j) {
        int count = starts[j + 1] - starts[j];
        /* lp_solve numbers constraint rows from 1, as row 0 is the objective. */
        for (int e = 0; e < count; ++e) column[e] = row_numbers[starts[j] + e] + 1;
        ok = add_columnex(lp, count, (double *)values + starts[j], column);
    }
    if (lp) delete_lp(lp);
    free(column);
    return ok;
}
