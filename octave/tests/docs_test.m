% The Octave examples of the README and the guides (their ```octave blocks)
% run as they stand there, each block in a fresh workspace, and the asserts
% in them hold. Run by octave/tests/run-installed, on the installed package.
1;
pkg load kestrix

function pages = pages_with_examples()
  root = fullfile(fileparts(mfilename('fullpath')), '..', '..');
  guides = dir(fullfile(root, 'docs', '*.md'));
  pages = [{fullfile(root, 'README.md')}, cellfun(@(name) fullfile(root, 'docs', name), ...
                                                  {guides.name}, 'UniformOutput', false)];
  pages = pages(cellfun(@(page) ~isempty(strfind(fileread(page), "```octave\n")), pages));
end

function run_block(page, code)
  try
    eval(code);
  catch err
    error('%s: %s\nin the example\n%s', page, err.message, code);
  end
end

function test_the_readme_and_the_octave_guide_have_examples()
  [~, names] = cellfun(@fileparts, pages_with_examples(), 'UniformOutput', false);
  assert(all(ismember({'README', 'octave'}, names)));
end

function test_every_example_runs()
  for page = pages_with_examples()
    blocks = regexp(fileread(page{1}), '^```octave\n(.*?)^```$', 'tokens', 'lineanchors');
    assert(~isempty(blocks));
    for block = blocks
      run_block(page{1}, block{1}{1});
    end
  end
end

tests = {'test_the_readme_and_the_octave_guide_have_examples', 'test_every_example_runs'};
run_tests(tests);
