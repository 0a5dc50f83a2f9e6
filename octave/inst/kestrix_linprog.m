## -*- texinfo -*-
## @deftypefn  {} {@var{x} =} kestrix_linprog (@var{f}, @var{A}, @var{b})
## @deftypefnx {} {@var{x} =} kestrix_linprog (@var{f}, @var{A}, @var{b}, @var{Aeq}, @var{beq})
## @deftypefnx {} {@var{x} =} kestrix_linprog (@var{f}, @var{A}, @var{b}, @var{Aeq}, @var{beq}, @var{lb}, @var{ub})
## @deftypefnx {} {@var{x} =} kestrix_linprog (@var{f}, @var{A}, @var{b}, @var{Aeq}, @var{beq}, @var{lb}, @var{ub}, @var{options})
## @deftypefnx {} {@var{x} =} kestrix_linprog (@var{problem})
## @deftypefnx {} {[@var{x}, @var{fval}, @var{exitflag}, @var{output}, @var{lambda}] =} kestrix_linprog (@dots{})
## Solves a linear program with lp_solve, with the arguments and results of
## MATLAB's @code{linprog}:
##
## @example
## min f'*x  subject to  A*x <= b,  Aeq*x = beq,  lb <= x <= ub
## @end example
##
## Any argument after @var{f} may be @code{[]}: no rows, or no bounds (a
## variable is free unless @var{lb} or @var{ub} bounds it; use @code{-Inf} and
## @code{Inf} for no bound).  @var{A} and @var{Aeq} may be sparse.
## @var{options} comes from @code{kestrix_optimoptions ("linprog", @dots{})} or
## @code{optimset}.  @var{problem} is a struct with the fields @code{f},
## @code{Aineq}, @code{bineq}, @code{Aeq}, @code{beq}, @code{lb}, @code{ub},
## @code{options} and @code{solver} (@qcode{"linprog"}); a missing field is
## @code{[]}.
##
## @var{exitflag}: 1 solved; 0 stopped by @code{MaxTime}; -2 no feasible
## point; -3 unbounded; -9 lp_solve failed otherwise (the message says how).
## @var{x} and @var{fval} are @code{[]} unless @var{exitflag} is 1 (or 0 with
## a point).
##
## @var{output} has the fields @code{iterations} (lp_solve's simplex
## iterations), @code{constrviolation} (the largest amount by which @var{x}
## is outside a constraint or a bound, @code{[]} without @var{x}),
## @code{message} and @code{algorithm}.
##
## @var{lambda}, at a solution (else @code{[]}), holds the Lagrange
## multipliers in MATLAB's signs: @code{ineqlin} (of @var{A}*x <= @var{b}) and
## @code{lower} and @code{upper} (of the bounds) nonnegative, @code{eqlin} (of
## @var{Aeq}*x = @var{beq}) such that
## @code{f + A'*ineqlin + Aeq'*eqlin - lower + upper} is 0.
##
## With @code{Display} @qcode{"final"} (the default) the message is printed;
## see @code{kestrix_optimoptions}.  Each call builds a model of its own and
## deletes it after the solve.
##
## @example
## f = [-5; -4; -6];
## A = [1 -1 1; 3 2 4; 3 2 0];
## b = [20; 42; 30];
## [x, fval, exitflag, output, lambda] = kestrix_linprog (f, A, b, [], [], zeros (3, 1));
## ## x = [0; 15; 3], fval = -78, lambda.ineqlin = [0; 1.5; 0.5]
## @end example
## @seealso{kestrix_intlinprog, kestrix_optimoptions, kestrix_matlab_names, kestrix_lp, glpk}
## @end deftypefn

