#!/usr/bin/env python3
"""Writes the Octave package's generated files from the command reference.

    generate.py COMMANDS_JSON DEFAULTS_JSON HELP_TEMPLATE OUT_DIR

COMMANDS_JSON is docs/commands.json; DEFAULTS_JSON the one-call solve's
defaults, docs/solve-defaults.json (a missing file means lp_solve's own); HELP_TEMPLATE the help of
kestrix with @GROUPS@ where the command groups go. Into OUT_DIR:

    kestrix.m                       the help of kestrix, with the groups
    kestrix_commands.m              every command's help text, by group, and
                                    the constants, as its help
    private/kestrix_command_help.m  each command's help text, by name
    private/kestrix_lp_settings.m   the lp_solve settings kestrix_lp takes by name
    private/kestrix_lp_defaults.m   the settings it makes before the caller's
    private/kestrix_lp_outcomes.m   how each answer of solve ends the solve
"""
import json
import os
import sys
import textwrap

WIDTH = 78


class ReferenceError(Exception):
    pass


def wrapped(text, indent, first_indent=None):
    first = indent if first_indent is None else first_indent
    return textwrap.wrap(text, WIDTH, initial_indent=first, subsequent_indent=indent,
                         break_on_hyphens=False) or [first.rstrip()]


def counted(count, noun):
    return "%d %s%s" % (count, noun, "" if count == 1 else "s")


def octave_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def as_comment(lines):
    return "".join(("## " + line).rstrip() + "\n" for line in lines)


def command_lines(command, names):
    """A command's help as the reference gives it, indented under its group."""
    alias = command.get("alias_of")
    if alias and alias not in names:
        raise ReferenceError("%s is an alias of %s, which is no command" % (command["name"], alias))
    return ["    " + line if line else "" for line in command["help"].rstrip("\n").split("\n")]


def command_help_function(reference):
    """private/kestrix_command_help.m: each command's help text, as it stands."""
    lines = ["## The help of each command, as the command reference gives it; \"\" for",
             "## a name that is no command's.",
             "function text = kestrix_command_help (name)",
             "  switch (name)"]
    for command in reference["commands"]:
        lines += ["    case %s" % octave_string(command["name"]),
                  "      text = %s;" % octave_string(command["help"])]
    lines += ["    otherwise", '      text = "";', "  endswitch", "endfunction"]
    return "\n".join(lines) + "\n"


def commands_help(reference):
    groups = reference["groups"]
    commands = reference["commands"]
    group_names = [g["name"] for g in groups]
    names = {c["name"] for c in commands}
    for command in commands:
        if command["group"] not in group_names:
            raise ReferenceError("%s is in group %s, which is not in groups" % (command["name"], command["group"]))
    lines = [
        "kestrix_commands",
        "kestrix_commands (NAME)",
        "",
        "Every command of kestrix (%d) with its forms, arguments and results, by" % len(commands),
        "group, and the constants. kestrix_commands prints this list;",
        "kestrix_commands ('NAME') prints the help of one command.",
        "",
        "Each form shows its call; h is a model's handle. A form is chosen by the",
        "number of arguments given. Arguments after h are numbers, vectors and",
        "texts; vectors and matrices may be sparse. A result after the first is",
        "made only when it is asked for.",
        "",
        "Version %s of kestrix." % reference["version"],
    ]
    for group in groups:
        members = [c for c in commands if c["group"] == group["name"]]
        lines += ["", "%s (group %s, %s)" % (group["title"], group["name"], counted(len(members), "command"))]
        lines += wrapped(group["summary"], "  ")
        for command in members:
            lines.append("")
            lines += command_lines(command, names)
    constants = reference.get("constants", [])
    if constants:
        lines += ["", "Constants, by what they are for:"]
        seen = []
        name_width = max(len(c["name"]) for c in constants)
        value_width = max(len(str(c["value"])) for c in constants)
        for constant in constants:
            if constant["group"] not in seen:
                seen.append(constant["group"])
        for constant_group in seen:
            lines += ["", "  " + constant_group]
            for c in constants:
                if c["group"] == constant_group:
                    head = "    %-*s  %*s  " % (name_width, c["name"], value_width, c["value"])
                    lines += wrapped(c["meaning"], " " * len(head), head)
    lines += ["", "See also: kestrix, kestrix_lp."]
    return lines


KESTRIX_COMMANDS_BODY = """
function kestrix_commands (name)
  if (nargin == 0)
    printf ("%s", get_help_text ("kestrix_commands"));
    return;
  endif
  if (! ischar (name) || rows (name) > 1)
    error ("kestrix_commands: NAME must be the text of a command's name");
  endif
  text = kestrix_command_help (name);
  if (isempty (text))
    error ("kestrix_commands: %s is no command of kestrix", name);
  endif
  printf ("%s", text);
endfunction
"""


