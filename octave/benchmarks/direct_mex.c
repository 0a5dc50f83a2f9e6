/* The direct lp_solve baselines in a MEX function, on the benchmarks' test
 * model (bench/test_model.c):
 *   direct_mex('build', n)          builds the n x n test model
 *   row = direct_mex('line', n, i)  line i of the test matrix, 1 x n dense
 *   direct_mex('get_mat')           the whole matrix into a kept matrix
 *   direct_mex('get_mat_fresh')     the same into a new matrix
 * Each answers 1 when lp_solve took every call. */
#include <stdlib.h>
#include <string.h>

#include "mex.h"
#include "test_model.h"

static void *model = NULL;
static int size = 0;
static double *matrix = NULL, *column = NULL;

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
    } else if (!strcmp(what, "get_mat") && model) {
        ok = direct_get_mat(model, matrix, column);
    } else if (!strcmp(what, "get_mat_fresh") && model) {
        ok = direct_get_mat_fresh(model);
    } else {
        mexErrMsgTxt("direct_mex: unknown request");
    }
    plhs[0] = mxCreateDoubleScalar(ok);
}
