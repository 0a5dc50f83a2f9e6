% A large sparse model built whole from Octave, beside lp_solve's fastest
% direct build of the same matrix in C (direct_mex, bench/test_model.c): n x n
% with 5 nonzeros a row, n = 1k, 10k, 100k and 1M. Timed, build only, each
% ending with the model deleted:
%   C: make_lp(n, 0), resize_lp(n, n) and add_columnex for each column;
%   kestrix('make_lp', n, n) and kestrix('set_mat', h, A), A sparse: its
%   compressed columns in one call (kestrix_lp hands a sparse A over so).
% Rounds run the two one after the other; each figure is the median over the
% rounds, the ratio the median of the rounds' ratios. Run by make bench-octave.
1;
pkg load kestrix

printf('%9s %10s %12s %14s %7s   (ns a nonzero)\n', 'n', 'nonzeros', 'C direct', 'kestrix', 'ratio');
for size_ = [1000 21; 10000 15; 100000 9; 1000000 5]'
  [n, rounds] = deal(size_(1), size_(2));
  A = direct_mex('sparse_model', n);
  direct_mex('columns', A);
  h = kestrix('make_lp', n, n);
  assert(kestrix('set_mat', h, A), 1);
  assert(kestrix('get_nonzeros', h), nnz(A));
  assert(kestrix('get_column', h, n)(2:end), full(A(:, n)));
  kestrix('delete_lp', h);
  times = zeros(rounds, 2);
  for r = 1:rounds
    started = tic();
    assert(direct_mex('build_columns'), 1);
    times(r, 1) = toc(started);
    started = tic();
    h = kestrix('make_lp', n, n);
    kestrix('set_mat', h, A);
    kestrix('delete_lp', h);
    times(r, 2) = toc(started);
  end
  m = median(times, 1) / nnz(A) * 1e9;
  printf('%9d %10d %12.1f %14.1f %6.2fx\n', n, nnz(A), m(1), m(2), median(times(:, 2) ./ times(:, 1)));
  fflush(stdout);
end
