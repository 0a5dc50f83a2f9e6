// The model-building commands of lp_solve 5.5 that take their numbers from a
// text (str_add_constraint, str_add_column, str_set_obj_fn, str_set_rh_vec)
// or change the model's size (resize_lp), and the basis commands of 5.5
// (set_basisvar, guess_basis).
#pragma once

#include <lpsolve/lp_lib.h>

#include "../gateway/gateway.h"
#include "ranges.h"

// Whether the text starts with count numbers, as strtod reads them, none of
// them NaN. lp_solve 5.5.2.5's str_ functions, given fewer, answer 0 and
// mark the model DATAIGNORED, after which every str_ call on it answers 1
// and sets nothing (str_set_obj_fn once sets zeros): such a text is refused
// before lp_solve sees it. NaN never reaches a model.
bool holds_numbers(const std::pmr::string &text, int count);

// The handle and the text of Range::count numbers: result 0 is lp_solve's
// answer, 0 for a text refused.
template <MYBOOL(__WINAPI *lp_call)(lprec *, char *), typename Range>
void text_numbers_command() {
    double *result = create_scalar_result();
    std::pmr::string numbers = get_whole_text_arg(2);
    *result = holds_numbers(numbers, Range::count()) && lp_call(current_lp, &numbers[0]);
}

// One number for each row, the objective's first, of a column to come.
struct each_row_of_new_column {
    static int count() { return get_Nrows(current_lp) + 1; }
};

void str_add_constraint_command();
void resize_lp_command();
void set_basisvar_command();
void guess_basis_command();
MYBOOL __WINAPI checked_str_add_column(lprec *lp, char *numbers);
