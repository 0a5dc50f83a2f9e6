## -*- texinfo -*-
## @deftypefn  {} {@var{x} =} kestrix_intlinprog (@var{f}, @var{intcon}, @var{A}, @var{b})
## @deftypefnx {} {@var{x} =} kestrix_intlinprog (@var{f}, @var{intcon}, @var{A}, @var{b}, @var{Aeq}, @var{beq})
## @deftypefnx {} {@var{x} =} kestrix_intlinprog (@var{f}, @var{intcon}, @var{A}, @var{b}, @var{Aeq}, @var{beq}, @var{lb}, @var{ub})
## @deftypefnx {} {@var{x} =} kestrix_intlinprog (@var{f}, @var{intcon}, @var{A}, @var{b}, @var{Aeq}, @var{beq}, @var{lb}, @var{ub}, @var{x0})
## @deftypefnx {} {@var{x} =} kestrix_intlinprog (@var{f}, @var{intcon}, @var{A}, @var{b}, @var{Aeq}, @var{beq}, @var{lb}, @var{ub}, @var{x0}, @var{options})
## @deftypefnx {} {@var{x} =} kestrix_intlinprog (@var{f}, @var{intcon}, @var{A}, @var{b}, @var{Aeq}, @var{beq}, @var{lb}, @var{ub}, @var{options})
## @deftypefnx {} {@var{x} =} kestrix_intlinprog (@var{problem})
## @deftypefnx {} {[@var{x}, @var{fval}, @var{exitflag}, @var{output}] =} kestrix_intlinprog (@dots{})
## Solves a mixed-integer linear program with lp_solve, with the arguments and
## results of MATLAB's @code{intlinprog}:
##
## @example
## min f'*x  subject to  A*x <= b,  Aeq*x = beq,  lb <= x <= ub,
##           x(intcon) integer
## @end example
##
## @var{intcon} lists the integer variables by number (@code{[]}: none).  The
## other arguments are those of @code{kestrix_linprog}; @var{options} comes
## from @code{kestrix_optimoptions ("intlinprog", @dots{})} or @code{optimset}.
## @var{problem} is a struct with the fields @code{f}, @code{intcon},
## @code{Aineq}, @code{bineq}, @code{Aeq}, @code{beq}, @code{lb}, @code{ub},
## @code{x0}, @code{options} and @code{solver} (@qcode{"intlinprog"}); a missing
## field is @code{[]}.
##
## @var{x0}, a point of the problem, is the answer where lp_solve stops (at
## @code{MaxTime}) without a point as good: when @var{x0} satisfies every
## constraint and bound (to @code{ConstraintTolerance}, default 1e-6) and is
## integer in @var{intcon} (to @code{IntegerTolerance}, default 1e-5), a stop
## answers it with @var{exitflag} 2.  lp_solve's search does not start from it.
##
## @var{exitflag}: 1 solved; 2 stopped with an integer feasible point; 0
## stopped without one; -2 no feasible point; -3 unbounded; -9 lp_solve failed
## otherwise (the message says how).  @var{x} and @var{fval} are @code{[]}
## without a point.
##
## @var{output} has the fields @code{relativegap} and @code{absolutegap}
## (between @var{fval} and the best bound known: 0 when solved, as lp_solve
## closes the gap to its tolerances; when stopped, against the bound of the
## problem without integer constraints; @code{[]} without a point),
## @code{numfeaspoints} (the improved solutions lp_solve found),
## @code{numnodes} (its branch-and-bound nodes), @code{constrviolation} and
## @code{message}.  The relative gap is
## @code{(fval - bound) / (abs (fval) + 1)}.
##
## @code{Display} is @qcode{"iter"} by default, as in MATLAB: lp_solve's log of
## the solve, then the message; see @code{kestrix_optimoptions}.  Each call
## builds a model of its own and deletes it after the solve.
##
## @example
## f = [-3; -2; -1];
## intcon = 3;
## A = [1 1 1];  b = 7;
## Aeq = [4 2 1];  beq = 12;
## lb = zeros (3, 1);  ub = [Inf; Inf; 1];
## options = kestrix_optimoptions ("intlinprog", "Display", "off");
## x = kestrix_intlinprog (f, intcon, A, b, Aeq, beq, lb, ub, options)
## ## x = [0; 5.5; 1]
## @end example
## @seealso{kestrix_linprog, kestrix_optimoptions, kestrix_matlab_names, kestrix_lp}
## @end deftypefn

