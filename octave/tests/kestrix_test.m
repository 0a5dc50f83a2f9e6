% The MEX gateway from Octave, against the real plug-in: models built,
% solved, written and read back; every class of refused call with its exact
% message; each kind of argument and result the gateway converts; the
% print service; unloading; memory over many calls.
% Run by octave/tests/run-installed, on the installed package.
1;
pkg load kestrix

% Models here are made quiet (verbosity 1): lp_solve's solve report would
% only crowd the test output.
function h = production_model()
  h = kestrix('make_lp', 0, 2);
  kestrix('set_verbose', h, 1);
  kestrix('set_obj_fn', h, [3 5]);
  kestrix('set_maxim', h);
  kestrix('add_constraint', h, [1 0], 1, 4);
  kestrix('add_constraint', h, [0 2], 1, 12);
  kestrix('add_constraint', h, [3 2], 1, 18);
end

function check_production_optimum(h)
  assert(kestrix('solve', h), 0);
  [obj, x, duals, status] = kestrix('get_solution', h);
  assert(obj, 36, 1e-9);
  assert(x, [2; 6], 1e-9);
  assert(duals, [0; 1.5; 1], 1e-9);
  assert(status, 1);
end

function test_production_lp()
  h = production_model();
  check_production_optimum(h);
  kestrix('delete_lp', h);
end

% max 5x + 4y, 6x + 4y <= 24, x + 2y <= 6: 21 at (3, 1.5); integer, 20 at (4, 0).
function test_mip()
  h = kestrix('make_lp', 0, 2);
  kestrix('set_verbose', h, 1);
  kestrix('set_obj_fn', h, [5 4]);
  kestrix('set_maxim', h);
  kestrix('add_constraint', h, [6 4], 1, 24);
  kestrix('add_constraint', h, [1 2], 1, 6);
  assert(kestrix('solve', h), 0);
  assert(kestrix('get_objective', h), 21, 1e-9);
  kestrix('set_int', h, [1 1]);
  assert(kestrix('solve', h), 0);
  assert(kestrix('get_objective', h), 20, 1e-9);
  assert(kestrix('get_variables', h), [4; 0], 1e-9);
  kestrix('delete_lp', h);
end

function test_lp_file_round_trip()
  h = production_model();
  kestrix('set_col_name', h, ['x    '; 'yield']);
  file = [tempname() '.lp'];
  assert(kestrix('write_lp', h, file), 1);
  kestrix('delete_lp', h);
  r = kestrix('read_lp', file, 1);
  delete(file);
  assert([kestrix('get_Nrows', r), kestrix('get_Ncolumns', r)], [3 2]);
  assert(kestrix('is_maxim', r), 1);
  assert(kestrix('get_col_name', r), ['x    '; 'yield']);
  check_production_optimum(r);
  kestrix('delete_lp', r);
end

% Each refused call raises the plug-in's message exactly, under kestrix:error;
% a mistyped command's is followed by the name most likely meant.
function test_refused_calls()
  h = kestrix('make_lp', 2, 2);
  cases = {
    {'foo'},                          'foo: Unimplemented.'
    {'add_constrant', h},             sprintf('add_constrant: Unimplemented.\ndid you mean add_constraint?')
    {'SOLVE', h},                     sprintf('SOLVE: Unimplemented.\ndid you mean solve?')
    {'get_Nrows', 99},                'get_Nrows: Invalid lp handle.'
    {'get_Nrows'},                    'An lp handle is required.'
    {'get_Nrows', h, 1},              'get_Nrows requires 1 argument.'
    {42},                             'Expecting a character element.'
    {'set_epsint', h, 'a'},           'Expecting a scalar argument.'
    {'set_epsint', h, 0.5 + 1i},      'Expecting a scalar argument.'
    {'set_col_name', h, [1; 2]},      'Expecting a character element.'
    {'set_obj_fn', h, sparse([3 5 1])}, 'invalid vector.'
  };
  for k = 1:rows(cases)
    try
      kestrix(cases{k, 1}{:});
      error('test:refused', 'case %d was not refused', k);
    catch err
      assert(err.message, cases{k, 2});
      assert(err.identifier, 'kestrix:error');
    end
  end
  kestrix('delete_lp', h);
