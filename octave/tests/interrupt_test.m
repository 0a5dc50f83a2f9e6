% Ctrl-C during a long solve (run by interrupt_test.sh, which sends SIGINT
% once "solving" shows): the solve stops with lp_solve's user-abort code, and
% then Octave stops the script.
% A market split: 40 binary columns whose four weighted sums must each be half
% their row's total; branch and bound searches it for many seconds.
pkg load kestrix
h = kestrix('make_lp', 0, 40);
x = uint64(1);
for i = 1:4
  row = zeros(1, 40);
  for j = 1:40
    x = mod(x * 1103515245 + 12345, 2^32);
    row(j) = mod(idivide(x, uint64(65536), 'floor'), 100);
  end
  kestrix('add_constraint', h, row, 3, floor(sum(row) / 2));
end
kestrix('set_binary', h, ones(1, 40));
kestrix('set_timeout', h, 30);  % bounds a failing test only
kestrix('set_verbose', h, 1);
disp('solving'); fflush(stdout);
% The answer shows as part of the statement; Octave stops before the next.
code = kestrix('solve', h)
disp('the script went on');
