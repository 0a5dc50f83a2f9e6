% The help of the installed package: "help kestrix" shows the calling form
% and the command groups; "help kestrix_commands" has an entry for every
% command and constant of the reference the package was built from
% ($KESTRIX_COMMANDS_JSON), and kestrix_commands(NAME) prints one command's
% help; the package's version is the project's ($KESTRIX_VERSION).
% Run by octave/tests/run-installed, on the installed package.
1;
pkg load kestrix

function reference = read_reference()
  reference = jsondecode(fileread(getenv('KESTRIX_COMMANDS_JSON')));
  if (isstruct(reference.commands))
    reference.commands = num2cell(reference.commands);
  end
end

function test_help_kestrix()
  text = evalc('help kestrix');
  lines = strsplit(text, "\n");
  assert(regexp(lines{1}, '^''kestrix'' is a function from the file .*/kestrix\.mex$', 'once'), 1);
  assert(lines{2}, " [RET1, RET2, ...] = kestrix ('FUNCTIONNAME', ARG1, ARG2, ...)");
  reference = read_reference();
  for k = 1:numel(reference.groups)
    group = reference.groups(k);
    names = cellfun(@(c) c.name, reference.commands, 'UniformOutput', false);
    own = cellfun(@(c) strcmp(c.group, group.name) && isempty(c.alias_of), reference.commands);
    head = sprintf('     %s (%d): ', group.title, sum(own));
    assert(any(strncmp(lines, head, numel(head))), sprintf('no line for group %s', group.name));
  end
  assert(any(strcmp(lines, '     help kestrix_commands         every command: its forms, arguments and')));
end

% kestrix_commands(NAME) prints the help text of the reference as it stands,
% and help kestrix_commands holds each, indented by four; set_int's is the
% one every host shows ($KESTRIX_HELP_FIXTURE).
function test_every_command_has_its_entry()
  reference = read_reference();
  text = evalc('help kestrix_commands');
  lines = regexprep(strsplit(text, "\n"), '^ ', '');  % help shows each line after a blank
  for k = 1:numel(reference.commands)
    command = reference.commands{k};
    entry = evalc(sprintf('kestrix_commands(''%s'')', command.name));
    assert(entry, command.help);
    assert(any(strcmp(lines, ['    ' command.name])), sprintf('help kestrix_commands has no entry for %s', command.name));
  end
  assert(evalc('kestrix_commands(''set_int'')'), fileread(getenv('KESTRIX_HELP_FIXTURE')));
  for k = 1:numel(reference.constants)
    constant = reference.constants(k);
    assert(any(regexp(text, sprintf('\n     %s +%d  ', constant.name, constant.value))), ...
           sprintf('help kestrix_commands has no line for %s', constant.name));
  end
end

function test_entries_of_unknown_names()
  for bad = {{'no_such_command'}, {'make'}, {''}}
    try
      kestrix_commands(bad{1}{:});
      error('test:refused', '%s was not refused', bad{1}{1});
    catch err
      assert(err.message, sprintf('kestrix_commands: %s is no command of kestrix', bad{1}{1}));
    end
  end
  try
    kestrix_commands(3);
    error('test:refused', '3 was not refused');
  catch err
    assert(err.message, 'kestrix_commands: NAME must be the text of a command''s name');
  end
end

function test_version()
  info = pkg('list', 'kestrix');
  assert(info{1}.version, getenv('KESTRIX_VERSION'));
end

tests = {'test_help_kestrix', 'test_every_command_has_its_entry', 'test_entries_of_unknown_names', 'test_version'};
run_tests(tests);
