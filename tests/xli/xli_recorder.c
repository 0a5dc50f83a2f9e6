/* An XLI for the tests. lp_solve loads it by name like any other XLI. It
 * remembers what its last entry point was handed, as text the tests read
 * through xli_recorder_last_call, builds one small model on read and writes
 * a one-line summary of the model on write. */
#define RoleIsExternalLanguageEngine
#include <stdio.h>

#include <lpsolve/lp_lib.h>

static char last_call[1024];

#define TEXT(s) ((s) ? (s) : "(null)")

const char *xli_recorder_last_call(void) { return last_call; }

char *XLI_CALLMODEL xli_name(void) { return "kestrix test XLI"; }

MYBOOL XLI_CALLMODEL xli_compatible(lprec *lp, int version, int deltasize, int sizevar) {
    (void)lp;
    (void)deltasize;
    return version == XLIVERSION && sizevar == (int)sizeof(REAL);
}

/* min: x + y;  c1: x + 2y >= 4;  c2: 3x + y >= 6;  optimum 2.8 at (1.6, 1.2).
 * lp_solve's functions are reached through the model, as an XLI must. */
MYBOOL XLI_CALLMODEL xli_readmodel(lprec *lp, char *modelname, char *dataname, char *options,
                                   int verbose) {
    REAL objective[] = {1, 1}, c1[] = {1, 2}, c2[] = {3, 1};
    int columns[] = {1, 2};
    snprintf(last_call, sizeof last_call, "read model=%s data=%s options=%s verbosity=%d",
             TEXT(modelname), TEXT(dataname), TEXT(options), verbose);
    return lp->add_columnex(lp, 0, NULL, NULL) && lp->add_columnex(lp, 0, NULL, NULL) &&
           lp->set_obj_fnex(lp, 2, objective, columns) &&
           lp->add_constraintex(lp, 2, c1, columns, GE, 4) &&
           lp->add_constraintex(lp, 2, c2, columns, GE, 6) && lp->set_col_name(lp, 1, "x") &&
           lp->set_col_name(lp, 2, "y") && lp->set_row_name(lp, 1, "c1") &&
           lp->set_row_name(lp, 2, "c2") && lp->set_lp_name(lp, "xli model");
}

MYBOOL XLI_CALLMODEL xli_writemodel(lprec *lp, char *filename, char *options, MYBOOL results) {
    FILE *file;
    snprintf(last_call, sizeof last_call, "write file=%s options=%s results=%d", TEXT(filename),
             TEXT(options), results);
    file = fopen(filename, "w");
    if (!file) return FALSE;
    fprintf(file, "%s: %d rows, %d columns\n", lp->get_lp_name(lp), lp->get_Nrows(lp),
            lp->get_Ncolumns(lp));
    return fclose(file) == 0;
}
