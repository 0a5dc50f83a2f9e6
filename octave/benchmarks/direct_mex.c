/* The direct lp_solve baselines in a MEX function, on the benchmarks' test
 * model (bench/test_model.c):
 *   direct_mex('build', n)          builds the n x n test model
 *   row = direct_mex('line', n, i)  line i of the test matrix, 1 x n dense
 *   direct_mex('get_mat')           the whole matrix into a kept matrix
 *   direct_mex('get_mat_fresh')     the same into a new matrix
 *   A = direct_mex('sparse_model', n)  the large sparse model, n x n sparse
 *   direct_mex('columns', A)        keeps A's compressed columns as lp_solve's ints
 *   direct_mex('build_columns')     lp_solve's fastest build of them
 * Each answers 1 when lp_solve took every call. */
#include <stdlib.h>
#include <string.h>

#include "mex.h"
#include "test_model.h"

static void *model = NULL;
static int size = 0;
static double *matrix = NULL, *column = NULL;
static int kept_rows = 0, kept_columns = 0, *kept_row_numbers = NULL, *kept_starts = NULL;
static double *kept_values = NULL;

static void release_columns(void) {
    free(kept_values);
    free(kept_row_numbers);
    free(kept_starts);
    kept_values = NULL;
    kept_row_numbers = kept_starts = NULL;
}

static void release(void) {
    if (model) test_model_delete(model);
    free(matrix);
    free(column);
    model = NULL;
    matrix = column = NULL;
}

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
    char what[32];
    int ok = 1;
    (void)nlhs;
    if (nrhs < 1 || mxGetString(prhs[0], what, sizeof what)) mexErrMsgTxt("direct_mex: what to do?");
    if (!strcmp(what, "build") && nrhs == 2) {
        release();
        size = (int)mxGetScalar(prhs[1]);
        model = test_model_build(size);
        matrix = malloc((size_t)size * size * sizeof *matrix);
        column = malloc(((size_t)size + 1) * sizeof *column);
        mexAtExit(release);
    } else if (!strcmp(what, "line") && nrhs == 3) {
        int n = (int)mxGetScalar(prhs[1]);
        plhs[0] = mxCreateDoubleMatrix(1, n, mxREAL);
        test_model_dense_line(n, (int)mxGetScalar(prhs[2]), mxGetPr(plhs[0]));
        return;
    } else if (!strcmp(what, "sparse_model") && nrhs == 2) {
        int n = (int)mxGetScalar(prhs[1]);
        double *values = malloc(5 * (size_t)n * sizeof *values);
        int *rows = malloc(5 * (size_t)n * sizeof *rows), *starts = malloc(((size_t)n + 1) * sizeof *starts);
        test_model_sparse_columns(n, values, rows, starts);
        plhs[0] = mxCreateSparse(n, n, 5 * (mwSize)n, mxREAL);
        for (size_t e = 0; e < 5 * (size_t)n; ++e) {
            mxGetPr(plhs[0])[e] = values[e];
            mxGetIr(plhs[0])[e] = (mwIndex)rows[e];
        }
        for (int j = 0; j <= n; ++j) mxGetJc(plhs[0])[j] = (mwIndex)starts[j];
        free(values);
        free(rows);
        free(starts);
        return;
    } else if (!strcmp(what, "columns") && nrhs == 2 && mxIsSparse(prhs[1])) {
        const mxArray *a = prhs[1];
        size_t count = mxGetJc(a)[mxGetN(a)];
        release_columns();
        kept_rows = (int)mxGetM(a);
        kept_columns = (int)mxGetN(a);
        kept_values = malloc((count + 1) * sizeof *kept_values);
        kept_row_numbers = malloc((count + 1) * sizeof *kept_row_numbers);
        kept_starts = malloc(((size_t)kept_columns + 1) * sizeof *kept_starts);
        for (size_t e = 0; e < count; ++e) {
            kept_values[e] = mxGetPr(a)[e];
            kept_row_numbers[e] = (int)mxGetIr(a)[e];
        }
        for (int j = 0; j <= kept_columns; ++j) kept_starts[j] = (int)mxGetJc(a)[j];
        mexAtExit(release_columns);
    } else if (!strcmp(what, "build_columns") && kept_starts) {
        ok = direct_build_columns(kept_rows, kept_columns, kept_values, kept_row_numbers, kept_starts);
    } else if (!strcmp(what, "get_mat") && model) {
        ok = direct_get_mat(model, matrix, column);
    } else if (!strcmp(what, "get_mat_fresh") && model) {
        ok = direct_get_mat_fresh(model);
    } else {
        mexErrMsgTxt("direct_mex: unknown request");
    }
    plhs[0] = mxCreateDoubleScalar(ok);
}
