% kestrix_lp against Octave's own glpk() in the same run, on a table of
% problems, each with A dense and sparse: ERRNUM and EXTRA.status are
% glpk()'s, the objective agrees (1e-7 relative), and x, the duals and the
% reduced costs where the optimum is unique. Then what glpk() has no counterpart for (special ordered sets,
% semi-continuous variables, a kept model, lp_solve's settings) against known
% optima, and every refused call with its message.
% Run by octave/tests/run-installed, on the installed package.
1;
pkg load kestrix

function check_close(name, what, got, expected)
  if (any(size(got) != size(expected)) || any(abs(got - expected) > 1e-7 * max(1, abs(expected))))
    error('test:differ', '%s: %s is %s, glpk() says %s', name, what, mat2str(got', 10), mat2str(expected', 10));
  end
end

% Each case: name, c, A, b, lb, ub, ctype, vartype, sense, and whether the
% optimum is unique (x and duals compared). glpk_rows, where given, is the
% same problem in rows glpk() takes, and the matrix that makes its duals
% ours: its "D" rows refuse to solve in Octave 7, so a D row is compared
% against its two halves, whose duals add up; it refuses a model of no rows,
% which is compared against one free row of zeros.
function cases = glpk_cases()
  cases = {
    % max 3x + 5y: the production plan, 36 at (2, 6)
    'U rows, max', [3; 5], [1 0; 0 2; 3 2], [4; 12; 18], [0; 0], [], 'UUU', 'CC', -1, true, {}
    'L rows, min', [2; 3], [1 1; 1 -1], [4; 1], [0; 0], [], 'LL', 'CC', 1, true, {}
    % an equality, a free variable, a binding upper bound: reduced costs nonzero
    'S, U, L rows, bounds', [1; 2; -1], [1 1 1; 1 -1 0; 0 1 2], [10; 2; 4], [-Inf; 0; 0], [Inf; 5; 3], ...
      'SUL', 'CCC', 1, true, {}
    'bounds binding, max', [2; 1; 3], [1 1 1; 2 0 1], [7; 9], [0; 0; 0], [3; 4; 2], 'UU', 'CCC', -1, true, {}
    'negative bounds, min', [1; 1], [1 2; 3 1], [-4; -2], [-5; -5], [5; 5], 'LL', 'CC', 1, true, {}
    % a free row is no constraint: without it the optimum would be 3
    'F row', [1; 1], [1 1; 1 0], [3; 1], [0; 0], [], 'FL', 'CC', 1, true, {}
    'D row', [1; 2], [1 1; 1 -1], [3; 5], [-10; -10], [10; 10], 'DU', 'CC', -1, true, ...
      {[1 1; 1 1; 1 -1], [3; -3; 5], 'ULU', [1 1 0; 0 0 1]}
    'D row, min', [1; 2], [1 1; 1 -1], [3; 5], [-10; -10], [10; 10], 'DU', 'CC', 1, true, ...
      {[1 1; 1 1; 1 -1], [3; -3; 5], 'ULU', [1 1 0; 0 0 1]}
    % reduced costs where lp_solve's own are not C - A'*lambda: a variable
    % bounded above only (lp_solve negates its column inside), a column in
    % no row, no rows at all
    'bounded above only', [-1; 1], [1 1], 10, [-Inf; 0], [4; Inf], 'U', 'CC', 1, true, {}
    'bounded above only, max', [1; -1], [1 1], 10, [-Inf; 0], [4; Inf], 'U', 'CC', -1, true, {}
    'bounded above only, S row', [-1; 2], [1 1], 6, [-Inf; 0], [4; Inf], 'S', 'CC', 1, true, {}
    'a column in no row', [1; -2; 1], [1 0 1], 10, [0; -1; 0], [3; 4; Inf], 'U', 'CCC', 1, true, {}
    'a fixed variable', [1; -1], [1 1], 10, [2; 0], [2; Inf], 'U', 'CC', 1, true, {}
    'no rows', [1; -2], zeros(0, 2), zeros(0, 1), [0; -1], [3; 4], '', 'CC', 1, true, ...
      {[0 0], 0, 'F', zeros(0, 1)}
    'no rows, max', [1; -2], zeros(0, 2), zeros(0, 1), [0; -1], [3; 4], '', 'CC', -1, true, ...
      {[0 0], 0, 'F', zeros(0, 1)}
    'integer, max', [5; 4], [6 4; 1 2], [24; 6], [0; 0], [], 'UU', 'II', -1, true, {}
    'mixed integer, S row', [1; 3; 2], [1 1 1; 2 1 0], [7.5; 4], [0; 0; 0], [Inf; Inf; 10], 'SL', 'ICI', 1, ...
      true, {}
    'infeasible', [1; 1], [1 1; 1 1], [3; 1], [0; 0], [], 'LU', 'CC', 1, false, {}
    'infeasible integer', [1; 1], [2 2], [3], [0; 0], [], 'S', 'II', 1, false, {}
    'unbounded', [1; 1], [1 1], [3], [0; 0], [], 'L', 'CC', -1, false, {}
    % lp_solve answers OPTIMAL, x(2) at its infinity
    'unbounded, a free variable in no row', [0; -4], [3 0], 8, [-Inf; -Inf], [Inf; Inf], 'S', 'CC', -1, ...
      false, {}
  };
end

function test_against_glpk()
  % glpk()'s presolver answers an infeasible or unbounded LP with an ERRNUM
  % of its own (10, 11); without it glpk() ends with ERRNUM 0 and the
  % status that says which, as kestrix_lp does.
  own = struct('presol', 0, 'msglev', 0);
  cases = glpk_cases();
  for k = 1:rows(cases)
    [name, c, A, b, lb, ub, ctype, vartype, sense, unique, glpk_rows] = cases{k, :};
    [gA, gb, gctype, to_ours] = deal(A, b, ctype, eye(numel(b)));
    if (! isempty(glpk_rows))
      [gA, gb, gctype, to_ours] = glpk_rows{:};
    end
    [gx, gf, gerr, gextra] = glpk(c, gA, gb, lb, ub, gctype, vartype, sense, own);
    for form = {'dense', 'sparse', 'raced'}
      label = [name ', ' form{1} ' A'];
      A_in = A;
      param = struct();
      if (strcmp(form{1}, 'sparse'))
        A_in = sparse(A);
      elseif (strcmp(form{1}, 'raced'))
        param.racers = 4;
      end
      [x, f, errnum, extra] = kestrix_lp(c, A_in, b, lb, ub, ctype, vartype, sense, param);
      if (errnum != gerr || extra.status != gextra.status)
        error('test:differ', '%s: kestrix_lp ends with ERRNUM %d, status %d (lp_solve''s %d, %s), glpk() %d, %d', ...
              label, errnum, extra.status, extra.lp_status, extra.lp_statustext, gerr, gextra.status);
      end
      if (gextra.status != 5)
        assert([isna(f); isna(x); isna(extra.lambda); isna(extra.redcosts)], true(1 + 2 * numel(c) + numel(b), 1));
        continue;
      end
      check_close(label, 'the objective', f, gf);
      if (unique)
        check_close(label, 'x', x, gx);
        if (isfield(gextra, 'lambda'))  % glpk() gives no duals for a MIP
          check_close(label, 'lambda', extra.lambda, to_ours * gextra.lambda);
          check_close(label, 'redcosts', extra.redcosts, gextra.redcosts);
        end
      end
    end
  end
end

% Left-out and empty arguments take glpk()'s defaults: rows "S", x >= 0,
% continuous, minimized.
function test_defaults_as_glpk()
  c = [1; 2];
  A = [1 1; 1 -1];
  b = [4; 0];
  [gx, gf] = glpk(c, A, b);
  [x, f, errnum] = kestrix_lp(c, A, b);
  assert({x, f, errnum}, {gx, gf, 0}, 1e-9);
  [x, f, errnum] = kestrix_lp(c', A, b', [], [], [], [], [], []);
  assert({x, f, errnum}, {gx, gf, 0}, 1e-9);
  % any sense below 0 maximizes, any other minimizes
  for sense = [0 2 -3]
    [gx, gf] = glpk(c, A, b, [0; 0], [4; 4], 'LL', 'CC', sense);
    [x, f] = kestrix_lp(c, A, b, [0; 0], [4; 4], 'LL', 'CC', sense);
    assert({x, f}, {gx, gf}, 1e-9);
  end
end

% The sensitivity of the production plan and its fields, as lp_solve gives
% them, its infinity shown as Inf; a MIP's duals are its last relaxation's.
function test_extra()
  [x, f, errnum, extra] = kestrix_lp([3; 5], [1 0; 0 2; 3 2], [4; 12; 18], [], [], 'UUU', 'CC', -1);
  assert(fieldnames(extra)', {'lambda', 'redcosts', 'rhs_from', 'rhs_till', 'redcosts_from', ...
                              'redcosts_till', 'obj_from', 'obj_till', 'obj_from_value', 'time', 'status', ...
                              'lp_status', 'lp_statustext'});
  assert({extra.rhs_from, extra.rhs_till}, {[-Inf; 6; 12], [Inf; 18; 24]}, 1e-9);
  assert({extra.obj_from, extra.obj_till}, {[0; 2], [7.5; Inf]}, 1e-9);
  assert({errnum, extra.status, extra.lp_status, extra.lp_statustext}, {0, 5, 0, 'OPTIMAL solution'});
  assert(extra.time >= 0 && extra.time < 10);
  [x, f, errnum, extra] = kestrix_lp([5; 4], [6 4; 1 2], [24; 6], [], [], 'UU', 'II', -1);
  assert({x, f, extra.lambda, extra.redcosts}, {[4; 0], 20, [1; 0], [-1; 0]}, 1e-9);
  [x, f, errnum, extra] = kestrix_lp([1; 1], [1 1], 3, [], [], 'L', 'CC', -1);
  assert({errnum, extra.status, extra.lp_status, extra.lp_statustext}, {0, 6, 3, 'Model is primal UNBOUNDED'});
  % without the ranges: the duals alone, of an LP and of a MIP
  quick = struct('sensitivity', false);
  [x, f, errnum, extra] = kestrix_lp([3; 5], [1 0; 0 2; 3 2], [4; 12; 18], [], [], 'UUU', 'CC', -1, quick);
  assert(fieldnames(extra)', {'lambda', 'redcosts', 'time', 'status', 'lp_status', 'lp_statustext'});
  assert({x, extra.lambda, extra.redcosts}, {[2; 6], [0; 1.5; 1], [0; 0]}, 1e-9);
  [x, f, errnum, extra] = kestrix_lp([5; 4], [6 4; 1 2], [24; 6], [], [], 'UU', 'II', -1, quick);
  assert({x, f, extra.lambda, extra.redcosts}, {[4; 0], 20, [1; 0], [-1; 0]}, 1e-9);
  [x, f, errnum, extra] = kestrix_lp([1; 1], [1 1], 3, [], [], 'L', 'CC', -1, quick);
  assert({x, f, extra.lambda, extra.redcosts}, {NA(2, 1), NA, NA, NA(2, 1)});
end

% A solve stopped short: with a solution it is feasible (status 2), without
% one ERRNUM says why, as glpk()'s do.
function test_stopped()
  [x, f, errnum, extra] = kestrix_lp([5; 4], [6 4; 1 2], [24; 6], [], [], 'UU', 'II', -1, ...
                                     struct('break_at_first', true));
  assert({x, f, errnum, extra.status, extra.lp_status, extra.lp_statustext}, ...
         {[2; 2], 18, 0, 2, 1, 'SUB-OPTIMAL solution'}, 1e-9);
  % a market split: 40 binary columns whose four weighted sums must each be
  % half their row's total, which branch and bound searches for many seconds
  rand('seed', 3);
  A = floor(rand(4, 40) * 100);
  [x, f, errnum, extra] = kestrix_lp(zeros(40, 1), A, floor(sum(A, 2) / 2), zeros(40, 1), ones(40, 1), ...
                                     'SSSS', repmat('I', 1, 40), 1, struct('tmlim', 1000));
  assert({isna(x), isna(f), errnum, extra.status, extra.lp_status, extra.lp_statustext}, ...
         {true(40, 1), true, 9, -1, 7, 'Termination due to timeout'});
end

% Special ordered sets and semi-continuous variables, against optima worked
% out by hand, each beside the same problem without them.
function test_sets_and_semicontinuous()
  c = [1; 2; 3; 1];
  A = ones(1, 4);
  ub = [4; 4; 4; 4];
  [x, f] = kestrix_lp(c, A, 100, [], ub, 'U', 'CCCC', -1);
  assert({x, f}, {[4; 4; 4; 4], 28}, 1e-9);
  sos1 = struct('type', 1, 'vars', [1 2 3 4]);
  [x, f, errnum] = kestrix_lp(c, A, 100, [], ub, 'U', 'CCCC', -1, struct('sos', sos1));
  assert({x, f, errnum}, {[0; 0; 4; 0], 12, 0}, 1e-9);
  sos2 = struct('type', 2, 'vars', [1 2 3 4], 'weights', [1 2 3 4], 'priority', 1);
  [x, f] = kestrix_lp(c, A, 100, [], ub, 'U', 'CCCC', -1, struct('sos', sos2));
  assert({x, f}, {[0; 4; 4; 0], 20}, 1e-9);
  % two sets: x1 or x2, and x3 or x4
  two = struct('type', {1, 1}, 'vars', {[1 2], [3 4]});
  [x, f] = kestrix_lp(c, A, 100, [], ub, 'U', 'CCCC', -1, struct('sos', two));
  assert({x, f}, {[0; 4; 4; 0], 20}, 1e-9);

  % min x1 + 3 x2 with x1 + x2 >= 1: x1 = 1 alone, but a semi-continuous x1
  % is 0 or in [2, 8], so x1 = 2 (2 beats x2 = 1 at 3)
  [x, f] = kestrix_lp([1; 3], [1 1], 1, [2; 0], [8; 10], 'L', 'CC', 1, struct('semicont', [1]));
  assert({x, f}, {[2; 0], 2}, 1e-9);
  [x, f] = kestrix_lp([1; 3], [1 1], 1, [0; 0], [8; 10], 'L', 'CC', 1);
  assert({x, f}, {[1; 0], 1}, 1e-9);
  % ... and at cost 4 a unit, x2 = 1 at 3 is better than x1 = 2 at 8
  [x, f] = kestrix_lp([4; 3], [1 1], 1, [2; 0], [8; 10], 'L', 'CC', 1, struct('semicont', logical([1 0])));
  assert({x, f}, {[0; 1], 3}, 1e-9);
end

% lp_solve's presolve takes rows and columns out of the model it solves: x
% and the objective stay the whole problem's (as glpk() has them), the duals
% and ranges are the solved model's, NA for what was taken out.
function test_presolve()
  c = [3; 5; 1];
  A = [1 0 0; 0 2 0; 3 2 0; 0 0 1];  % rows 1, 2 and 4 become bounds, column 3 is fixed at 2
  b = [4; 12; 18; 2];
  [gx, gf] = glpk(c, A, b, [], [], 'UUUU', 'CCC', -1);
  for vartype = {'CCC', 'ICI'}
    for sensitivity = [true false]
      param = struct('presolve', 3, 'sensitivity', sensitivity);
      [x, f, errnum, extra] = kestrix_lp(c, sparse(A), b, [], [], 'UUUU', vartype{1}, -1, param);
      assert({x, f, errnum, extra.lambda, extra.redcosts}, {gx, gf, 0, [NA; NA; 1; NA], [0; 3; NA]}, 1e-9);
      if (sensitivity)
        assert({extra.rhs_from, extra.rhs_till, extra.obj_from, extra.obj_till}, ...
               {[NA; NA; 12; NA], [NA; NA; 24; NA], [0; 2; NA], [7.5; Inf; NA]}, 1e-9);
      end
    end
  end
  % nothing left to solve: the solution alone
  [x, f, errnum, extra] = kestrix_lp([1; 1], [1 0; 0 1], [3; 4], [], [], 'UU', 'CC', -1, struct('presolve', 3));
  assert({x, f, errnum, extra.lambda, extra.redcosts, extra.obj_from}, {[3; 4], 7, 0, [NA; NA], [NA; NA], [NA; NA]});
end

% param.keep hands over the model; changed and solved again through kestrix.
% Settings by their lp_solve names reach the model, a cell as several
% arguments, and glpk()'s own fields in lp_solve's terms.
function test_keep_and_settings()
  param = struct('keep', true, 'epsint', 1e-9, 'mip_gap', {{true, 1e-11}}, 'msglev', 0, ...
                 'tmlim', 2500, 'itlim', 100);
  [x, f, errnum, extra] = kestrix_lp([3; 5], [1 0; 0 2; 3 2], [4; 12; 18], [], [], 'UUU', 'CC', -1, param);
  h = extra.handle;
  assert({kestrix('get_epsint', h), kestrix('get_mip_gap', h, true), kestrix('get_verbose', h), ...
          kestrix('get_timeout', h)}, {1e-9, 1e-11, 0, 3});
  kestrix('set_rh', h, 3, 24);
  assert(kestrix('solve', h), 0);
  assert(kestrix('get_objective', h), 42, 1e-9);
  kestrix('delete_lp', h);
  handles_before = kestrix('make_lp', 0, 0);
  kestrix('delete_lp', handles_before);
  kestrix_lp([1; 1], [1 1], 1);
  h = kestrix('make_lp', 0, 0);  % the model of an unkept solve is gone: the same handle comes back
  assert(h, handles_before);
  kestrix('delete_lp', h);
end

% param.progress prints put_msgfunc's lines as lp_solve solves and returns
% them in extra.progress; the caller's own diary gets them and goes on; the
% kept model prints none after.
function test_progress()
  knapsack = {[10; 13; 7; 8], [3 4 2 3], 7, zeros(4, 1), ones(4, 1), 'U', 'IIII', -1};
  own_diary = tempname();
  diary(own_diary);
  [x, f, errnum, extra] = kestrix_lp(knapsack{:}, struct('progress', true, 'keep', true));
  assert(diary(), true);
  diary off;
  printed = fileread(own_diary);
  unlink(own_diary);
  assert({f, errnum}, {23, 0});
  p = extra.progress;
  assert({p.event, p.incumbent, p.bound, p.nodes}, {{'MSG_LPOPTIMAL'; 'MSG_MILPFEASIBLE'}, [23.5; 23], [23.5; 23.5], [0; 2]});
  assert(p.gap, [0; 0.0208333], 1e-7);
  assert(all(p.time >= 0 & p.time < 1));
  lines = strsplit(strtrim(printed), "\n");
  assert(regexprep(lines, 'time \S+', 'time T'), ...
         {'MSG_LPOPTIMAL time T incumbent 23.5 bound 23.5 gap 0 nodes 0', ...
          'MSG_MILPFEASIBLE time T incumbent 23 bound 23.5 gap 0.0208333 nodes 2'});
  assert(evalc('kestrix(''solve'', extra.handle);'), '');
  kestrix('delete_lp', extra.handle);
  [~, ~, ~, quiet] = kestrix_lp(knapsack{:});
  assert(isfield(quiet, 'progress'), false);
end

% A parameter file's settings are read before PARAM's own fields.
function test_parameter_file()
  h = kestrix('make_lp', 0, 0);
  kestrix('set_epsint', h, 1e-5);
  kestrix('set_epsel', h, 1e-11);
  file = [tempname() '.ini'];
  assert(kestrix('write_params', h, file), 1);
  kestrix('delete_lp', h);
  param = struct('keep', true, 'params', file, 'epsel', 1e-10);
  [x, f, errnum, extra] = kestrix_lp([3; 5], [1 0; 0 2; 3 2], [4; 12; 18], [], [], 'UUU', 'CC', -1, param);
  assert({f, kestrix('get_epsint', extra.handle), kestrix('get_epsel', extra.handle)}, {36, 1e-5, 1e-10});
  kestrix('delete_lp', extra.handle);
  delete(file);
end

% Refused calls: each message exactly, and no model left behind.
function test_refused()
  c = [1; 1];
  A = [1 1];
  cases = {
    {c, A},                                   'Invalid call to kestrix_lp.  Correct usage is:'
    {[1; Inf], A, 1},                         'kestrix_lp: C must be a real vector with finite values'
    {{1}, A, 1},                              'kestrix_lp: C must be a real vector with finite values'
    {c, [1 1 1], 1},                          'kestrix_lp: A must be 1-by-2 (a column for each element of C), not 1-by-3'
    {c, 'ab', 1},                             'kestrix_lp: A must be a real matrix'
    {c, [1 NaN], 1},                          'kestrix_lp: the values in A must be finite'
    {c, A, [1 2]},                            'kestrix_lp: B must be a real vector of 1'
    {c, A, 1, [0; 0; 0]},                     'kestrix_lp: LB must be a real vector of 2'
    {c, A, 1, [0; 2], [1; 1]},                'kestrix_lp: LB(2) is above UB(2)'
    {c, A, 1, [], [], 'X'},                   'kestrix_lp: CTYPE must contain only F, U, S, L or D'
    {c, A, 1, [], [], 'UU'},                  'kestrix_lp: CTYPE must be a char vector of length 1'
    {c, A, -1, [], [], 'D'},                  'kestrix_lp: row 1 is of type D (-B <= A*x <= B), so B(1) must not be negative'
    {c, A, 1, [], [], 'U', 'CB'},             'kestrix_lp: VARTYPE must be a char vector of length 2, of C and I only'
    {c, A, 1, [], [], 'U', 'CC', 0.5},        'kestrix_lp: SENSE must be an integer: -1 (or below 0) to maximize, 1 to minimize'
    {c, A, 1, [], [], 'U', 'CC', [1 1]},      'kestrix_lp: SENSE must be an integer: -1 (or below 0) to maximize, 1 to minimize'
    {c, A, 1, [], [], 'U', 'CC', 1, 5},       'kestrix_lp: PARAM must be a structure'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('epsilon', 1)}, ...
      'kestrix_lp: PARAM.epsilon is neither an lp_solve setting nor a field of glpk()''s PARAM'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('obj_fn', [1 1])}, ...
      'kestrix_lp: PARAM.obj_fn is neither an lp_solve setting nor a field of glpk()''s PARAM'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('msglev', 4)}, 'kestrix_lp: PARAM.msglev must be 0, 1, 2 or 3'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('racers', -2)}, ...
      'kestrix_lp: PARAM.racers must be "auto", -1 or a number of racers from 0'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('racers', 'all')}, ...
      'kestrix_lp: PARAM.racers must be "auto", -1 or a number of racers from 0'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('semicont', 3)}, ...
      'kestrix_lp: PARAM.semicont must be a logical vector of 2 or column numbers from 1 to 2'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('sos', 1)}, ...
      'kestrix_lp: PARAM.sos must be a struct array with the fields type and vars'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('sos', struct('type', 3, 'vars', 1))}, ...
      'kestrix_lp: PARAM.sos(1).type must be 1 or 2'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('sos', struct('type', 1, 'vars', [1 3]))}, ...
      'kestrix_lp: PARAM.sos(1).vars must be column numbers from 1 to 2'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('sos', struct('type', 1, 'vars', [1 2], 'weights', 1))}, ...
      'kestrix_lp: PARAM.sos(1).weights must be a vector as long as its vars'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('sos', struct('type', 1, 'vars', [1 2]), 'presolve', 3)}, ...
      'kestrix_lp: PARAM.presolve takes out rows (PRESOLVE_ROWS), after which lp_solve loses the special ordered sets of PARAM.sos'
    % a setting lp_solve's own command refuses, after the model was made
    {c, A, 1, [], [], 'U', 'CC', 1, struct('keep', true, 'epsint', 'a')}, 'Expecting a scalar argument.'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('params', '/no/such/file.ini')}, 'kestrix_lp: lp_solve cannot read the parameter file /no/such/file.ini'
    {c, A, 1, [], [], 'U', 'CC', 1, struct('params', 3)}, 'kestrix_lp: PARAM.params must be the name of a parameter file'
  };
  free_handle = kestrix('make_lp', 0, 0);
  kestrix('delete_lp', free_handle);
  for k = 1:rows(cases)
    try
      kestrix_lp(cases{k, 1}{:});
      error('test:refused', 'case %d was not refused', k);
    catch err
      assert(strtok(err.message, sprintf('\n')), cases{k, 2});
    end
  end
  h = kestrix('make_lp', 0, 0);
  assert(h, free_handle);
  kestrix('delete_lp', h);
end

tests = {'test_against_glpk', 'test_defaults_as_glpk', 'test_extra', 'test_stopped', 'test_sets_and_semicontinuous', ...
         'test_presolve', 'test_keep_and_settings', 'test_progress', 'test_parameter_file', 'test_refused'};
run_tests(tests);
