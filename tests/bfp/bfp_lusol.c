/* A BFP for the tests: lp_solve's own LUSOL factorization entry points,
 * linked whole from lp_solve's archive into a library of its own, so that
 * lp_solve can load it by name as it loads any other BFP. */
typedef int bfp_lusol_nothing_of_its_own;
