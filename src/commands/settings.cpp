// The solver settings that the generic handlers do not cover.
#include "settings.h"

#include "../lpsolve/lp_solve_compat.h"

// lp_solve 5.5.2.5's set_presolve also takes the maximum number of presolve
// loops; handing back the count the model reports changes the mode alone.
void __WINAPI set_presolve_mode(lprec *lp, int mode) {
    set_presolve(lp, mode, get_presolveloops(lp));
}

// set_mip_gap(handle, absolute, gap): the flag selects the absolute gap or
// the relative one; a negative gap is refused.
void set_mip_gap_command() {
    MYBOOL absolute = get_flag_arg(2);
    REAL gap = get_scalar_arg(3);
    checked_set_mip_gap(current_lp, absolute, gap);
}