end

% assert(observed, expected), its message led by what was checked.
function assert_in(context, observed, expected)
  try
    assert(observed, expected);
  catch err
    error('test:assert', '%s: %s', context, err.message);
  end
end

% Sparse vectors and matrices build the same model as their dense copies:
% each command beside its dense form on a model of its own, compared whole.
function m = whole_model(h)
  m = {kestrix('get_mat', h), kestrix('get_row', h, 0), kestrix('get_rh', h), ...
       kestrix('get_constr_type', h), kestrix('get_upbo', h), kestrix('is_int', h, 1)};
end

function test_sparse_arguments()
  steps = {
    {'set_obj_fn', [3 0 5]}
    {'set_obj_fnex', [0 0 5]}
    {'set_obj', [1 2 0]}
    {'add_constraint', [1 0 1], 1, 4}
    {'add_constraintex', [0; 2; 1], 2, 2}  % a column vector as a row
    {'set_row', 1, [1 1 0]}
    {'set_rowex', 0, [0 0 9]}
    {'add_column', [7; 0; 3]}             % row 0 first: the objective
    {'add_columnex', [0 1 0]}
    {'set_column', 4, [2 1 3]}
    {'set_columnex', 5, [0 0 0]}
    {'set_mat', [1 2 0 4 0; 0 0 0 9 -1]}  % the objective stays
    {'set_upbo', [1 0 2 3 4]}             % any other vector is made dense
    {'set_int', logical([1 0 0 1 0])}     % logical
  };
  dense = kestrix('make_lp', 0, 3);
  sparse_model = kestrix('make_lp', 0, 3);
  for k = 1:rows(steps)
    step = steps{k};
    as_sparse = step;
    vector = cellfun(@(a) isnumeric(a) && numel(a) > 1 || islogical(a), step);
    as_sparse(vector) = cellfun(@sparse, step(vector), 'UniformOutput', false);
    answers = {kestrix(step{1}, dense, step{2:end}), kestrix(as_sparse{1}, sparse_model, as_sparse{2:end})};
    assert(answers{2}, answers{1});
    assert_in(step{1}, {answers{2}, whole_model(sparse_model)}, {1, whole_model(dense)});
  end
  assert(kestrix('get_mat', sparse_model), [1 2 0 4 0; 0 0 0 9 -1]);
  assert(kestrix('get_row', sparse_model, 0), [0 0 9 2 0]);
  kestrix('delete_lp', dense);
  kestrix('delete_lp', sparse_model);
end

