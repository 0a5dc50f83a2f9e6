## The arguments of linprog and intlinprog checked and made whole: f, b, beq,
## lb and ub columns of doubles, A and Aeq with a column for each variable
## (a sparse matrix kept sparse), [] as MATLAB reads it (no rows, no bounds).
function p = matlab_problem (caller, f, A, b, Aeq, beq, lb, ub)
  if (! is_real_array (f) || isempty (f) || ! isvector (f))
    error ("%s: f must be a real vector", caller);
  endif
  n = numel (f);
  p.f = full (double (f(:)));
  [p.A, p.b] = rows_of (caller, "A", "b", A, b, n);
  [p.Aeq, p.beq] = rows_of (caller, "Aeq", "beq", Aeq, beq, n);
  p.lb = bound (caller, "lb", lb, n, -Inf);
  p.ub = bound (caller, "ub", ub, n, Inf);
endfunction

function yes = is_real_array (x)
  yes = (isnumeric (x) || islogical (x)) && isreal (x);
endfunction

function [A, b] = rows_of (caller, A_name, b_name, A, b, n)
  if (isempty (A) && isempty (b))
    A = zeros (0, n);
    b = zeros (0, 1);
    return;
  endif
  if (! is_real_array (A) || ndims (A) != 2 || columns (A) != n)
    error ("%s: %s must be a real matrix of %d columns, one for each variable", caller, A_name, n);
  endif
  if (! is_real_array (b) || numel (b) != rows (A) || (rows (A) > 0 && ! isvector (b)))
    error ("%s: %s must be a real vector of %d, one for each row of %s", caller, b_name, rows (A), A_name);
  endif
  A = double (A);
  b = full (double (b(:)));
endfunction

function v = bound (caller, name, v, n, none)
  if (isempty (v))
    v = repmat (none, n, 1);
    return;
  endif
  if (! is_real_array (v) || numel (v) != n || ! isvector (v))
    error ("%s: %s must be a real vector of %d, one for each variable", caller, name, n);
  endif
  v = full (double (v(:)));
endfunction
