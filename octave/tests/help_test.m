% The help of the installed package: "help kestrix" shows the calling form
% and the command groups; "help kestrix_commands" has an entry for every
% command and constant of the reference the package was built from
% ($KESTRIX_COMMANDS_JSON), and kestrix_commands(NAME) prints one entry; the
% package's version is the project's ($KESTRIX_VERSION).
% Run by octave/tests/run-installed, on the installed package.
1;
pkg load kestrix

function reference = read_reference()
  reference = jsondecode(fileread(getenv('KESTRIX_COMMANDS_JSON')));
  if (isstruct(reference.commands))
    reference.commands = num2cell(reference.commands);
  end
end

% jsondecode makes a list of objects a struct array when their keys agree.
function items = as_cells(items)
  if (isstruct(items))
    items = num2cell(items);
  end
  items = items(:);
end

% Each form of an entry: its number, its call with every argument, and a
% line for each argument and result with its kind.
function check_forms(command, entry_lines)
  forms = as_cells(command.forms);
  call = sprintf('kestrix (''%s''', command.name);
  % a call's text goes on in the lines indented by 8 below it
  starts = find(! cellfun(@isempty, strfind(entry_lines, call)));
  calls = cell(1, numel(starts));
  for k = 1:numel(starts)
    last = starts(k);
    while (last < numel(entry_lines) && strncmp(entry_lines{last + 1}, '        ', 8))
      last += 1;
    end
    calls{k} = strjoin(strtrim(entry_lines(starts(k):last)), ' ');
  end
  assert(numel(calls) == numel(forms), sprintf('%s has %d calls for %d forms', command.name, numel(calls), numel(forms)));
  for f = 1:numel(forms)
    form = forms{f};
    if (numel(forms) > 1)
      assert(any(strcmp(entry_lines, sprintf('    Form %d of %d:', f, numel(forms)))), ...
             sprintf('%s has no form %d', command.name, f));
    end
    arguments = as_cells(form.arguments);
    results = as_cells(form.results);
    for k = 1:numel(arguments)
      assert(f <= numel(calls) && ! isempty(strfind(calls{f}, [', ' arguments{k}.name])), ...
             sprintf('%s: call %d has no %s', command.name, f, arguments{k}.name));
    end
    items = [arguments; results];
    for k = 1:numel(items)
      item = items{k};
      if (isfield(item, 'kind'))
        kind = item.kind;
      else
        kind = [item.type ' ' item.shape];
      end
      pattern = sprintf('^ +%s +%s', regexptranslate('escape', item.name), regexptranslate('escape', kind));
      assert(any(! cellfun(@isempty, regexp(entry_lines, pattern, 'once'))), ...
             sprintf('%s: form %d has no line for %s (%s)', command.name, f, item.name, kind));
    end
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

function test_every_command_has_its_entry()
  reference = read_reference();
  text = evalc('help kestrix_commands');
  lines = regexprep(strsplit(text, "\n"), '^ ', '');  % help shows each line after a blank
  for k = 1:numel(reference.commands)
    command = reference.commands{k};
    entry = evalc(sprintf('kestrix_commands(''%s'')', command.name));
    entry_lines = strsplit(strtrim(entry), "\n");
    if (isempty(command.alias_of))
      expected = sprintf('  %s', command.name);
      if (! isempty(command.lp_solve))
        expected = sprintf('  %s  (lp_solve''s %s)', command.name, command.lp_solve);
      end
      assert(['  ' entry_lines{1}], expected);  % strtrim took the indent
      summary = strtrim(entry_lines{2});  % its first line
      assert(strncmp(command.summary, summary, max(numel(summary), 20)), sprintf('the summary of %s', command.name));
      assert(any(strcmp(lines, expected)), sprintf('help kestrix_commands has no entry for %s', command.name));
      check_forms(command, entry_lines);
    else
      assert(entry_lines, {sprintf('%s: the same command as %s', command.name, command.alias_of)});
    end
  end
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