% A sparse vector or matrix that does not fit is refused as its dense copy
% would be, with the command's own message, and the model stays as it was;
% so is a call on a handle that is no model's.
function test_sparse_arguments_refused()
  h = kestrix('make_lp', 2, 3);
  kestrix('set_mat', h, [1 0 2; 0 3 0]);
  cases = {
    {'set_mat', h, sparse([1 2 3])},                  'invalid argument.'
    {'set_mat', h, sparse([1 2; 3 4; 5 6])},          'invalid argument.'
    {'add_constraint', h, sparse([1 2]), 1, 3},       'invalid vector.'
    {'add_constraint', h, sparse([1 2 3 4]), 1, 3},   'invalid vector.'
    {'add_constraint', h, sparse([1 2; 3 4]), 1, 3},  'invalid vector.'
    {'add_constraint', h, sparse([1 2 3]), 7, 3},     'invalid constraint type.'
    {'set_row', h, 1, sparse([1 2])},                 'invalid vector.'
    {'add_column', h, sparse([1 2 3 4])},             'invalid vector.'   % Nrows + 1 = 3 wanted
    {'set_column', h, 1, sparse([1; 2])},             'invalid vector.'
    {'set_obj_fn', h, sparse([1 2 3 4])},             'invalid vector.'
    {'set_mat', 99, sparse([1 2 3; 4 5 6])},          'set_mat: Invalid lp handle.'
    {'add_constraint', 99, sparse([1 2 3]), 1, 3},    'add_constraint: Invalid lp handle.'
    {'set_upbo', h, sparse([1 2; 3 4])},              'invalid vector.'
    {'set_epsint', h, sparse(0.5i)},                  'Expecting a scalar argument.'
  };
  for k = 1:rows(cases)
    try
      kestrix(cases{k, 1}{:});
      error('test:refused', 'case %d was not refused', k);
    catch err
      assert_in(sprintf('case %d', k), {err.message, err.identifier}, {cases{k, 2}, 'kestrix:error'});
    end
  end
  assert({kestrix('get_mat', h), kestrix('get_Nrows', h), kestrix('get_Ncolumns', h)}, ...
         {[1 0 2; 0 3 0], 2, 3});
  % a scalar argument may be sparse too
  assert(kestrix('set_mat', h, sparse(1), 2, 5), 1);
  assert(kestrix('get_mat', h, 1, 2), 5);
  kestrix('delete_lp', h);
end

% A 10^4 x 10^4 model of 5 nonzeros a row goes in as sparse; dense it would
% need 800 MB. set_mat answers 1, and the matrix comes back as given.
function test_large_sparse_matrix()
  n = 10000;
  rand('seed', 19);
  A = sprand(n, n, 5 / n) + speye(n);
  h = kestrix('make_lp', n, n);
  assert(kestrix('set_mat', h, A), 1);
  assert(kestrix('get_nonzeros', h), nnz(A));
  % lp_solve keeps its coefficients to 12 digits
  for j = [1 777 n]
    assert(kestrix('get_column', h, j), [0; full(A(:, j))], -1e-12);
  end
  kestrix('delete_lp', h);
end

% Values of classes that hold no numbers or text are refused by the gateway,
% naming the class, and so are integers that no double holds exactly.
function test_classes_the_gateway_refuses()
  h = kestrix('make_lp', 0, 2);
  cases = {
    {'set_epsint', h, {0.5}},                       'argument 3 is of class cell'
    {'set_obj_fn', h, struct('a', 1)},              'argument 3 is of class struct'
    {'set_obj_fn', h, @sin},                        'argument 3 is of class function_handle'
    {{'get_Nrows'}, h},                             'argument 1 is of class cell'
  };
  for k = 1:rows(cases)
    try
      kestrix(cases{k, 1}{:});
      error('test:refused', 'case %d was not refused', k);
    catch err
      assert(err.message, ['kestrix: ' cases{k, 2} '; kestrix takes numeric, logical and char arrays.']);
      assert(err.identifier, 'kestrix:class');
    end
  end
  for big = {int64(2)^53 + 1, -(int64(2)^53 + 1), uint64(2)^53 + 1, intmax('uint64')}
    try
      kestrix('set_upbo', h, 1, big{1});
      error('test:refused', '%s was not refused', num2str(big{1}));
    catch err
      assert(err.message, sprintf(['kestrix: argument 4 of class %s holds a value beyond 2^53, ' ...
                                   'which no double holds exactly.'], class(big{1})));
      assert(err.identifier, 'kestrix:class');
    end
  end
  kestrix('delete_lp', h);
end