function [x, fval, exitflag, output] = kestrix_intlinprog (varargin)
  caller = "kestrix_intlinprog";
  if (nargin == 1 && isstruct (varargin{1}))
    args = matlab_problem_fields (caller, varargin{1}, "intlinprog", ...
                                 {"f", "intcon", "Aineq", "bineq", "Aeq", "beq", "lb", "ub", "x0", "options", "solver"});
  elseif (nargin < 4 || nargin > 10)
    print_usage ();
  else
    ## (..., lb, ub, options): options in the place of x0
    if (nargin == 9 && isstruct (varargin{9}))
      varargin(9:10) = {[], varargin{9}};
    endif
    args = [varargin, cell(1, 10 - numel (varargin))];
  endif
  [f, intcon, A, b, Aeq, beq, lb, ub, x0, options] = args{:};
  p = matlab_problem (caller, f, A, b, Aeq, beq, lb, ub);
  n = numel (p.f);
  if (! isempty (intcon) && ! (isnumeric (intcon) && isreal (intcon) && isvector (intcon)
                               && all (intcon == fix (intcon)) && all (intcon >= 1 & intcon <= n)))
    error ("%s: intcon must be variable numbers from 1 to %d", caller, n);
  endif
  intcon = unique (double (intcon(:)'));
  if (! isempty (x0) && ! ((isnumeric (x0) || islogical (x0)) && isreal (x0) && isvector (x0) && numel (x0) == n))
    error ("%s: x0 must be a real vector of %d, one for each variable", caller, n);
  endif
  x0 = full (double (x0(:)));
  options = matlab_options (caller, "intlinprog", options);

  r = matlab_solve (p, intcon, options, false);
  [exitflag, message] = matlab_outcome ("intlinprog", r);
  x = [];
  fval = [];
  if (any (exitflag == [1 2]))
    x = r.x;
    fval = r.fval;
  endif
  solutions = r.solutions;
  if (any (exitflag == [0 2]) && is_integer_feasible (p, intcon, options, x0)
      && (isempty (fval) || p.f' * x0 < fval))
    x = x0;
    fval = p.f' * x0;
    solutions += 1;
    if (exitflag == 0)
      [exitflag, message] = matlab_outcome ("intlinprog", struct ("status", 1, "x", x, "fval", fval, ...
                                                                  "infinity", r.infinity));
    endif
  endif
  output = struct ("relativegap", [], "absolutegap", [], "numfeaspoints", solutions, ...
                   "numnodes", r.nodes, "constrviolation", [], "message", message);
  if (! isempty (x))
    output.constrviolation = matlab_violation (p, x);
    [output.absolutegap, output.relativegap] = gaps (p, options, exitflag, fval);
  endif
  if (! any (strcmp (options.Display, {"off", "none"})))
    printf ("\n%s\n\n", message);
  endif
endfunction

function yes = is_integer_feasible (p, intcon, options, x)
  tolerance = option_or (options.ConstraintTolerance, 1e-6);
  integrality = option_or (options.IntegerTolerance, 1e-5);
  yes = (! isempty (x) && matlab_violation (p, x) <= tolerance
         && all (abs (x(intcon) - round (x(intcon))) <= integrality));
endfunction

function v = option_or (value, default)
  v = value;
  if (isempty (v))
    v = default;
  endif
endfunction

## The gaps between FVAL and the best bound known: none once solved; after a
## stop, the optimum of the problem without its integer constraints.
function [absolute, relative] = gaps (p, options, exitflag, fval)
  if (exitflag == 1)
    absolute = 0;
  else
    options.Display = "off";
    relaxed = matlab_solve (p, [], options, false);
    if (relaxed.status == 0)
      absolute = max (fval - relaxed.fval, 0);
    else
      absolute = Inf;
    endif
  endif
  relative = absolute / (abs (fval) + 1);
endfunction

## MATLAB's documented examples, with their printed answers.
%!test
%! ## "Solve an MILP with linear inequalities"
%! options = kestrix_optimoptions ("intlinprog", "Display", "off");
%! x = kestrix_intlinprog ([8; 1], 2, [-1 -2; -4 -1; 2 1], [14; -33; 20], [], [], [], [], [], options);
%! assert (x, [6.5; 7], 1e-9);
%!shared f, intcon, A, b, Aeq, beq, lb, ub
%! f = [-3; -2; -1];
%! intcon = 3;
%! A = [1, 1, 1];
%! b = 7;
%! Aeq = [4, 2, 1];
%! beq = 12;
%! lb = zeros (3, 1);
%! ub = [Inf; Inf; 1];
%!test
%! ## "Solve an MILP with all types of constraints" and "Examine the MILP
%! ## solution and process", with Display "final"
%! options = kestrix_optimoptions ("intlinprog", "Display", "final");
%! printed = evalc ("[x, fval, exitflag, output] = kestrix_intlinprog (f, intcon, A, b, Aeq, beq, lb, ub, options);");
%! assert (printed, "\nOptimal solution found.\n\n");
%! assert ({x, fval, exitflag}, {[0; 5.5; 1], -12, 1}, 1e-9);
%! assert (output, struct ("relativegap", 0, "absolutegap", 0, "numfeaspoints", 1, "numnodes", 0, ...
%!                         "constrviolation", 0, "message", "Optimal solution found."));
%!test
%! ## the problem struct, and x0 in its place before an optimset struct
%! problem = struct ("f", f, "intcon", intcon, "Aineq", A, "bineq", b, "Aeq", Aeq, "beq", beq, ...
%!                   "lb", lb, "ub", ub, "x0", [0; 5.5; 1], "options", optimset ("Display", "off"), ...
%!                   "solver", "intlinprog");
%! [x, fval, exitflag] = kestrix_intlinprog (problem);
%! assert ({x, fval, exitflag}, {[0; 5.5; 1], -12, 1}, 1e-9);
%! [x, fval, exitflag] = kestrix_intlinprog (f, intcon, A, b, Aeq, beq, lb, ub, [0; 5.5; 1], ...
%!                                           optimset ("Display", "off"));
%! assert ({x, fval, exitflag}, {[0; 5.5; 1], -12, 1}, 1e-9);
%!test
%! ## Display "iter" prints lp_solve's log before the message
%! options = kestrix_optimoptions ("intlinprog");
%! printed = evalc ("x = kestrix_intlinprog (f, intcon, A, b, Aeq, beq, lb, ub, options);");
%! assert (! isempty (strfind (printed, "Optimal solution                 -12 after")));
%! assert (printed(end-25:end), "\nOptimal solution found.\n\n");

## The integer constraints matter: max x1 + x2 with 2 x1 + 2 x2 <= 3 is 1.5
## as an LP, 1 with x1 integer and x2 integer.
%!test
%! options = kestrix_optimoptions ("intlinprog", "Display", "off");
%! [x, fval] = kestrix_intlinprog ([-1 -1], [1 2], [2 2], 3, [], [], [0 0], [1 1], options);
%! assert ({fval, numel(x), all(x == round(x))}, {-1, 2, true});
%! [x, fval] = kestrix_intlinprog ([-1 -1], [], [2 2], 3, [], [], [0 0], [1 1], options);
%! assert (fval, -1.5, 1e-9);

## The outcomes without a point.
%!test
%! options = kestrix_optimoptions ("intlinprog", "Display", "final");
%! cases = {
%!   ## 2 x = 1 with x integer
%!   {1, 1, [], [], 2, 1, [], [], [], options}, -2, "No feasible solution found."
%!   {[-1 0], 2, [0 1], 1, [], [], [0 0], [], [], options}, -3, "Problem is unbounded."
%! };
%! for k = 1:rows (cases)
%!   printed = evalc ("[x, fval, exitflag, output] = kestrix_intlinprog (cases{k, 1}{:});");
%!   assert ({x, fval, exitflag, output.message, output.relativegap, output.constrviolation}, ...
%!           {[], [], cases{k, 2}, cases{k, 3}, [], []});
%!   assert (printed, ["\n" cases{k, 3} "\n\n"]);
%! endfor

## Stopped by MaxTime (lp_solve counts whole seconds) on four weighted sums
## of 40 binaries, each at the sum of a known point's weights: without x0
## nothing is found in the second; with that point as x0 it is the answer.
## (lp_solve searches such a market split for many seconds.)
%!test
%! seed = 1;
%! W = zeros (4, 40);
%! for k = 1:numel (W)
%!   seed = mod (seed * 1103515245 + 12345, 2^32);
%!   W(fix ((k - 1) / 40) + 1, mod (k - 1, 40) + 1) = mod (fix (seed / 65536), 100);
%! endfor
%! known = mod (1:40, 2)';
%! options = kestrix_optimoptions ("intlinprog", "Display", "off", "MaxTime", 1);
%! args = {zeros(40, 1), 1:40, [], [], W, W * known, zeros(40, 1), ones(40, 1)};
%! [x, fval, exitflag, output] = kestrix_intlinprog (args{:}, [], options);
%! assert ({x, fval, exitflag, output.numfeaspoints, output.message}, ...
%!         {[], [], 0, 0, "Intlinprog stopped prematurely. No integer feasible point found."});
%! [x, fval, exitflag, output] = kestrix_intlinprog (args{:}, known, options);
%! assert ({x, fval, exitflag, output.numfeaspoints, output.absolutegap, output.constrviolation}, ...
%!         {known, 0, 2, 1, 0, 0});
%! assert (output.message, "Intlinprog stopped prematurely. Integer feasible point found.");
%! ## a point outside the constraints is not taken
%! [x, ~, exitflag] = kestrix_intlinprog (args{:}, 1 - known, options);
%! assert ({x, exitflag}, {[], 0});
%! ## with slacks s - t on the rows, at half their totals, lp_solve stops at
%! ## a point; the bound is the relaxation's, 0
%! [x, fval, exitflag, output] = kestrix_intlinprog ([zeros(40, 1); ones(8, 1)], 1:40, [], [], ...
%!                                                   [W, eye(4), -eye(4)], floor (sum (W, 2) / 2), ...
%!                                                   zeros (48, 1), [ones(40, 1); Inf(8, 1)], [], options);
%! assert ({exitflag, output.message, size(x)}, ...
%!         {2, "Intlinprog stopped prematurely. Integer feasible point found.", [48, 1]});
%! assert (x(1:40), round (x(1:40)), 1e-9);
%! assert ([output.absolutegap, output.relativegap], [fval, fval / (fval + 1)], 1e-12);
%! assert (fval >= 1 - 1e-9 && output.numfeaspoints >= 1 && output.constrviolation <= 1e-9);

%!error <Invalid call to kestrix_intlinprog> kestrix_intlinprog (1, 1, 1)
%!error <kestrix_intlinprog: intcon must be variable numbers from 1 to 2> kestrix_intlinprog ([1 1], 3, [], [])
%!error <kestrix_intlinprog: intcon must be variable numbers from 1 to 2> kestrix_intlinprog ([1 1], 1.5, [], [])
%!error <kestrix_intlinprog: x0 must be a real vector of 2, one for each variable> kestrix_intlinprog ([1 1], 1, [], [], [], [], [], [], 1)
%!error <kestrix_intlinprog: A must be a real matrix of 2 columns, one for each variable> kestrix_intlinprog ([1 1], 1, 1, 1)
%!error <kestrix_intlinprog: OPTIONS were made for linprog, not intlinprog> kestrix_intlinprog (1, 1, [], [], [], [], 0, 1, [], kestrix_optimoptions ("linprog"))
%!error <kestrix_optimoptions: Algorithm is not an option of intlinprog> kestrix_intlinprog (1, 1, [], [], [], [], 0, 1, optimset ("Algorithm", "x"))
%!error <kestrix_intlinprog: PROBLEM.solver must be "intlinprog"> kestrix_intlinprog (struct ("f", 1, "solver", "linprog"))
%!error <kestrix_intlinprog: PROBLEM has a field Aineqs that intlinprog does not read> kestrix_intlinprog (struct ("f", 1, "Aineqs", 1))
