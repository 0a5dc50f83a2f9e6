% kestrix_linprog and kestrix_intlinprog against Octave's glpk() and
% octave-optim's linprog in the same run, on a table of problems: the exit
% flag and fval agree, and x and the multipliers where the optimum is unique.
% Then the MATLAB names: pkg load leaves optim's linprog alone, and
% kestrix_matlab_names on runs examples/matlab_linprog.m as MATLAB would.
% Run by octave/tests/run-installed, on the installed package.
1;
pkg load kestrix
% optim loads statistics, whose functions shadow Octave's: not this test's concern
warning('off', 'Octave:shadowed-function');

function flag = glpk_exitflag(errnum, extra)
  if (errnum == 0 && extra.status == 5)
    flag = 1;
  elseif (errnum == 10 || any(extra.status == [3 4]))
    flag = -2;
  elseif (errnum == 11 || extra.status == 6)
    flag = -3;
  else
    flag = NaN;
  end
end

function check_close(name, what, got, expected)
  if (any(size(got) != size(expected)) || any(abs(got(:) - expected(:)) > 1e-7 * max(1, abs(expected(:)))))
    error('test:differ', '%s: %s is %s, expected %s', name, what, mat2str(got', 10), mat2str(expected', 10));
  end
end

% Each case: name, f, A, b, Aeq, beq, lb, ub, intcon, and whether its
% optimum (and with it x and the multipliers) is unique.
function cases = problems()
  A3 = [1 1; 1 1/4; 1 -1; -1/4 -1; -1 -1; -1 1];
  b3 = [2 1 2 1 -1 2];
  cases = {
    'every kind of row and bound', [-1 -1/3], A3, b3, [1 1/4], 1/2, [-1 -0.5], [1.5 1.25], [], true
    'the same, A sparse', [-1 -1/3], sparse(A3), b3, [1 1/4], 1/2, [-1 -0.5], [1.5 1.25], [], true
    'three rows', [-5; -4; -6], [1 -1 1; 3 2 4; 3 2 0], [20; 42; 30], [], [], zeros(3, 1), [], [], true
    'bounded above only', [-1 -1], [1 2], 4, [], [], [-Inf -1], [3 Inf], [], true
    'transport', [4 6 9 5 3 8], [1 1 1 0 0 0; 0 0 0 1 1 1], [20; 30], ...
      [1 0 0 1 0 0; 0 1 0 0 1 0; 0 0 1 0 0 1], [10; 25; 15], zeros(1, 6), [], [], false
    'infeasible', [1 1], [1 1], -1, [], [], [0 0], [], [], false
    'unbounded', [-1 0], [0 1], 1, [], [], [], [], [], false
    'MIP, every kind of row', [-3; -2; -1], [1 1 1], 7, [4 2 1], 12, zeros(3, 1), [Inf; Inf; 1], 3, true
    'knapsack', -[10 13 7 8], [4 6 3 5], 12, [], [], zeros(1, 4), ones(1, 4), 1:4, true
    'MIP infeasible', 1, [], [], 2, 1, -10, 10, 1, false
  };
end

function test_against_glpk()
  cases = problems();
  for k = 1:rows(cases)
    [name, f, A, b, Aeq, beq, lb, ub, intcon, unique] = cases{k, :};
    n = numel(f);
    if (isempty(lb)) lb = -Inf(n, 1); end
    if (isempty(ub)) ub = Inf(n, 1); end
    ctype = [repmat('U', 1, rows(A)), repmat('S', 1, rows(Aeq))];
    vartype = repmat('C', 1, n);
    vartype(intcon) = 'I';
    [gx, gfval, errnum, extra] = glpk(f(:), [A; Aeq], [b(:); beq(:)], lb(:), ub(:), ctype, vartype, 1, ...
                                      struct('msglev', 0));
    expected = glpk_exitflag(errnum, extra);
    if (isempty(intcon))
      [x, fval, exitflag, output, lambda] = kestrix_linprog(f, A, b, Aeq, beq, lb, ub, ...
                                                            kestrix_optimoptions('linprog', 'Display', 'off'));
    else
      [x, fval, exitflag, output] = kestrix_intlinprog(f, intcon, A, b, Aeq, beq, lb, ub, [], ...
                                                       kestrix_optimoptions('intlinprog', 'Display', 'off'));
    end
    if (exitflag != expected)
      error('test:differ', '%s: exit flag %d, glpk() gives %d', name, exitflag, expected);
    end
    if (exitflag != 1)
      assert({x, fval}, {[], []});
      continue;
    end
    check_close(name, 'fval', fval, gfval);
    assert(output.constrviolation <= 1e-9);
    if (unique)
      check_close(name, 'x', x, gx);
    end
    if (unique && isempty(intcon))
      m1 = rows(A);
      check_close(name, 'lambda.ineqlin', lambda.ineqlin, -extra.lambda(1:m1));
      check_close(name, 'lambda.eqlin', lambda.eqlin, -extra.lambda(m1+1:end));
      check_close(name, 'lambda.lower', lambda.lower, max(extra.redcosts, 0));
      check_close(name, 'lambda.upper', lambda.upper, max(-extra.redcosts, 0));
    end
  end
