## Solves problem P (from matlab_problem) with lp_solve on a model of its own,
## made for this call and deleted after it, the columns INTCON integer, under
## OPTIONS (from matlab_options).  R holds lp_solve's status and, where the
## solve left them, x, fval and (with DUALS true) each row's dual value then
## each column's reduced cost, in lp_solve's signs (d obj / d rhs); with the
## iterations, nodes and improved solutions of the solve.
function r = matlab_solve (p, intcon, options, duals)
  ## lp_solve refuses bounds that cross and keeps the old ones: such a
  ## problem is infeasible without a solve.
  if (any (p.lb > p.ub))
    r = struct ("status", 2, "iterations", 0, "nodes", 0, "solutions", 0, "statustext", "INFEASIBLE");
    return;
  endif
  n = numel (p.f);
  ## Rows: A*x <= b (LE, 1), then Aeq*x = beq (EQ, 3).
  rows_ = [p.A; p.Aeq];
  m = rows (rows_);
  h = kestrix ("make_lp", m, n);
  unwind_protect
    kestrix ("set_verbose", h, 1 + 3 * strcmp (options.Display, "iter"));  # NORMAL with iter, else CRITICAL
    kestrix ("set_obj_fn", h, p.f');
    if (m > 0)
      kestrix ("set_mat", h, rows_);
      kestrix ("set_constr_type", h, [ones(1, rows (p.A)), 3 * ones(1, rows (p.Aeq))]);
      kestrix ("set_rh_vec", h, [p.b; p.beq]);
    endif
    kestrix ("set_bounds", h, p.lb', p.ub');
    if (! isempty (intcon))
      kestrix ("set_int", h, double (ismember (1:n, intcon)));
    endif
    apply_options (h, options);
    if (duals)
      kestrix ("set_presolve", h, 524288);  # PRESOLVE_DUALS
    endif
    r.status = kestrix ("solve", h);
    r.iterations = kestrix ("get_total_iter", h);
    r.nodes = kestrix ("get_total_nodes", h);
    r.solutions = kestrix ("get_solutioncount", h);
    r.infinity = kestrix ("get_infinite", h);
    r.statustext = kestrix ("get_statustext", h, r.status);
    ## OPTIMAL and SUBOPTIMAL leave a point to read.
    if (any (r.status == [0 1]))
      r.x = kestrix ("get_variables", h);
      r.fval = kestrix ("get_objective", h);
      if (duals)
        r.duals = kestrix ("get_dual_solution", h);
      endif
    endif
  unwind_protect_cleanup
    kestrix ("delete_lp", h);
  end_unwind_protect
endfunction

function apply_options (h, options)
  if (options.MaxTime < Inf)
    kestrix ("set_timeout", h, ceil (options.MaxTime));
  endif
  settings = {"ConstraintTolerance", {"set_epsb"}; "OptimalityTolerance", {"set_epsd"}; ...
              "IntegerTolerance", {"set_epsint"}; "AbsoluteGapTolerance", {"set_mip_gap", true}; ...
              "RelativeGapTolerance", {"set_mip_gap", false}};
  for k = 1:rows (settings)
    name = settings{k, 1};
    if (isfield (options, name) && ! isempty (options.(name)))
      command = settings{k, 2};
      kestrix (command{1}, h, command{2:end}, options.(name));
    endif
  endfor
endfunction

