% Per-call cost of kestrix('get_Nrows', h) from Octave, against the bare
% loop, a builtin of similar work (numel) and a MEX function that does
% nothing (null_mex, built by make bench-octave); the cost of a large
% result; and the resident memory that 10,000 make_lp/delete_lp pairs leave.
1;

function t = empty_loop(n)
  tic;
  for i = 1:n
  end
  t = toc;
end

function t = numel_loop(n, x)
  tic;
  for i = 1:n
    k = numel(x);
  end
  t = toc;
end

function t = null_mex_loop(n, h)
  tic;
  for i = 1:n
    k = null_mex('get_Nrows', h);
  end
  t = toc;
end

function t = get_Nrows_loop(n, h)
  tic;
  for i = 1:n
    k = kestrix('get_Nrows', h);
  end
  t = toc;
end

function t = get_variables_loop(n, h)
  tic;
  for i = 1:n
    x = kestrix('get_variables', h);
  end
  t = toc;
end

% Best of seven runs: the least disturbed by the rest of the machine.
function ns = per_call_ns(loop, n, varargin)
  best = inf;
  for run = 1:7
    best = min(best, loop(n, varargin{:}));
  end
  ns = best / n * 1e9;
end

function kib = resident_kib()
  kib = str2double(regexp(fileread('/proc/self/status'), 'VmRSS:\s*(\d+)', 'tokens', 'once'));
end

function pairs(count)
  for i = 1:count
    kestrix('delete_lp', kestrix('make_lp', 2, 3));
  end
end

n = 100000;
h = kestrix('make_lp', 3, 4);
assert(kestrix('get_Nrows', h), 3);
wide = kestrix('make_lp', 0, 100000);
kestrix('set_verbose', wide, 1);
kestrix('solve', wide);
printf('%-44s %8.0f ns/call\n', 'empty loop', per_call_ns(@empty_loop, n));
printf('%-44s %8.0f ns/call\n', 'numel(x)', per_call_ns(@numel_loop, n, [1 2 3]));
printf('%-44s %8.0f ns/call\n', 'null_mex(''get_Nrows'', h)', per_call_ns(@null_mex_loop, n, h));
printf('%-44s %8.0f ns/call\n', 'kestrix(''get_Nrows'', h)', per_call_ns(@get_Nrows_loop, n, h));
printf('%-44s %8.0f ns/call\n', 'kestrix(''get_variables'', h), 100000 columns', ...
       per_call_ns(@get_variables_loop, 1000, wide));

% Octave's own pools may still grow in the first rounds; a leak grows in every one.
for round = 1:4
  before = resident_kib();
  pairs(10000);
  printf('resident memory after round %d of 10,000 make_lp/delete_lp pairs: %+d KiB\n', ...
         round, resident_kib() - before);
end
