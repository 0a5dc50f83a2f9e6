## -*- texinfo -*-
## @deftypefn  {} {@var{options} =} kestrix_optimoptions (@var{solver})
## @deftypefnx {} {@var{options} =} kestrix_optimoptions (@var{solver}, @var{name}, @var{value}, @dots{})
## @deftypefnx {} {@var{options} =} kestrix_optimoptions (@var{options}, @var{name}, @var{value}, @dots{})
## Options for @code{kestrix_linprog} or @code{kestrix_intlinprog}, by the names
## of MATLAB's @code{optimoptions}.
##
## @var{solver} is @qcode{"linprog"} or @qcode{"intlinprog"} (or a handle to
## either, or to @code{kestrix_linprog}, @code{kestrix_intlinprog}).  The result
## is a struct with the field @code{SolverName} and one field for each option
## of that solver, set to its default and then to each @var{name},
## @var{value} pair in turn.  Given @var{options} in place of @var{solver}, its
## values are the starting point.  Names are matched without regard to case;
## a name the solver does not read is refused with a message naming it.
##
## The options, with their defaults (@code{[]} leaves lp_solve's own setting):
##
## @table @code
## @item Display
## @qcode{"off"} (or @qcode{"none"}) prints nothing, @qcode{"final"} the
## outcome's message, @qcode{"iter"} lp_solve's log of the solve and then the
## message.  Default @qcode{"final"} for linprog, @qcode{"iter"} for intlinprog,
## as in MATLAB.
## @item MaxTime
## Seconds the solve may take (lp_solve counts whole seconds: rounded up).
## Default @code{Inf}.
## @item MaxIterations
## Accepted for MATLAB's scripts; lp_solve has no limit on simplex
## iterations, so it is not enforced.
## @item ConstraintTolerance
## lp_solve's feasibility tolerance (@code{set_epsb}).
## @item OptimalityTolerance
## linprog only: lp_solve's reduced-cost tolerance (@code{set_epsd}).
## @item Algorithm
## linprog only: accepted (@qcode{"dual-simplex"}, @qcode{"interior-point"},
## @qcode{"interior-point-legacy"}); lp_solve's simplex solves every problem.
## @item RelativeGapTolerance, AbsoluteGapTolerance
## intlinprog only: lp_solve's relative and absolute MIP gaps
## (@code{set_mip_gap}).
## @item IntegerTolerance
## intlinprog only: how far from an integer a value counts as one
## (@code{set_epsint}).
## @item MaxNodes
## intlinprog only: accepted for MATLAB's scripts; lp_solve has no limit on
## branch-and-bound nodes, so it is not enforced.
## @end table
##
## An @code{optimset} struct may be passed to the solvers in place of these
## options; its older names (@code{MaxIter}, @code{TolFun}, @code{TolCon},
## @code{TolInteger}, @code{TolGapRel}, @code{TolGapAbs}) are read as the names
## above, and its empty fields are left at their defaults.
##
## @example
## options = kestrix_optimoptions ("intlinprog", "Display", "off", "MaxTime", 10);
## x = kestrix_intlinprog (f, intcon, A, b, [], [], lb, ub, [], options);
## @end example
## @seealso{kestrix_linprog, kestrix_intlinprog, kestrix_matlab_names, optimset}
## @end deftypefn

function options = kestrix_optimoptions (solver, varargin)
  if (nargin < 1)
    print_usage ();
  endif
  if (isstruct (solver) && isscalar (solver) && isfield (solver, "SolverName"))
    options = solver;
  else
    options = defaults (solver_name (solver));
  endif
  if (mod (numel (varargin), 2) != 0)
    error ("kestrix_optimoptions: options come as NAME, VALUE pairs");
  endif
  for k = 1:2:numel (varargin)
    name = varargin{k};
    if (! ischar (name) || ! isrow (name))
      error ("kestrix_optimoptions: option names must be strings");
    endif
    canonical = option_name (options, name);
    options.(canonical) = checked_value (canonical, varargin{k + 1});
  endfor
endfunction

function name = solver_name (solver)
  if (is_function_handle (solver))
    solver = func2str (solver);
  endif
  solvers = {"linprog", "intlinprog", "kestrix_linprog", "kestrix_intlinprog"};
  if (! ischar (solver) || ! any (strcmp (solver, solvers)))
    error ("kestrix_optimoptions: SOLVER must be \"linprog\" or \"intlinprog\"");
  endif
  name = regexprep (solver, "^kestrix_", "");
endfunction