% Integer classes of every width pass exactly, as doubles.
function test_integer_arguments()
  h = kestrix('make_lp', 0, 2);
  kestrix('set_verbose', h, int8(1));
  kestrix('set_obj_fn', h, uint8([3 5]));
  kestrix('set_maxim', int16(h));
  kestrix('add_constraint', h, int16([1 0]), uint16(1), int64(4));
  kestrix('add_constraint', h, uint32([0 2]), int8(1), uint64(12));
  kestrix('add_constraint', h, int64([3 2]), 1, uint16(18));
  check_production_optimum(h);
  kestrix('set_upbo', h, 1, uint32(4294967295));
  kestrix('set_lowbo', h, 1, int64(-2)^53);
  kestrix('set_upbo', h, 2, uint64(2)^53);
  assert(kestrix('get_upbo', h), [4294967295; 2^53]);
  assert(kestrix('get_lowbo', h, 1), -2^53);
  kestrix('delete_lp', h);
end

% A result the host has no memory for is the host's error; the model and
% the plug-in go on. 80 GB: more than the machine has, which Linux refuses
% by default.
function test_result_beyond_memory()
  h = kestrix('make_lp', 100000, 100000);
  try
    kestrix('get_mat', h);
    error('test:memory', 'the result was made');
  catch err
    assert(err.message, 'kestrix: out of memory: a 100000 x 100000 result needs 80000000000 bytes');
    assert(err.identifier, 'kestrix:memory');
  end
  assert(kestrix('get_Nrows', h), 100000);
  kestrix('delete_lp', h);
end

% A dimension beyond a descriptor's 32-bit rows and cols is refused by the
% gateway itself, before the plug-in sees a wrapped-round count.
function test_oversized_argument()
  for empty = {zeros(2^31, 0), char(zeros(0, 2^31))}
    try
      kestrix('set_obj_fn', 0, empty{1});
      error('test:oversized', 'the argument was not refused');
    catch err
      assert(err.message, 'kestrix: argument 3 has more than 2147483647 rows or columns.');
      assert(err.identifier, 'kestrix:size');
    end
  end
end

% int32 and single arrays pass as they are, logical ones as doubles 0/1.
function test_numeric_argument_kinds()
  h = kestrix('make_lp', 0, 2);
  kestrix('set_verbose', h, int32(1));
  kestrix('set_obj_fn', h, int32([3 5]));
  kestrix('set_maxim', int32(h));
  kestrix('add_constraint', h, single([1 0]), int32(1), single(4));
  kestrix('add_constraint', h, int32([0 2]), 1, int32(12));
  kestrix('add_constraint', single(h), single([3 2]), 1, 18);
  check_production_optimum(h);
  kestrix('set_epsint', h, single(0.0625));
  assert(kestrix('get_epsint', h), 0.0625);
  kestrix('set_int', h, logical([0 1]));
  assert([kestrix('is_int', h, 1), kestrix('is_int', h, 2)], [0 1]);
  kestrix('set_int', h, 1, true);
  assert(kestrix('is_int', h, 1), 1);
  kestrix('delete_lp', h);
end

% Names go in and come out as character matrices, blank padding kept.
function test_char_matrices_of_names()
  h = kestrix('make_lp', 3, 2);
  kestrix('set_row_name', h, ['a    '; 'bb   '; 'c c  ']);
  kestrix('set_col_name', h, ['first '; 'second']);
  names = kestrix('get_row_name', h);
  assert(names, ['a  '; 'bb '; 'c c']);
  assert(kestrix('get_col_name', h), ['first '; 'second']);
  assert(kestrix('get_col_name', h, 1), 'first');
  kestrix('delete_lp', h);
end

% Results: as many as the caller asks for, double and char matrices.
function test_results()
  h = production_model();
  kestrix('solve', h);
  obj = kestrix('get_solution', h);
  assert(obj, 36, 1e-9);
  kestrix('get_Nrows', h);
  assert(ans, 3);
  version = kestrix('lp_solve_version');
  assert(version, '5.5.2.5');
  try
    [n, extra] = kestrix('get_Nrows', h);
    error('test:results', 'a second result appeared');
  catch err
    assert(err.message, 'element number 2 undefined in return list');
  end
  kestrix('delete_lp', h);
end

