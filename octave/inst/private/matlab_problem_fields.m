## -*- texinfo -*-
## @deftypefn {} {@var{args} =} matlab_problem_fields (@var{caller}, @var{problem}, @var{solver}, @var{known})
## The arguments a MATLAB @var{problem} struct for @var{solver} stands for,
## in the order of @var{known}, its field names (the last, "solver", not an
## argument); an absent field is @code{[]}.
## @end deftypefn

function args = matlab_problem_fields (caller, problem, solver, known)
  if (isfield (problem, "solver") && ! strcmp (problem.solver, solver))
    error ("%s: PROBLEM.solver must be \"%s\"", caller, solver);
  endif
  unknown = setdiff (fieldnames (problem), known);
  if (! isempty (unknown))
    error ("%s: PROBLEM has a field %s that %s does not read", caller, unknown{1}, solver);
  endif
  if (! isfield (problem, "f"))
    error ("%s: PROBLEM must have the field f", caller);
  endif
  args = cell (1, numel (known) - 1);
  for k = 1:numel (args)
    if (isfield (problem, known{k}))
      args{k} = problem.(known{k});
    endif
  endfor
endfunction
