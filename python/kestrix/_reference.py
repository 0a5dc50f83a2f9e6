"""The command reference, commands.json, generated from the plug-in's command
table: which results are integers, the pairs forms, lp_solve's constants,
and the help text of each command (under "help"), which the methods show as
it stands.
"""

import functools
import json
from pathlib import Path

# Result types that come back as Python integers: counts, indices, codes, handles.
INTEGER_TYPES = frozenset(("integer", "handle"))


def load(path=None):
    """The reference at path, else the one the package carries."""
    with open(path or Path(__file__).with_name("commands.json"), encoding="utf-8") as file:
        return json.load(file)


@functools.lru_cache(maxsize=None)
def packaged():
    """The reference the package carries, read once."""
    return load()


def closest_command(typed, reference):
    """The command a mistyped name was most likely meant to be, as the other
    hosts suggest it: the nearest in edits (insertions, deletions,
    substitutions, swaps of neighbours, letters of either case the same), at
    most a third of the name's length away and at least one edit; None when
    none is that near."""
    allowed = max(1, len(typed) // 3)
    best, found = allowed + 1, None
    for command in reference["commands"]:
        distance = _edit_distance(typed.lower(), command["name"].lower())
        if distance < best:
            best, found = distance, command["name"]
    return found


def _edit_distance(a, b):
    d = [[i + j if i * j == 0 else 0 for j in range(len(b) + 1)] for i in range(len(a) + 1)]
    for i in range(1, len(a) + 1):
        for j in range(1, len(b) + 1):
            d[i][j] = min(d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1]))
            if i > 1 and j > 1 and a[i - 1] == b[j - 2] and a[i - 2] == b[j - 1]:
                d[i][j] = min(d[i][j], d[i - 2][j - 2] + 1)
    return d[len(a)][len(b)]


def integer_results(reference):
    """name -> {argument count: positions of the integer results} for every
    command that answers an integer in some form; the count is the form's
    arguments after the command name, the handle included."""
    return _results_of_types(reference, INTEGER_TYPES)


def flag_results(reference):
    """name -> {argument count: positions of lp_solve's true/false answers},
    as integer_results, the status a form makes when asked for included."""
    return _results_of_types(reference, frozenset(("flag",)))


def _results_of_types(reference, types):
    table = {}
    for command in reference["commands"]:
        forms = {}
        for form in command["forms"]:
            positions = frozenset(k for k, result in enumerate(form["results"]) if result["type"] in types)
            if form["status_result"] and "flag" in types:
                positions |= {len(form["results"])}
            if positions:
                forms[len(form["arguments"])] = positions
        if forms:
            table[command["name"]] = forms
    return table


def solve_endings(reference):
    """lp_solve's outcome codes of solve -> (how the solve ended: 'optimal',
    'stopped', 'infeasible', 'unbounded' or 'failed'; whether lp_solve holds
    a solution to read after it), as the command table classes them."""
    solve = next(command for command in reference["commands"] if command["name"] == "solve")
    outcomes = solve["forms"][0]["results"][0]["outcomes"]
    return {outcome["code"]: (outcome["ending"], outcome["solution"]) for outcome in outcomes}


def pairs_form(reference, name, argument_count):
    """The command whose pairs form takes the vector of name's form of
    argument_count arguments (the handle included) as values and numbers."""
    for command in reference["commands"]:
        if command["name"] == name:
            for form in command["forms"]:
                if len(form["arguments"]) == argument_count and form["pairs"]:
                    return form["pairs"]["command"]
    raise KeyError(f"{name} has no pairs form of {argument_count} arguments")


def command_list(reference):
    """The commands by group, one line each: the module's table of contents."""
    by_group = {group["name"]: [] for group in reference["groups"]}
    for command in reference["commands"]:
        by_group.setdefault(command["group"], []).append(command)
    lines = []
    for group in reference["groups"]:
        lines += ["", f"{group['title']}: {group['summary']}"]
        for command in by_group[group["name"]]:
            summary = f"another name of {command['alias_of']}" if command["alias_of"] else command["summary"]
            lines.append(f"    {command['name']:24s} {summary}")
    return "\n".join(lines)