def settings_list(reference):
    """The settings group is the one of set_epsel; its set_ commands are the settings."""
    group = next((c["group"] for c in reference["commands"] if c["name"] == "set_epsel"), None)
    if group is None:
        raise ReferenceError("set_epsel, by whose group the settings are found, is no command")
    return [c["name"][len("set_"):] for c in reference["commands"]
            if c["group"] == group and c["name"].startswith("set_") and not c.get("alias_of")]


def solve_outcomes(reference):
    """The outcomes of solve's result, each a code, how the solve ended and
    whether it left a solution."""
    solve = next((c for c in reference["commands"] if c["name"] == "solve"), None)
    if solve is None:
        raise ReferenceError("solve, whose outcomes kestrix_lp reads, is no command")
    return [(o["code"], o["ending"], o["solution"]) for o in solve["forms"][0]["results"][0]["outcomes"]]


def outcomes_function(outcomes):
    return ("## How each answer of solve ends the solve, as the command table classes it:\n"
            "## lp_solve's code, the ending and whether a solution is left to read.\n"
            "function [codes, endings, solutions] = kestrix_lp_outcomes ()\n"
            "  codes = [%s];\n  endings = {%s};\n  solutions = logical ([%s]);\nendfunction\n" % (
                " ".join(str(code) for code, _, _ in outcomes),
                ", ".join(octave_string(ending) for _, ending, _ in outcomes),
                " ".join("1" if solution else "0" for _, _, solution in outcomes)))


def defaults_pairs(defaults, settings):
    """The defaults file: {"settings": [{"setting": NAME, "value": V}, ...]}, V
    one argument or a list of them."""
    pairs = []
    for entry in defaults.get("settings", []):
        setting = entry["setting"]
        if setting not in settings:
            raise ReferenceError("the default %s is no lp_solve setting" % setting)
        pairs.append((setting, entry["value"]))
    return pairs


def octave_value(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return repr(value)
    if isinstance(value, list):
        return "{" + ", ".join(octave_value(v) for v in value) + "}"
    if isinstance(value, str):
        return octave_string(value)
    raise ReferenceError("a default of %r cannot be an Octave value" % (value,))


def generate(commands_path, defaults_path, template_path, out_dir):
    with open(commands_path, encoding="utf-8") as f:
        reference = json.load(f)
    defaults = {}
    if os.path.exists(defaults_path):
        with open(defaults_path, encoding="utf-8") as f:
            defaults = json.load(f)
    with open(template_path, encoding="utf-8") as f:
        template = f.read()

    groups = []
    for group in reference["groups"]:
        count = sum(1 for c in reference["commands"] if c["group"] == group["name"] and not c.get("alias_of"))
        groups += wrapped("%s (%d): %s" % (group["title"], count, group["summary"]), "      ", "    ")
    if "@GROUPS@" not in template:
        raise ReferenceError("%s has no @GROUPS@" % template_path)
    help_lines = template.replace("@GROUPS@", "\n".join(groups)).rstrip("\n").split("\n")

    settings = settings_list(reference)
    pairs = defaults_pairs(defaults, settings)
    outcomes = solve_outcomes(reference)
    os.makedirs(os.path.join(out_dir, "private"), exist_ok=True)
    files = {
        "kestrix.m": as_comment(help_lines),
        "kestrix_commands.m": as_comment(commands_help(reference)) + KESTRIX_COMMANDS_BODY,
        "private/kestrix_command_help.m": command_help_function(reference),
        "private/kestrix_lp_settings.m":
            "## The lp_solve settings that kestrix_lp takes by name: each is set_NAME.\n"
            "function names = kestrix_lp_settings ()\n"
            "  names = {%s};\nendfunction\n" % ", ".join(octave_string(s) for s in settings),
        "private/kestrix_lp_defaults.m":
            "## The settings kestrix_lp makes before the caller's, as {NAME, value} rows.\n"
            "function settings = kestrix_lp_defaults ()\n"
            "  settings = cell (0, 2);\n" +
            "".join("  settings(end+1, :) = {%s, %s};\n" % (octave_string(s), octave_value(v)) for s, v in pairs) +
            "endfunction\n",
        "private/kestrix_lp_outcomes.m": outcomes_function(outcomes),
    }
    for name, text in files.items():
        with open(os.path.join(out_dir, name), "w", encoding="utf-8") as f:
            f.write(text)


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    try:
        generate(*argv[1:])
    except (ReferenceError, KeyError, json.JSONDecodeError) as e:
        message = "missing key %s" % e if isinstance(e, KeyError) else str(e)
        sys.stderr.write("generate.py: %s: %s\n" % (argv[1], message))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
