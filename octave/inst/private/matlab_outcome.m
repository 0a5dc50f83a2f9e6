## The exit flag and message of a solve R (from matlab_solve) of CALLER
## ("linprog" or "intlinprog"), in MATLAB's meanings: 1 solved, 2 stopped at
## an integer feasible point (intlinprog), 0 stopped without one, -2
## infeasible, -3 unbounded, -9 any other failure.  lp_solve may answer an
## unbounded problem OPTIMAL with values at its infinity.
function [exitflag, message] = matlab_outcome (caller, r)
  Caller = [upper(caller(1)) caller(2:end)];
  has_point = any (r.status == [0 1]);
  if (has_point && (any (abs (r.x) >= r.infinity) || abs (r.fval) >= r.infinity))
    exitflag = -3;
  elseif (r.status == 0)
    exitflag = 1;
  elseif (r.status == 1 && strcmp (caller, "intlinprog"))
    exitflag = 2;
  elseif (r.status == 1 || r.status == 7)
    exitflag = 0;
  elseif (r.status == 2)
    exitflag = -2;
  elseif (r.status == 3)
    exitflag = -3;
  else
    exitflag = -9;
  endif
  switch (exitflag)
    case 1
      message = "Optimal solution found.";
    case 2
      message = sprintf ("%s stopped prematurely. Integer feasible point found.", Caller);
    case 0
      if (strcmp (caller, "intlinprog"))
        message = "Intlinprog stopped prematurely. No integer feasible point found.";
      else
        message = "Solver stopped prematurely. Linprog stopped because it exceeded the time limit.";
      endif
    case -2
      message = "No feasible solution found.";
    case -3
      message = "Problem is unbounded.";
    otherwise
      message = sprintf ("%s stopped: lp_solve answered \"%s\" (status %d).", Caller, r.statustext, r.status);
  endswitch
endfunction
