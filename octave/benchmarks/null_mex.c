/* A MEX function that does nothing but answer one 1x1 double: the cost of
 * Octave's own MEX call machinery, for comparison with the gateway. */
#include "mex.h"

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]) {
    (void)nlhs;
    (void)prhs;
    plhs[0] = mxCreateDoubleScalar(nrhs);
}
