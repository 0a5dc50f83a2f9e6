// The generic handlers of the solver settings, instantiated once per command
// in the command table with the lp_solve function of the row and the value
// types lp_lib.h declares for it: a row naming another type does not compile.
#pragma once

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"

// A value argument in the form lp_solve's parameter takes: REAL unchanged,
// int truncated toward zero, MYBOOL as the low 8 bits of that int.
template <typename Value>
Value setting_arg(int k) = delete;
template <>
inline REAL setting_arg<REAL>(int k) { return get_scalar_arg(k); }
template <>
inline int setting_arg<int>(int k) { return get_int_arg(k); }
template <>
inline MYBOOL setting_arg<MYBOOL>(int k) { return get_flag_arg(k); }
// lp_solve 5.5.2.5 takes the time-out as a long: the int32 widens exactly.
template <>
inline long setting_arg<long>(int k) { return static_cast<long>(get_int_arg(k)); }

// lp_solve's answer as the double of the result: REAL unchanged, int exactly,
// MYBOOL as its byte read unsigned.
inline double setting_result(REAL answer) { return answer; }
inline double setting_result(int answer) { return answer; }
inline double setting_result(MYBOOL answer) { return answer; }
// lp_solve 5.5.2.5 returns the time-out as a long. It holds only what
// set_timeout stored, an int32, so the double holds it exactly.
inline double setting_result(long answer) { return static_cast<double>(answer); }

// set_<setting>(handle, value): no result, whatever the caller asks for.
template <typename Value, void(__WINAPI *set)(lprec *, Value)>
void setter_command() {
    Value value = setting_arg<Value>(2);
    set(current_lp, value);
}

// get_<setting>(handle), and the is_ queries that take no value.
template <typename Result, Result(__WINAPI *get)(lprec *)>
void getter_command() {
    double *result = create_scalar_result();
    *result = setting_result(get(current_lp));
}

// A question about one value: is_<mode>(handle, mask), get_mip_gap(handle, absolute).
template <typename Result, typename Value, Result(__WINAPI *query)(lprec *, Value)>
void query_command() {
    double *result = create_scalar_result();
    Value value = setting_arg<Value>(2);
    *result = setting_result(query(current_lp, value));
}

// set_presolve with the mode alone, as the command takes it.
void __WINAPI set_presolve_mode(lprec *lp, int mode);

// ---- the commands no template covers
void set_mip_gap_command();
void set_use_names_command();
void read_params_command();
void set_pseudocosts_command();
void get_pseudocosts_command();
