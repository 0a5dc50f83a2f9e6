% The %!test and %!error blocks of the package's functions, each run with
% "test NAME" on the installed package; Octave ends with status 1 when a
% block fails or a function has none.
% Run by octave/tests/run-installed.
1;
pkg load kestrix
names = {'kestrix_optimoptions', 'kestrix_linprog', 'kestrix_intlinprog', 'kestrix_matlab_names'};
failed = 0;
for k = 1:numel(names)
  [passed, total] = test(names{k}, 'quiet', stdout);
  ok = passed == total && total > 0;
  words = {'FAIL', 'ok'};
  printf('%-6s%s: %d of %d passed\n', words{ok + 1}, names{k}, passed, total);
  failed += ! ok;
end
exit(failed > 0);
