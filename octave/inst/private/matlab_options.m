## OPTIONS for SOLVER ("linprog" or "intlinprog") as kestrix_optimoptions makes
## them: [] gives the defaults, a kestrix_optimoptions struct is taken as it
## is, an optimset struct is read by name (its older names as the newer, its
## empty fields left at the defaults).
function options = matlab_options (caller, solver, options)
  if (isempty (options))
    options = kestrix_optimoptions (solver);
    return;
  endif
  if (! isstruct (options) || ! isscalar (options))
    error ("%s: OPTIONS must be a struct from kestrix_optimoptions or optimset", caller);
  endif
  if (isfield (options, "SolverName"))
    if (! strcmp (options.SolverName, solver))
      error ("%s: OPTIONS were made for %s, not %s", caller, options.SolverName, solver);
    endif
    return;
  endif
  older = {"MaxIter", "MaxIterations"; "TolFun", "OptimalityTolerance"; "TolCon", "ConstraintTolerance"; ...
           "TolInteger", "IntegerTolerance"; "TolGapRel", "RelativeGapTolerance"; ...
           "TolGapAbs", "AbsoluteGapTolerance"};
  own = kestrix_optimoptions (solver);
  pairs = {};
  names = fieldnames (options);
  for k = 1:numel (names)
    value = options.(names{k});
    if (isempty (value))
      continue;
    endif
    name = names{k};
    ## An older name of an option the solver does not have is refused by that name.
    renamed = strcmpi (name, older(:, 1));
    if (any (renamed) && isfield (own, older{renamed, 2}))
      name = older{renamed, 2};
    endif
    pairs(end+1:end+2) = {name, value};
  endfor
  options = kestrix_optimoptions (solver, pairs{:});
endfunction
