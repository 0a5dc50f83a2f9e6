// The solver settings that the generic handlers do not cover.
#include "settings.h"

#include <algorithm>
#include <tuple>

#include "../convert/vectors.h"
#include "../lpsolve/lp_solve_compat.h"
#include "files.h"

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

void set_use_names_command() {
    MYBOOL is_row = get_flag_arg(2);
    MYBOOL use = get_flag_arg(3);
    set_use_names(current_lp, is_row, use);
}

namespace {

// A setting read from a parameter file passes the check its command makes:
// set back to what it was, then set through that check, so a value the
// command refuses leaves the one before.
template <typename Value, Value(__WINAPI *get)(lprec *), void(__WINAPI *set)(lprec *, Value),
          void(__WINAPI *checked_set)(lprec *, Value)>
struct checked_setting {
    Value before;
    explicit checked_setting(lprec *lp) : before(get(lp)) {}
    void check(lprec *lp) const {
        Value read = get(lp);
        set(lp, before);
        checked_set(lp, read);
    }
};

void __WINAPI set_absolute_gap(lprec *lp, REAL gap) { set_mip_gap(lp, TRUE, gap); }
void __WINAPI set_relative_gap(lprec *lp, REAL gap) { set_mip_gap(lp, FALSE, gap); }
void __WINAPI checked_set_absolute_gap(lprec *lp, REAL gap) { checked_set_mip_gap(lp, TRUE, gap); }
void __WINAPI checked_set_relative_gap(lprec *lp, REAL gap) { checked_set_mip_gap(lp, FALSE, gap); }
REAL __WINAPI get_absolute_gap(lprec *lp) { return get_mip_gap(lp, TRUE); }
REAL __WINAPI get_relative_gap(lprec *lp) { return get_mip_gap(lp, FALSE); }

}  // namespace

// lp_solve's read_params sets what the file names without the checks of the
// setting commands: tolerances and limits that hang or crash solve, the
// crashing pivoting rules, NaN. Each such value is refused as its command
// refuses it: the setting stays as it was. The objective moved into the
// basis matrix or out of it keeps the last solve's results, as with its
// command.
void read_params_command() {
    double *result = create_scalar_result();
    params_file_arguments file = get_params_file_arguments();
    lprec *lp = current_lp;
    auto settings = std::make_tuple(
        checked_setting<REAL, get_negrange, set_negrange, checked_set_negrange>(lp),
        checked_setting<REAL, get_epsint, set_epsint, checked_set_epsint>(lp),
        checked_setting<REAL, get_epsb, set_epsb, checked_set_epsb>(lp),
        checked_setting<REAL, get_epsd, set_epsd, checked_set_epsd>(lp),
        checked_setting<REAL, get_epsel, set_epsel, checked_set_epsel>(lp),
        checked_setting<REAL, get_epspivot, set_epspivot, checked_set_epspivot>(lp),
        checked_setting<REAL, get_epsperturb, set_epsperturb, checked_set_epsperturb>(lp),
        checked_setting<REAL, get_absolute_gap, set_absolute_gap, checked_set_absolute_gap>(lp),
        checked_setting<REAL, get_relative_gap, set_relative_gap, checked_set_relative_gap>(lp),
        checked_setting<int, get_basiscrash, set_basiscrash, checked_set_basiscrash>(lp),
        checked_setting<int, get_bb_depthlimit, set_bb_depthlimit, checked_set_bb_depthlimit>(lp),
        checked_setting<int, get_pivoting, set_pivoting, checked_set_pivoting>(lp),
        checked_setting<MYBOOL, is_obj_in_basis, set_obj_in_basis, checked_set_obj_in_basis>(lp),
        checked_setting<REAL, get_infinite, set_infinite, refusing_nan<set_infinite>>(lp),
        checked_setting<REAL, get_break_at_value, set_break_at_value, refusing_nan<set_break_at_value>>(lp),
        checked_setting<REAL, get_obj_bound, set_obj_bound, refusing_nan<set_obj_bound>>(lp),
        checked_setting<REAL, get_scalelimit, set_scalelimit, refusing_nan<set_scalelimit>>(lp),
        checked_setting<REAL, get_break_numeric_accuracy, set_break_numeric_accuracy,
                        refusing_nan<set_break_numeric_accuracy>>(lp));
    *result = params_options_taken(file.options) && read_params(lp, file.file_name, file.options);
    std::apply([lp](const auto &...setting) { (setting.check(lp), ...); }, settings);
}

// Each column's pseudo-costs from element 1, as lp_solve's column arrays
// run. lp_solve holds pseudo-costs only while branch and bound runs and
// answers 0 at any other time.
void set_pseudocosts_command() {
    double *result = create_scalar_result();
    int columns = get_Ncolumns(current_lp);
    scratch_vector<REAL> lower = scratch_array<REAL>(static_cast<std::size_t>(columns) + 1);
    scratch_vector<REAL> upper = scratch_array<REAL>(static_cast<std::size_t>(columns) + 1);
    get_real_vector_arg(2, lower.data(), 1, columns, true);
    get_real_vector_arg(3, upper.data(), 1, columns, true);
    int update_limit = get_int_arg(4);
    *result = set_pseudocosts(current_lp, lower.data(), upper.data(), &update_limit);
}

void get_pseudocosts_command() {
    int columns = get_Ncolumns(current_lp);
    scratch_vector<REAL> lower = scratch_array<REAL>(static_cast<std::size_t>(columns) + 1);
    scratch_vector<REAL> upper = scratch_array<REAL>(static_cast<std::size_t>(columns) + 1);
    int update_limit = 0;
    MYBOOL status = get_pseudocosts(current_lp, lower.data(), upper.data(), &update_limit);
    std::copy(lower.begin() + 1, lower.end(), create_real_result(columns, 1, 0));
    if (call.result_count > 1) std::copy(upper.begin() + 1, upper.end(), create_real_result(columns, 1, 1));
    if (call.result_count > 2) *create_real_result(1, 1, 2) = update_limit;
    create_status_result(status, 3);
}
