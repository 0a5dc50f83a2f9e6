## [XOPT, FMIN, ERRNUM, EXTRA] = kestrix_lp (C, A, B, LB, UB, CTYPE, ...)
##
##     kestrix_lp (C, A, B, LB, UB, CTYPE, VARTYPE, SENSE, PARAM)
##
## Solves a linear or mixed-integer program with lp_solve in one call, with
## the arguments of Octave's glpk(), so a glpk() call runs by changing the
## name:
##
##     [min | max] C'*x  subject to  A*x [= | <= | >=] B,  LB <= x <= UB
##
## Arguments (all after B may be left out or given as []):
##   C        the objective coefficients, a vector of N
##   A        the constraint matrix, M-by-N, dense or sparse (a sparse A goes
##            into the model column by column, never made dense)
##   B        the right-hand sides, a vector of M
##   LB, UB   the bounds of the variables (default 0 and Inf; -Inf and Inf
##            for none)
##   CTYPE    one letter a row (default "S" for every row):
##              "U"  A(i,:)*x <= B(i)      "L"  A(i,:)*x >= B(i)
##              "S"  A(i,:)*x  = B(i)      "F"  a free row (no bound)
##              "D"  -B(i) <= A(i,:)*x <= B(i), for B(i) >= 0
##   VARTYPE  one letter a variable (default "C"): "C" continuous, "I" integer
##   SENSE    1 to minimize (the default), -1 to maximize; as for glpk(), any
##            integer below 0 maximizes and any other minimizes
##   PARAM    a struct; each field is optional:
##              any lp_solve setting by the name of its set_ command without
##              "set_": PARAM.epsint = 1e-9 calls kestrix('set_epsint', h,
##              1e-9); a cell spreads into several arguments: PARAM.mip_gap =
##              {true, 1e-11}.  See "help kestrix_commands", group "solver
##              settings", for every setting and its values.
##              sos       special ordered sets: a struct array with the fields
##                        type (1 or 2), vars (column numbers) and, optional,
##                        weights (default 1, 2, ...) and priority (default
##                        the set's number)
##              semicont  the semi-continuous variables: a logical vector of
##                        N or a list of column numbers; such a variable is 0
##                        or between its LB and UB
##              sensitivity
##                        false: EXTRA holds no sensitivity ranges, which
##                        take lp_solve about half as long again as the
##                        solve of a large LP (the default is true)
##              params    a parameter file of lp_solve's, as its CLI writes
##                        with -wpar (kestrix('write_params', h, file)
##                        too): its settings are read first (read_params),
##                        PARAM's own fields after them
##              racers    copies solved at once on threads, each with other
##                        branching and pricing settings, the first trusted
##                        answer winning: -1 or "auto" one on every core; 0
##                        or 1 (the default) a plain solve
##              keep      true: the model is kept after the solve, its handle
##                        in EXTRA.handle, for changing and solving again with
##                        kestrix(); delete it with kestrix('delete_lp', h)
##              progress  true: a line for each improvement while lp_solve
##                        solves (kestrix's put_msgfunc), and the improvements
##                        in EXTRA.progress
##            glpk()'s own fields are taken where lp_solve has their meaning:
##            msglev (0 to 3: lp_solve's verbosity 0, 1, 4, 5), tmlim
##            (milliseconds, rounded up to lp_solve's whole seconds), presol
##            (0: no presolve) and tolint (epsint); its other fields tune
##            GLPK's own algorithms and are ignored.  Any other field is an
##            error.  Before PARAM's settings kestrix_lp makes those of
##            kestrix's one-call solves (docs/solve-defaults.json in the
##            source; without it lp_solve's own), all but presolve: lp_solve
##            prints only critical messages unless PARAM.verbose (or msglev)
##            says otherwise, and presolves only when PARAM.presolve asks.
##            A presolve of rows (PRESOLVE_ROWS) is refused with PARAM.sos,
##            whose sets lp_solve then loses.
##
## Results:
##   XOPT     the variables at the optimum (N-by-1)
##   FMIN     the objective there
##   ERRNUM   as glpk()'s: 0 when the solve reached its end (EXTRA.status
##            says which), else why it stopped short: 9 the time limit
##            (tmlim), 13 stopped otherwise without a solution, 17 a
##            numerical failure, 5 any other failure of lp_solve.
##            Without a solution XOPT, FMIN and the fields of EXTRA below are
##            NA.
##   EXTRA    a struct:
##              lambda          the dual value of each row (M-by-1): the
##                              change of FMIN by a unit more of B(i)
##              redcosts        the reduced cost of each variable (N-by-1):
##                              the change of FMIN by a unit more of x(j),
##                              C - A'*lambda
##            and, unless PARAM.sensitivity is false:
##              rhs_from, rhs_till
##                              the range of each row's right-hand side over
##                              which its dual value holds
##              redcosts_from, redcosts_till
##                              lp_solve's limits of each reduced cost
##              obj_from, obj_till
##                              the range of each cost C(j) over which the
##                              solution stays optimal
##              obj_from_value  the objective when C(j) is at obj_from
##              time            seconds spent in the solve
##              status          as glpk()'s: 5 optimal, 2 feasible (a
##                              solution not proved optimal: a break, a
##                              depth limit, the time limit after a first
##                              solution), 4 no feasible solution, 6
##                              unbounded; -1 when ERRNUM is not 0
##              lp_status       lp_solve's own answer (0 OPTIMAL, 1
##                              SUBOPTIMAL, 2 INFEASIBLE, 3 UNBOUNDED, 7
##                              TIMEOUT, ...; see "help kestrix_commands")
##              lp_statustext   lp_solve's text for it
##              handle          the model's handle, with PARAM.keep
##              progress        with PARAM.progress, a struct of columns, one
##                              row per event: event (its MSG_ name), time
##                              (seconds into the solve), incumbent, bound,
##                              gap and nodes
##            lp_solve's infinity (1e30) shows as Inf.  Where lp_solve's
##            presolve (PARAM.presolve) removed rows or columns, XOPT and FMIN
##            are still the whole problem's, but the other fields are the
##            duals and ranges of the smaller model lp_solve solved (a row
##            made a bound moves its dual to that variable's reduced cost),
##            NA for what was removed; a kept model is that smaller one.
##
## Example:
##     [x, fmax] = kestrix_lp ([3; 5], [1 0; 0 2; 3 2], [4; 12; 18], [], [], "UUU", "CC", -1)
##     % x = [2; 6], fmax = 36
##
## See also: kestrix, kestrix_commands, glpk.