function test_print_service()
  printed = evalc('kestrix()');
  reference = jsondecode(fileread(getenv('KESTRIX_COMMANDS_JSON')));
  assert(printed, sprintf(reference.usage, 5, 5, 2, 5));
end

% Clearing the MEX file unloads the plug-in with every model: handles
% start again at 0.
function test_clear_unloads()
  kestrix('make_lp', 1, 1);
  kestrix('make_lp', 1, 1);
  clear('-f', 'kestrix');
  h = kestrix('make_lp', 1, 1);
  assert(h, 0);
  kestrix('delete_lp', h);
end

% A plug-in that cannot be loaded is a clear error, and the next call after
% the cause is gone loads it.
function test_missing_plugin()
  saved = getenv('KESTRIX_LIBRARY');
  clear('-f', 'kestrix');
  setenv('KESTRIX_LIBRARY', '/nonexistent/libkestrix.so');
  try
    kestrix('make_lp', 1, 1);
    outcome = {'loaded', ''};
  catch err
    outcome = {err.message, err.identifier};
  end
  setenv('KESTRIX_LIBRARY', saved);
  assert(outcome, {['kestrix: cannot load the plug-in: /nonexistent/libkestrix.so: ' ...
                    'cannot open shared object file: No such file or directory'], 'kestrix:load'});
  assert(kestrix('lp_solve_version'), '5.5.2.5');
end

function kib = resident_kib()
  kib = str2double(regexp(fileread('/proc/self/status'), 'VmRSS:\s*(\d+)', 'tokens', 'once'));
end

function make_delete_pairs(count)
  for i = 1:count
    h = kestrix('make_lp', 2, 3);
    kestrix('set_col_name', h, ['a'; 'b'; 'c']);
    names = kestrix('get_col_name', h);
    try
      kestrix('get_Nrows', h + 1);
    catch
    end
    kestrix('delete_lp', h);
  end
end

% Ten thousand make/delete pairs, with a text result and a refused call in
% each, leave resident memory where it was. Octave's own pools may still
% grow in the first rounds; a leak grows in every round, so the smaller
% growth of two rounds after a warm-up is the one that shows it.
function test_memory_flat()
  make_delete_pairs(10000);
  growth = inf;
  for round = 1:2
    before = resident_kib();
    make_delete_pairs(10000);
    growth = min(growth, resident_kib() - before);
  end
  assert(growth <= 64, sprintf('resident memory grew by %d KiB', growth));
end

% A column's nonzeros from get_columnex build the sparse matrix get_mat answers dense.
function test_sparse_read_back()
  h = kestrix('make_lp', 0, 3);
  kestrix('add_constraint', h, [1 0 2], 1, 4);
  kestrix('add_constraint', h, [0 3 -1], 2, 1);
  [rows, cols, vals] = deal([]);
  for j = 1:3
    [v, i] = kestrix('get_columnex', h, j);
    keep = i > 0;
    rows = [rows; i(keep)]; cols = [cols; j * ones(nnz(keep), 1)]; vals = [vals; v(keep)];
  end
  A = sparse(rows, cols, vals, 2, 3);
  assert(issparse(A));
  assert(full(A), kestrix('get_mat', h));
  [v, j] = kestrix('get_rowex', h, 2);
  assert({v, j}, {[3 -1], [2 3]});
  kestrix('delete_lp', h);
end

tests = {'test_production_lp', 'test_mip', 'test_lp_file_round_trip', 'test_refused_calls', ...
         'test_classes_the_gateway_refuses', 'test_integer_arguments', 'test_result_beyond_memory', ...
         'test_oversized_argument', 'test_sparse_arguments', 'test_sparse_read_back', 'test_sparse_arguments_refused', ...
         'test_large_sparse_matrix', 'test_numeric_argument_kinds', 'test_char_matrices_of_names', 'test_results', ...
         'test_print_service', 'test_clear_unloads', 'test_missing_plugin', 'test_memory_flat'};
run_tests(tests);
