// A model solved by several copies at once, each with other settings: the
// first answer that can be trusted is the model's.
#pragma once

#include <cstdint>

struct _lprec;
typedef struct _lprec lprec;

// How many racers a call asking for `requested` gets: -1 is one on every
// core; never more than the portfolio holds. Below 2 the model is solved
// plainly.
int racer_count(int32_t requested);

// Solves the current model by `racers` racers and returns the winner's
// outcome code. Racer 1 is the caller's own solve, on this thread, trusted
// whatever it answers; a solve that ends within its first moments is the
// answer alone. Copies with other settings join it on threads of their own
// and win with a solution that checks feasible against the model; the
// current handle then holds the winner, with the caller's settings,
// callbacks and output stream, in place of the caller's model. Models are
// made, copied and deleted on this thread; the copies never touch the host
// and say nothing.
int race_solve(int racers);

// Whether values (lp_solve's layout: [1..Nrows] the rows, the columns after
// them) is a feasible point of lp, give or take threshold.
unsigned char point_is_feasible(lprec *lp, const double *values, double threshold);
