% kestrix_lp against Octave's glpk() on the same sparse LPs, n variables and
% n rows of 5 nonzeros each: max c'x, A x <= b, 0 <= x <= 10, with A, b,
% c >= 0 (feasible at 0, bounded), b between 0.45 and 1.35 times A*ub. For each, the whole call, the solve
% (each one's extra.time) and the rest (building the model and reading the
% results), medians over the rounds, which run the two one after the other;
% then the ratio of the medians. The objectives must agree.
% Run by make bench-octave, on the installed package.
1;
pkg load kestrix

function [c, A, b, lb, ub] = packing_lp(n, seed)
  rand('seed', seed);
  per_row = 5;
  rows_ = repmat((1:n)', 1, per_row);
  columns_ = randi(n, n, per_row);
  A = sparse(rows_(:), columns_(:), 1 + 9 * rand(n * per_row, 1), n, n);
  ub = 10 * ones(n, 1);
  b = 0.9 * (A * ub) .* (0.5 + rand(n, 1));
  c = 1 + rand(n, 1);
  lb = zeros(n, 1);
end

function [total, solve, f] = timed(solver, c, A, b, lb, ub, ctype, vartype)
  started = tic();
  [x, f, status, extra] = solver(c, A, b, lb, ub, ctype, vartype, -1);
  total = toc(started);
  solve = extra.time;
  assert(status, 0);
end

printf('%-8s %-10s %12s %12s %12s\n', 'n', 'solver', 'whole call', 'solve', 'the rest');
% n, rounds: at n = 20000 a solve takes about a minute.
for size_ = [200 11; 2000 5; 20000 1]'
  [n, rounds] = deal(size_(1), size_(2));
  [c, A, b, lb, ub] = packing_lp(n, n);
  ctype = repmat('U', n, 1);
  vartype = repmat('C', n, 1);
  times = zeros(rounds, 6);
  for r = 1:rounds
    [times(r, 1), times(r, 2), fg] = timed(@glpk, c, A, b, lb, ub, ctype, vartype);
    [times(r, 4), times(r, 5), fk] = timed(@kestrix_lp, c, A, b, lb, ub, ctype, vartype);
    assert(fk, fg, 1e-7 * abs(fg));
  end
  times(:, [3 6]) = times(:, [1 4]) - times(:, [2 5]);
  m = median(times, 1) * 1e3;
  printf('%-8d %-10s %10.2f ms %10.2f ms %10.2f ms\n', n, 'glpk', m(1:3));
  printf('%-8s %-10s %10.2f ms %10.2f ms %10.2f ms\n', '', 'kestrix_lp', m(4:6));
  printf('%-8s %-10s %11.2fx %11.2fx %11.2fx\n', '', 'ratio', m(4:6) ./ m(1:3));
  fflush(stdout);
end
