% kestrix_lp against Octave's glpk() on the same sparse LPs, n variables and
% n rows of 5 nonzeros each: max c'x, A x <= b, 0 <= x <= 10, with A, b,
% c >= 0 (feasible at 0, bounded) and b between 0.45 and 1.35 times A*ub.
% Each figure is the median over the rounds, which run the two one after the
% other: the whole call of each, their ratio, and for each the rest besides
% the solve (its extra.time): building the model and reading the results.
% glpk()'s extra.time counts whole seconds, so below a second its rest is
% the whole call. The objectives must agree. Run by make bench-octave, on the installed package.
1;
pkg load kestrix

function [c, A, b, lb, ub] = packing_lp(n, seed)
  rand('seed', seed);
  per_row = 5;
  rows_ = repmat((1:n)', 1, per_row);
  columns_ = randi(n, n, per_row);
  A = sparse(rows_(:), columns_(:), 1 + 9 * rand(n * per_row, 1), n, n);
  lb = zeros(n, 1);
  ub = 10 * ones(n, 1);
  b = 0.9 * (A * ub) .* (0.5 + rand(n, 1));
  c = 1 + rand(n, 1);
end

function [total, solve, f] = timed(solver, c, A, b, lb, ub, ctype, vartype)
  started = tic();
  [x, f, status, extra] = solver(c, A, b, lb, ub, ctype, vartype, -1);
  total = toc(started);
  solve = extra.time;
  assert(status, 0);
end

printf('%-6s %6s %14s %14s %8s %14s %14s %14s\n', 'n', 'rounds', 'glpk()', 'kestrix_lp', 'ratio', ...
       'glpk() rest', 'kestrix_lp rest', 'its solve');
% n, rounds: at n = 20000 a solve takes about a minute.
for size_ = [200 11; 2000 5; 20000 1]'
  [n, rounds] = deal(size_(1), size_(2));
  [c, A, b, lb, ub] = packing_lp(n, n);
  ctype = repmat('U', n, 1);
  vartype = repmat('C', n, 1);
  times = zeros(rounds, 4);  % glpk() whole and solve, kestrix_lp whole and solve
  for r = 1:rounds
    [times(r, 1), times(r, 2), fg] = timed(@glpk, c, A, b, lb, ub, ctype, vartype);
    [times(r, 3), times(r, 4), fk] = timed(@kestrix_lp, c, A, b, lb, ub, ctype, vartype);
    assert(fk, fg, 1e-7 * abs(fg));
  end
  m = median([times(:, [1 3]), times(:, [1 3]) - times(:, [2 4]), times(:, 4)], 1) * 1e3;
  printf('%-6d %6d %11.2f ms %11.2f ms %7.2fx %11.2f ms %11.2f ms %11.2f ms\n', n, rounds, m(1), m(2), ...
         median(times(:, 3) ./ times(:, 1)), m(3), m(4), m(5));
  fflush(stdout);
end
