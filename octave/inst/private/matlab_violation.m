## How far X is outside problem P's constraints and bounds: the largest excess,
## 0 for a point that satisfies them all.
function v = matlab_violation (p, x)
  excess = [p.A * x - p.b; abs(p.Aeq * x - p.beq); p.lb - x; x - p.ub];
  v = full (max ([0; excess]));
endfunction