function [xopt, fmin, errnum, extra] = kestrix_lp (c, A, b, lb, ub, ctype, vartype, sense, param)
  if (nargin < 3)
    print_usage ();
  endif
  if (! is_real_array (c) || ! isvector (c) || ! all (isfinite (c)))
    error ("kestrix_lp: C must be a real vector with finite values");
  endif
  n = numel (c);
  if (! is_real_array (A) || ndims (A) != 2)
    error ("kestrix_lp: A must be a real matrix");
  endif
  m = rows (A);
  if (columns (A) != n)
    error ("kestrix_lp: A must be %d-by-%d (a column for each element of C), not %d-by-%d",
           m, n, rows (A), columns (A));
  endif
  if (! all (isfinite (nonzeros (A))))
    error ("kestrix_lp: the values in A must be finite");
  endif
  b = real_column (b, m, "B");
  if (! all (isfinite (b)))
    error ("kestrix_lp: the values in B must be finite");
  endif
  if (nargin < 4 || isempty (lb))
    lb = zeros (n, 1);
  endif
  lb = real_column (lb, n, "LB");
  if (nargin < 5 || isempty (ub))
    ub = Inf (n, 1);
  endif
  ub = real_column (ub, n, "UB");
  crossed = find (lb > ub, 1);
  if (! isempty (crossed))
    error ("kestrix_lp: LB(%d) is above UB(%d)", crossed, crossed);
  endif
  if (nargin < 6 || isempty (ctype))
    ctype = repmat ("S", m, 1);
  endif
  if (! ischar (ctype) || numel (ctype) != m)
    error ("kestrix_lp: CTYPE must be a char vector of length %d", m);
  endif
  [known, row_types] = ismember (ctype(:), "FULSD");
  if (! all (known))
    error ("kestrix_lp: CTYPE must contain only F, U, S, L or D");
  endif
  ranged = find (ctype(:) == "D");
  if (any (b(ranged) < 0))
    row = ranged(find (b(ranged) < 0, 1));
    error ("kestrix_lp: row %d is of type D (-B <= A*x <= B), so B(%d) must not be negative", row, row);
  endif
  if (nargin < 7 || isempty (vartype))
    vartype = repmat ("C", n, 1);
  endif
  if (! ischar (vartype) || numel (vartype) != n || ! all (vartype == "C" | vartype == "I"))
    error ("kestrix_lp: VARTYPE must be a char vector of length %d, of C and I only", n);
  endif
  if (nargin < 8 || isempty (sense))
    sense = 1;
  endif
  if (! is_real_array (sense) || ! isscalar (sense) || sense != fix (sense))
    error ("kestrix_lp: SENSE must be an integer: -1 (or below 0) to maximize, 1 to minimize");
  endif
  if (nargin < 9 || isempty (param))
    param = struct ();
  endif
  if (! isstruct (param) || ! isscalar (param))
    error ("kestrix_lp: PARAM must be a structure");
  endif
  semicont = semicontinuous (param, n);
  racers = racer_count (param);

  h = kestrix ("make_lp", m, n);
  keep = isfield (param, "keep") && param.keep;
  ranges = ! isfield (param, "sensitivity") || param.sensitivity;
  solved = false;
  unwind_protect
    kestrix ("set_verbose", h, 1);
    ## The one-call solve's settings, but presolve only when asked for: it
    ## takes rows and columns out of the model lp_solve solves, and with them
    ## the duals and ranges that glpk()'s callers get.
    defaults = kestrix_lp_defaults ();
    apply_settings (h, defaults(! strcmp (defaults(:, 1), "presolve"), :));
    if (m > 0)
      kestrix ("set_mat", h, double (A));
      ## Row types as lp_solve numbers them: F 0 (free), U 1 (LE), L 2 (GE),
      ## S 3 (EQ); D is LE B with a range of 2 B below it.
      lp_types = [0 1 2 3 1];
      kestrix ("set_constr_type", h, lp_types(row_types));
      kestrix ("set_rh_vec", h, b);
      for i = ranged'
        kestrix ("set_rh_range", h, i, 2 * b(i));
      endfor
    endif
    kestrix ("set_obj_fn", h, full (double (c(:)')));
    kestrix ("set_bounds", h, lb, ub);
    if (any (vartype == "I"))
      kestrix ("set_int", h, double (vartype(:)' == "I"));
    endif
    if (any (semicont))
      kestrix ("set_semicont", h, double (semicont));
    endif
    add_sets (h, param, n);
    if (sense < 0)
      kestrix ("set_maxim", h);
    else
      kestrix ("set_minim", h);
    endif
    if (isfield (param, "params"))
      if (! ischar (param.params) || rows (param.params) != 1)
        error ("kestrix_lp: PARAM.params must be the name of a parameter file");
      endif
      if (! kestrix ("read_params", h, param.params))
        error ("kestrix_lp: lp_solve cannot read the parameter file %s", param.params);
      endif
    endif
    apply_settings (h, param_settings (param));
    ## After a presolve of rows lp_solve loses the sets and answers a wrong
    ## optimum: max x1 + x2, x1 + x2 <= 5, x <= 1, x1 and x2 in one SOS1
    ## comes out 0 at x = 0, not 1.
    if (isfield (param, "sos") && ! isempty (param.sos)
        && bitand (kestrix ("get_presolve", h), PRESOLVE_ROWS))
      error ("kestrix_lp: PARAM.presolve takes out rows (PRESOLVE_ROWS), after which lp_solve loses the special ordered sets of PARAM.sos");
    endif
    ## A MIP's duals and sensitivity are known only when asked for before the solve.
    asked = ifelse_ (ranges, PRESOLVE_SENSDUALS, PRESOLVE_DUALS);
    kestrix ("set_presolve", h, bitor (kestrix ("get_presolve", h), asked));

    watching = isfield (param, "progress") && param.progress;
    if (watching)
      [lines, lp_status, time] = watched_solve (h, racers);
    else
      started = tic ();
      lp_status = kestrix ("solve", h, racers);
      time = toc (started);
    endif
    [ending, solved] = outcome (lp_status);
    [xopt, fmin, extra] = solution (h, solved, m, n, ranges);
    if (any (abs (xopt) >= kestrix ("get_infinite", h)))
      ## lp_solve answers OPTIMAL for a variable that nothing bounds, at its infinity.
      ending = "unbounded";
      [xopt, fmin, extra] = solution (h, false, m, n, ranges);
    endif
    if (isfield (extra, "redcosts"))
      extra.redcosts = sound_redcosts (extra.redcosts, extra.lambda, c(:), A, lb, ub, kestrix ("get_infinite", h));
    endif
    extra.time = time;
    if (watching)
      extra.progress = progress_events (lines);
    endif
    [errnum, extra.status] = glpk_codes (ending, solved, lp_status);
    extra.lp_status = lp_status;
    extra.lp_statustext = kestrix ("get_statustext", h, lp_status);
    if (keep)
      extra.handle = h;
    endif
    solved = true;
  unwind_protect_cleanup
    ## A model is kept only for a caller who gets its handle.
    if (! (keep && solved))
      kestrix ("delete_lp", h);
    endif
  end_unwind_protect
endfunction

## How the solve ended ("optimal", "stopped", "infeasible", "unbounded" or
## "failed") and whether it left a solution, as the command table classes
## lp_solve's answer.
function [ending, solved] = outcome (lp_status)
  [codes, endings, solutions] = kestrix_lp_outcomes ();
  k = find (codes == lp_status, 1);
  if (isempty (k))
    [ending, solved] = deal ("failed", false);
  else
    [ending, solved] = deal (endings{k}, solutions(k));
  endif
endfunction

## glpk()'s ERRNUM and EXTRA.status for how the solve ended.
function [errnum, status] = glpk_codes (ending, solved, lp_status)
  TIMEOUT = 7;
  NUMFAILURE = 5;
  errnum = 0;
  switch (ending)
    case "optimal"
      status = 5;
    case "infeasible"
      status = 4;
    case "unbounded"
      status = 6;
    otherwise
      if (solved)
        status = 2;
        return;
      endif
      status = -1;
      if (lp_status == TIMEOUT)
        errnum = 9;
      elseif (strcmp (ending, "stopped"))
        errnum = 13;
      elseif (lp_status == NUMFAILURE)
        errnum = 17;
      else
        errnum = 5;
      endif
  endswitch
endfunction

## The reduced costs as the change of the objective by a unit more of each
## variable, c - A'*lambda, where lp_solve's are not: for a variable bounded
## above only, whose column lp_solve negates inside, and for a column in no
## row, where it answers 0. NA (a column presolve took out) stays NA.
function redcosts = sound_redcosts (redcosts, lambda, c, A, lb, ub, infinity)
  negated = lb <= -infinity & ub < infinity;
  empty = full (sum (A != 0, 1))' == 0;
  wrong = (negated | empty) & ! isna (redcosts);
  if (! any (wrong) || any (isna (lambda)))
    return;
  endif
  sound = c - full (A' * lambda);
  redcosts(wrong) = sound(wrong);
endfunction

## The solve with put_msgfunc's lines for the first, better and equal
## solutions and the LP's optimum, shown as they come and read back from a
## diary of the solve; a diary the caller keeps gets them too and goes on.
function [lines, lp_status, time] = watched_solve (h, racers)
  events = 16 + 128 + 256 + 512;  # MSG_LPOPTIMAL, MSG_MILPFEASIBLE, MSG_MILPEQUAL, MSG_MILPBETTER
  [was_on, own_diary] = diary ();
  capture = tempname ();
  kestrix ("put_msgfunc", h, events);
  unwind_protect
    diary (capture);
    started = tic ();
    lp_status = kestrix ("solve", h, racers);
    time = toc (started);
  unwind_protect_cleanup
    diary off;
    kestrix ("put_msgfunc", h, 0);
    text = "";
    if (exist (capture, "file"))
      text = fileread (capture);
      unlink (capture);
    endif
    if (was_on)
      fid = fopen (own_diary, "a");
      fputs (fid, text);
      fclose (fid);
      diary (own_diary);
    endif
  end_unwind_protect
  lines = text;
endfunction

## put_msgfunc's lines in text as a struct of columns.
function progress = progress_events (text)
  tokens = regexp (text, '(?m)^(MSG_\w+) time (\S+) incumbent (\S+) bound (\S+) gap (\S+) nodes (\S+)$', "tokens");
  rows = vertcat (tokens{:});
  if (isempty (rows))
    rows = cell (0, 6);
  endif
  numbers = str2double (rows(:, 2:6));
  progress = struct ("event", {rows(:, 1)}, "time", numbers(:, 1), "incumbent", numbers(:, 2),
                     "bound", numbers(:, 3), "gap", numbers(:, 4), "nodes", numbers(:, 5));
endfunction

function mode = PRESOLVE_ROWS ()
  mode = 1;
endfunction

function mode = PRESOLVE_SENSDUALS ()
  mode = 1048576;
endfunction

function mode = PRESOLVE_DUALS ()
  mode = 524288;
endfunction

function v = ifelse_ (condition, yes, no)
  if (condition)
    v = yes;
  else
    v = no;
  endif
endfunction

function yes = is_real_array (x)
  yes = (isnumeric (x) || islogical (x)) && isreal (x);
endfunction

function v = real_column (v, count, name)
  if (! is_real_array (v) || numel (v) != count || (count > 0 && ! isvector (v)))
    error ("kestrix_lp: %s must be a real vector of %d", name, count);
  endif
  v = full (double (v(:)));
endfunction

## The semi-continuous columns as a logical row of n.
function flags = semicontinuous (param, n)
  flags = false (1, n);
  if (! isfield (param, "semicont") || isempty (param.semicont))
    return;
  endif
  given = param.semicont;
  if (islogical (given) && numel (given) == n)
    flags(given) = true;
  elseif (isnumeric (given) && all (given(:) == fix (given(:))) && all (given(:) >= 1 & given(:) <= n))
    flags(given) = true;
  else
    error ("kestrix_lp: PARAM.semicont must be a logical vector of %d or column numbers from 1 to %d", n, n);
  endif
endfunction

function add_sets (h, param, n)
  if (! isfield (param, "sos") || isempty (param.sos))
    return;
  endif
  sets = param.sos;
  if (! isstruct (sets) || ! isfield (sets, "type") || ! isfield (sets, "vars"))
    error ("kestrix_lp: PARAM.sos must be a struct array with the fields type and vars");
  endif
  for k = 1:numel (sets)
    set = sets(k);
    vars = set.vars(:)';
    if (! (isequal (set.type, 1) || isequal (set.type, 2)))
      error ("kestrix_lp: PARAM.sos(%d).type must be 1 or 2", k);
    endif
    if (isempty (vars) || ! isnumeric (vars) || any (vars != fix (vars)) || any (vars < 1 | vars > n))
      error ("kestrix_lp: PARAM.sos(%d).vars must be column numbers from 1 to %d", k, n);
    endif
    weights = 1:numel (vars);
    if (isfield (set, "weights") && ! isempty (set.weights))
      weights = set.weights(:)';
      if (! isnumeric (weights) || numel (weights) != numel (vars))
        error ("kestrix_lp: PARAM.sos(%d).weights must be a vector as long as its vars", k);
      endif
    endif
    priority = k;
    if (isfield (set, "priority") && ! isempty (set.priority))
      priority = set.priority;
    endif
    kestrix ("add_SOS", h, sprintf ("SOS%d", k), set.type, priority, vars, weights);
  endfor
endfunction

## PARAM's settings as {name, value} pairs in lp_solve's names: glpk()'s own
## fields translated, the others checked against lp_solve's settings.
## PARAM.racers as solve's racer count: "auto" is -1, one on every core.
function racers = racer_count (param)
  racers = 0;
  if (! isfield (param, "racers"))
    return;
  endif
  racers = param.racers;
  if (strcmp (racers, "auto"))
    racers = -1;
  elseif (! (isreal (racers) && isscalar (racers) && racers == fix (racers) && racers >= -1))
    error ("kestrix_lp: PARAM.racers must be \"auto\", -1 or a number of racers from 0");
  endif
endfunction

function settings = param_settings (param)
  ignored = {"scale", "dual", "price", "itlim", "outfrq", "branch", "btrack", "lpsolver", ...
             "rtest", "outdly", "save", "tolbnd", "toldj", "tolpiv", "objll", "objul", "tolobj"};
  own = {"keep", "sos", "semicont", "sensitivity", "progress", "params", "racers"};
  settings = {};
  names = fieldnames (param);
  known = kestrix_lp_settings ();
  for k = 1:numel (names)
    name = names{k};
    value = param.(name);
    switch (name)
      case own
      case ignored
      case "msglev"
        levels = [0 1 4 5];
        if (! isscalar (value) || ! any (value == 0:3))
          error ("kestrix_lp: PARAM.msglev must be 0, 1, 2 or 3");
        endif
        settings(end+1, :) = {"verbose", levels(value + 1)};
      case "tmlim"
        settings(end+1, :) = {"timeout", ceil(value / 1000)};
      case "presol"
        if (! value)
          settings(end+1, :) = {"presolve", 0};
        endif
      case "tolint"
        settings(end+1, :) = {"epsint", value};
      otherwise
        if (! any (strcmp (name, known)))
          error ("kestrix_lp: PARAM.%s is neither an lp_solve setting nor a field of glpk()'s PARAM", name);
        endif
        settings(end+1, :) = {name, value};
    endswitch
  endfor
endfunction

## Calls set_NAME for each {NAME, value} pair; a cell value is several arguments.
function apply_settings (h, settings)
  for k = 1:rows (settings)
    value = settings{k, 2};
    if (! iscell (value))
      value = {value};
    endif
    kestrix (["set_" settings{k, 1}], h, value{:});
  endfor
endfunction

## The solution and its sensitivity, in that order in EXTRA; NA where the
## solve left none.
function [xopt, fmin, extra] = solution (h, solved, m, n, ranges)
  extra = struct ();
  ## Each field and whether it has a value for each row (or each column).
  fields = {"lambda", true; "redcosts", false; "rhs_from", true; "rhs_till", true; ...
            "redcosts_from", false; "redcosts_till", false; "obj_from", false; "obj_till", false; ...
            "obj_from_value", false};
  if (! ranges)
    fields = fields(1:2, :);
  endif
  for k = 1:rows (fields)
    extra.(fields{k, 1}) = NA (ifelse_ (fields{k, 2}, m, n), 1);
  endfor
  if (! solved)
    xopt = NA (n, 1);
    fmin = NA;
    return;
  endif
  fmin = kestrix ("get_objective", h);
  ## Presolve may have removed rows and columns: the model's results cover
  ## those kept, numbered anew; the variables removed have their values in
  ## lp_solve's whole solution, their duals and ranges are not known (NA).
  [kept_rows, kept_columns] = kept_by_presolve (h, m, n);
  if (numel (kept_columns) == n)
    xopt = kestrix ("get_variables", h);
  else
    xopt = arrayfun (@(j) kestrix ("get_var_primalresult", h, m + j), (1:n)');
  endif
  if (isempty (kept_rows) && isempty (kept_columns))
    return;  # presolve solved it all: there is no basis to ask
  endif
  rows_ = 1:numel (kept_rows);
  columns_ = numel (kept_rows) + (1:numel (kept_columns));
  if (! ranges)
    duals = kestrix ("get_dual_solution", h);
    values = {duals(rows_), duals(columns_)};
  else
    [duals, from, till] = kestrix ("get_sensitivity_rhs", h);
    [obj_from, obj_till, obj_from_value] = kestrix ("get_sensitivity_objex", h);
    values = {duals(rows_), duals(columns_), from(rows_), till(rows_), from(columns_), till(columns_), ...
              obj_from, obj_till, obj_from_value};
  endif
  infinity = kestrix ("get_infinite", h);
  for k = 1:rows (fields)
    v = values{k}(:);
    v(abs (v) >= infinity) = sign (v(abs (v) >= infinity)) * Inf;
    if (fields{k, 2})
      extra.(fields{k, 1})(kept_rows) = v;
    else
      extra.(fields{k, 1})(kept_columns) = v;
    endif
  endfor
endfunction

## The original numbers of the rows and the columns the solved model holds.
function [kept_rows, kept_columns] = kept_by_presolve (h, m, n)
  rows_now = kestrix ("get_Nrows", h);
  columns_now = kestrix ("get_Ncolumns", h);
  if (rows_now == m && columns_now == n)
    kept_rows = 1:m;
    kept_columns = 1:n;
    return;
  endif
  kept_rows = arrayfun (@(i) kestrix ("get_orig_index", h, i), 1:rows_now);
  ## lp_solve numbers a kept column by its original column number.
  kept_columns = arrayfun (@(j) kestrix ("get_orig_index", h, rows_now + j), 1:columns_now);
endfunction