function [x, fval, exitflag, output, lambda] = kestrix_linprog (varargin)
  caller = "kestrix_linprog";
  if (nargin == 1 && isstruct (varargin{1}))
    args = matlab_problem_fields (caller, varargin{1}, "linprog", ...
                                 {"f", "Aineq", "bineq", "Aeq", "beq", "lb", "ub", "options", "solver"});
  elseif (nargin < 3 || nargin > 8)
    print_usage ();
  else
    args = [varargin, cell(1, 8 - nargin)];
  endif
  [f, A, b, Aeq, beq, lb, ub, options] = args{:};
  p = matlab_problem (caller, f, A, b, Aeq, beq, lb, ub);
  options = matlab_options (caller, "linprog", options);

  r = matlab_solve (p, [], options, nargout >= 5);
  [exitflag, message] = matlab_outcome ("linprog", r);
  x = [];
  fval = [];
  lambda = [];
  output = struct ("iterations", r.iterations, "constrviolation", [], "message", message, ...
                   "algorithm", "lp_solve simplex");
  if (any (exitflag == [0 1]) && isfield (r, "x"))
    x = r.x;
    fval = r.fval;
    output.constrviolation = matlab_violation (p, x);
  endif
  if (exitflag == 1 && nargout >= 5)
    lambda = multipliers (p, r.duals);
  endif
  if (! any (strcmp (options.Display, {"off", "none"})))
    printf ("\n%s\n\n", message);
  endif
endfunction