end

function test_against_optim_linprog()
  pkg load optim
  cases = problems();
  for k = 1:rows(cases)
    [name, f, A, b, Aeq, beq, lb, ub, intcon, unique] = cases{k, :};
    if (! isempty(intcon))
      continue;
    end
    [x, fval, exitflag] = kestrix_linprog(f, A, b, Aeq, beq, lb, ub, optimset('Display', 'off'));
    if (exitflag != 1)
      continue;
    end
    [ox, ofval] = linprog(f(:), full(A), b(:), Aeq, beq(:), lb(:), ub(:));
    check_close(name, 'fval against optim', fval, ofval);
    if (unique)
      check_close(name, 'x against optim', x, ox);
    end
  end
  pkg unload optim
end

% pkg load shadows nothing; "on" says what it shadows; "off" gives it back.
function test_matlab_names()
  pkg load optim
  optim_linprog = which('linprog');
  assert(strncmp(optim_linprog, '/usr/share/octave/packages/optim-', 33), true);
  assert({which('intlinprog'), which('optimoptions'), kestrix_matlab_names()}, {'', '', false});
  printed = evalc('kestrix_matlab_names on');
  assert(printed, ['kestrix_matlab_names: linprog, intlinprog and optimoptions call kestrix_linprog, ' ...
                   'kestrix_intlinprog and kestrix_optimoptions' "\n" '  linprog shadows ' optim_linprog "\n"]);
  folder = fullfile(fileparts(which('kestrix_linprog')), 'private', 'matlab_names');
  assert({which('linprog'), which('intlinprog'), which('optimoptions')}, ...
         {fullfile(folder, 'linprog.m'), fullfile(folder, 'intlinprog.m'), fullfile(folder, 'optimoptions.m')});
  kestrix_matlab_names off
  assert({which('linprog'), which('intlinprog')}, {optim_linprog, ''});
  pkg unload optim
end

% Each function's help, from its Texinfo, opens with its calling forms.
function test_help()
  firsts = {'kestrix_linprog', ' -- X = kestrix_linprog (F, A, B)'
            'kestrix_intlinprog', ' -- X = kestrix_intlinprog (F, INTCON, A, B)'
            'kestrix_optimoptions', ' -- OPTIONS = kestrix_optimoptions (SOLVER)'
            'kestrix_matlab_names', ' -- kestrix_matlab_names on'};
  for k = 1:rows(firsts)
    lines = strsplit(evalc(sprintf('help %s', firsts{k, 1})), "\n");
    forms = lines(strncmp(lines, ' -- ', 4));
    assert(forms{1}, firsts{k, 2});
  end
end

function test_example()
  example = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'examples', 'matlab_linprog');
  evalc('kestrix_matlab_names on');
  unwind_protect
    printed = evalc(sprintf('run (''%s.m'')', example));
  unwind_protect_cleanup
    kestrix_matlab_names off
  end_unwind_protect
  assert(printed, fileread([example '.out']));
end

tests = {'test_against_glpk', 'test_against_optim_linprog', 'test_matlab_names', 'test_help', 'test_example'};
run_tests(tests);
