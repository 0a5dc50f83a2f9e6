% run_tests(TESTS): runs each named test function of the calling script,
% prints "ok" or "FAIL" with the error's message for each and the totals,
% and ends Octave with status 1 when any test failed.
function run_tests(tests)
  failed = 0;
  for k = 1:numel(tests)
    try
      feval(tests{k});
      printf('ok    %s\n', tests{k});
    catch err
      failed += 1;
      printf('FAIL  %s\n%s\n', tests{k}, err.message);
    end
  end
  printf('%d passed, %d failed\n', numel(tests) - failed, failed);
  exit(failed > 0);
end