## MATLAB's multipliers from lp_solve's duals (d obj / d rhs, rows then
## columns): a row's multiplier is minus its dual; the bounds' come from the
## reduced costs f - [A; Aeq]'*y, computed here rather than read, as lp_solve
## keeps its own sign for some columns.
function lambda = multipliers (p, duals)
  m1 = rows (p.A);
  m = m1 + rows (p.Aeq);
  y = duals(1:m);
  reduced = p.f - full ([p.A; p.Aeq]' * y);
  ## (+ 0 makes a negated zero 0, not -0)
  lambda.ineqlin = -y(1:m1) + 0;
  lambda.eqlin = -y(m1+1:m) + 0;
  lambda.lower = max (reduced, 0) + 0;
  lambda.upper = max (-reduced, 0) + 0;
endfunction

## MATLAB's documented examples, with their printed answers.
%!shared f, A, b, Aeq, beq, lb, ub
%! f = [-1 -1/3];
%! A = [1 1; 1 1/4; 1 -1; -1/4 -1; -1 -1; -1 1];
%! b = [2 1 2 1 -1 2];
%! Aeq = [1 1/4];
%! beq = 1/2;
%! lb = [-1 -0.5];
%! ub = [1.5 1.25];
%!test
%! options = kestrix_optimoptions ("linprog", "Display", "off");
%! assert (kestrix_linprog (f, A, b, [], [], [], [], options), [2/3; 4/3], 1e-9);
%! assert (kestrix_linprog (f, A, b, Aeq, beq, [], [], options), [0; 2], 1e-9);
%! [x, fval, exitflag] = kestrix_linprog (f, A, b, Aeq, beq, lb, ub, options);
%! assert ({x, fval, exitflag}, {[0.1875; 1.25], -0.6041666666666666, 1}, 1e-9);
%! ## "Linear program using the 'interior-point' algorithm": the name is taken
%! options = kestrix_optimoptions ("linprog", "Algorithm", "interior-point", "Display", "off");
%! assert (kestrix_linprog (f, A, b, Aeq, beq, lb, ub, options), [0.1875; 1.25], 1e-9);
%!test
%! ## the problem struct, sparse A, and an optimset struct
%! problem = struct ("f", f, "Aineq", sparse (A), "bineq", b, "Aeq", Aeq, "beq", beq, ...
%!                   "lb", lb, "ub", ub, "solver", "linprog", "options", optimset ("Display", "none"));
%! [x, fval] = kestrix_linprog (problem);
%! assert ({x, fval}, {[0.1875; 1.25], -0.6041666666666666}, 1e-9);
%!test
%! ## "Obtain exit flag, output structure and Lagrange multipliers"
%! f = [-5; -4; -6];
%! A = [1 -1 1; 3 2 4; 3 2 0];
%! b = [20; 42; 30];
%! printed = evalc ("[x, fval, exitflag, output, lambda] = kestrix_linprog (f, A, b, [], [], zeros (3, 1));");
%! assert (printed, "\nOptimal solution found.\n\n");
%! assert ({x, fval, exitflag}, {[0; 15; 3], -78, 1}, 1e-9);
%! assert (output, struct ("iterations", 2, "constrviolation", 0, "message", "Optimal solution found.", ...
%!                         "algorithm", "lp_solve simplex"));
%! assert (lambda, struct ("ineqlin", [0; 1.5; 0.5], "eqlin", zeros (0, 1), "lower", [1; 0; 0], ...
%!                         "upper", [0; 0; 0]), 1e-9);

## Multipliers of every kind and sign: at the optimum of
## min -2 x1 - 2 x2 + x3, x1 + x2 <= 4, x1 - x3 = 1, x1 in [0, 3], x2 in [0, 3],
## x3 in [-1, 5]: x = [1; 3; 0]; the bound x2 <= 3 holds with multiplier 1,
## the row x1 + x2 <= 4 with 1, and the equality with 1 (raising beq by t
## lowers the objective by t).
%!test
%! [x, fval, exitflag, output, lambda] = kestrix_linprog ([-2 -2 1], [1 1 0], 4, [1 0 -1], 1, ...
%!                                                         [0 0 -1], [3 3 5], optimset ("Display", "off"));
%! assert ({x, fval, exitflag}, {[1; 3; 0], -8, 1}, 1e-9);
%! assert (lambda, struct ("ineqlin", 1, "eqlin", 1, "lower", [0; 0; 0], "upper", [0; 1; 0]), 1e-9);
%! ## MATLAB's stationarity: f + A'*ineqlin + Aeq'*eqlin - lower + upper = 0
%! assert ([-2; -2; 1] + [1; 1; 0] * lambda.ineqlin + [1; 0; -1] * lambda.eqlin - lambda.lower + lambda.upper, ...
%!         zeros (3, 1), 1e-9);

## The outcomes without a solution: x, fval and lambda are empty.
%!test
%! cases = {
%!   ## infeasible: x1 + x2 <= -1 with x >= 0
%!   {[1 1], [1 1], -1, [], [], [0 0], []}, -2, "No feasible solution found."
%!   ## bounds that cross
%!   {[1 1], [], [], [], [], [0 2], [1 1]}, -2, "No feasible solution found."
%!   ## unbounded: free x1, lp_solve answers UNBOUNDED
%!   {[-1 0], [0 1], 1}, -3, "Problem is unbounded."
%!   ## unbounded, lp_solve answers OPTIMAL at its infinity
%!   {-1, [], [], [], [], 0, []}, -3, "Problem is unbounded."
%! };
%! for k = 1:rows (cases)
%!   printed = evalc ("[x, fval, exitflag, output, lambda] = kestrix_linprog (cases{k, 1}{:});");
%!   assert ({x, fval, exitflag, lambda, output.message, output.constrviolation}, ...
%!           {[], [], cases{k, 2}, [], cases{k, 3}, []});
%!   assert (printed, ["\n" cases{k, 3} "\n\n"]);
%! endfor

%!error <Invalid call to kestrix_linprog> kestrix_linprog ([1 1], [1 1])
%!error <kestrix_linprog: f must be a real vector> kestrix_linprog ([], [], [])
%!error <kestrix_linprog: A must be a real matrix of 2 columns, one for each variable> kestrix_linprog ([1 1], [1 1 1], 1)
%!error <kestrix_linprog: b must be a real vector of 1, one for each row of A> kestrix_linprog ([1 1], [1 1], [1 2])
%!error <kestrix_linprog: beq must be a real vector of 2, one for each row of Aeq> kestrix_linprog ([1 1], [], [], eye (2), 1)
%!error <kestrix_linprog: ub must be a real vector of 2, one for each variable> kestrix_linprog ([1 1], [], [], [], [], [], [1 2 3])
%!error <kestrix_linprog: OPTIONS were made for intlinprog, not linprog> kestrix_linprog (1, [], [], [], [], 0, 1, kestrix_optimoptions ("intlinprog"))
%!error <kestrix_optimoptions: TolGapRel is not an option of linprog> kestrix_linprog (1, [], [], [], [], 0, 1, struct ("TolGapRel", 1e-3))
%!error <kestrix_linprog: OPTIONS must be a struct from kestrix_optimoptions or optimset> kestrix_linprog (1, [], [], [], [], 0, 1, "off")
%!error <kestrix_linprog: PROBLEM.solver must be "linprog"> kestrix_linprog (struct ("f", 1, "solver", "intlinprog"))
%!error <kestrix_linprog: PROBLEM has a field intcon that linprog does not read> kestrix_linprog (struct ("f", 1, "intcon", 1))
%!error <kestrix_linprog: PROBLEM must have the field f> kestrix_linprog (struct ("Aineq", 1))