function options = defaults (solver)
  common = {"Display", "final"; "MaxTime", Inf; "MaxIterations", []; "ConstraintTolerance", []};
  if (strcmp (solver, "linprog"))
    own = {"Algorithm", "dual-simplex"; "OptimalityTolerance", []};
  else
    common{1, 2} = "iter";
    own = {"AbsoluteGapTolerance", []; "IntegerTolerance", []; "MaxNodes", []; ...
           "RelativeGapTolerance", []};
  endif
  table = [{"SolverName", solver}; common; own];
  options = cell2struct (table(:, 2), table(:, 1), 1);
endfunction

## The option's name as OPTIONS spells it, NAME matched without regard to case.
function canonical = option_name (options, name)
  names = setdiff (fieldnames (options), {"SolverName"});
  k = find (strcmpi (name, names));
  if (isempty (k))
    error ("kestrix_optimoptions: %s is not an option of %s (its options: %s)", name, ...
           options.SolverName, strjoin (names', ", "));
  endif
  canonical = names{k};
endfunction

function value = checked_value (name, value)
  switch (name)
    case "Display"
      if (! ischar (value) || ! any (strcmpi (value, {"off", "none", "iter", "final"})))
        error ("kestrix_optimoptions: Display must be \"off\", \"none\", \"iter\" or \"final\"");
      endif
      value = lower (value);
    case "Algorithm"
      algorithms = {"dual-simplex", "interior-point", "interior-point-legacy"};
      if (! ischar (value) || ! any (strcmpi (value, algorithms)))
        error ("kestrix_optimoptions: Algorithm must be \"dual-simplex\", \"interior-point\" or \"interior-point-legacy\"");
      endif
      value = lower (value);
    case {"MaxIterations", "MaxNodes"}
      if (! (isempty (value) || (isnumeric (value) && isreal (value) && isscalar (value)
                                 && value >= 0 && (value == fix (value) || value == Inf))))
        error ("kestrix_optimoptions: %s must be a nonnegative integer", name);
      endif
    otherwise
      if (! (isempty (value) || (isnumeric (value) && isreal (value) && isscalar (value) && value >= 0)))
        error ("kestrix_optimoptions: %s must be a nonnegative real scalar", name);
      endif
  endswitch
endfunction

%!test
%! o = kestrix_optimoptions ("linprog");
%! assert (o, struct ("SolverName", "linprog", "Display", "final", "MaxTime", Inf, ...
%!                    "MaxIterations", [], "ConstraintTolerance", [], ...
%!                    "Algorithm", "dual-simplex", "OptimalityTolerance", []));
%!test
%! o = kestrix_optimoptions (@intlinprog, "display", "OFF", "MaxTime", 2.5, "relativegaptolerance", 1e-3);
%! assert (o, struct ("SolverName", "intlinprog", "Display", "off", "MaxTime", 2.5, ...
%!                    "MaxIterations", [], "ConstraintTolerance", [], ...
%!                    "AbsoluteGapTolerance", [], "IntegerTolerance", [], "MaxNodes", [], ...
%!                    "RelativeGapTolerance", 1e-3));
%! ## a second call starts from the first's values
%! o = kestrix_optimoptions (o, "MaxNodes", 10);
%! assert ([o.MaxTime, o.RelativeGapTolerance, o.MaxNodes], [2.5, 1e-3, 10]);
%!error <kestrix_optimoptions: RelativeGapTolerance is not an option of linprog \(its options: Algorithm, ConstraintTolerance, Display, MaxIterations, MaxTime, OptimalityTolerance\)>
%! kestrix_optimoptions ("linprog", "RelativeGapTolerance", 0.1);
%!error <kestrix_optimoptions: Tolerance is not an option of intlinprog>
%! kestrix_optimoptions ("intlinprog", "Tolerance", 0.1);
%!error <kestrix_optimoptions: SOLVER must be "linprog" or "intlinprog">
%! kestrix_optimoptions ("quadprog");
%!error <kestrix_optimoptions: options come as NAME, VALUE pairs>
%! kestrix_optimoptions ("linprog", "Display");
%!error <kestrix_optimoptions: Display must be "off", "none", "iter" or "final">
%! kestrix_optimoptions ("linprog", "Display", "verbose");
%!error <kestrix_optimoptions: MaxIterations must be a nonnegative integer>
%! kestrix_optimoptions ("linprog", "MaxIterations", 2.5);
%!error <kestrix_optimoptions: MaxTime must be a nonnegative real scalar>
%! kestrix_optimoptions ("linprog", "MaxTime", -1);
