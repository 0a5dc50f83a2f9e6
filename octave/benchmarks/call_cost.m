% What calls cost from Octave, each beside its baseline in the same run:
% kestrix('get_Nrows', h) against a MEX function that only answers a 1x1
% (null_mex); a whole get_mat of the n x n test model against the same
% lp_solve calls made in C (direct_mex, on bench/test_model.c) into a kept
% matrix and into a new one; and the resident memory over a million calls.
% Rounds run the variants one after another, so a busy machine slows both
% sides of a ratio alike; each figure is the median over the rounds, each
% ratio the median of the rounds' ratios. Run by make bench-octave, on the
% installed package.
1;
pkg load kestrix

function t = null_mex_calls(n, h)
  tic;
  for i = 1:n
    k = null_mex('get_Nrows', h);
  end
  t = toc / n;
end

function t = get_Nrows_calls(n, h)
  tic;
  for i = 1:n
    k = kestrix('get_Nrows', h);
  end
  t = toc / n;
end

function t = get_mat_calls(n, h)
  tic;
  for i = 1:n
    m = kestrix('get_mat', h);
  end
  t = toc / n;
end

function t = direct_calls(n, what)
  tic;
  for i = 1:n
    ok = direct_mex(what);
  end
  t = toc / n;
  assert(ok, 1);
end

% cases: name, function of no arguments answering seconds a call, baselines.
function measure(cases, rounds)
  times = zeros(rounds, rows(cases));
  for r = 1:rounds
    for c = 1:rows(cases)
      times(r, c) = cases{c, 2}();
    end
  end
  for c = 1:rows(cases)
    line = sprintf('%-40s %14s ns', cases{c, 1}, num2str(median(times(:, c)) * 1e9, '%.0f'));
    for b = cases{c, 3}
      base = find(strcmp(cases(:, 1), b{1}));
      line = [line sprintf('   %6.2fx %s', median(times(:, c) ./ times(:, base)), b{1})];
    end
    disp(line);
  end
end

function kib = resident_kib()
  kib = str2double(regexp(fileread('/proc/self/status'), 'VmRSS:\s*(\d+)', 'tokens', 'once'));
end

% Ten calls a round: numbers, text, small and large arrays, a refusal, and a
% model made and deleted.
function mixed(rounds, wide)
  for r = 1:rounds
    kestrix('get_Nrows', wide);
    kestrix('get_col_name', wide, 1);
    kestrix('get_row', wide, 1 + mod(r, 400));
    try
      kestrix('get_Nrows', 99);
    catch
    end
    kestrix('delete_lp', kestrix('make_lp', 2, 3));
    kestrix('get_mat', wide, 1, 1);
    kestrix('get_upbo', wide);
    kestrix('lp_solve_version');
    if mod(r, 100) == 0
      kestrix('get_mat', wide);
    else
      kestrix('get_Ncolumns', wide);
    end
  end
end

rounds = 11;
calls = 100000;
h = kestrix('make_lp', 3, 4);
assert(kestrix('get_Nrows', h), 3);
printf('one call (%d calls a round, %d rounds):\n', calls, rounds);
measure({'null_mex(''get_Nrows'', h)', @() null_mex_calls(calls, h), {}
         'kestrix(''get_Nrows'', h)', @() get_Nrows_calls(calls, h), {'null_mex(''get_Nrows'', h)'}}, rounds);

n = 3000;
direct_mex('build', n);
big = kestrix('make_lp', 0, n);
kestrix('set_add_rowmode', big, 1);
pool = min(n, max(1, floor(1000000 / n)));
lines = zeros(pool, n);
for i = 1:pool
  lines(i, :) = direct_mex('line', n, i - 1);
end
for i = 1:n
  kestrix('add_constraint', big, lines(mod(i - 1, pool) + 1, :), 1, 10);
end
kestrix('set_add_rowmode', big, 0);
printf('\nthe %d x %d test model, one call of each:\n', n, n);
measure({'C: get_mat into a kept matrix', @() direct_calls(3, 'get_mat'), {}
         'C: get_mat into a new matrix', @() direct_calls(3, 'get_mat_fresh'), {}
         'kestrix(''get_mat'', h)', @() get_mat_calls(3, big), ...
         {'C: get_mat into a kept matrix', 'C: get_mat into a new matrix'}}, rounds);
kestrix('delete_lp', big);
direct_mex('build', 1);

% A leak grows with the calls; the warm-up lets Octave's and the
% allocator's pools reach their size first.
wide = kestrix('make_lp', 400, 400);
kestrix('set_col_name', wide, 1, 'first');
mixed(10000, wide);
start = resident_kib();
printf('\nresident memory after each further 200,000 calls, against the start:');
for step = 1:5
  mixed(20000, wide);
  printf(' %+d', resident_kib() - start);
end
printf(' KiB\n');
