"""The command reference, commands.json, generated from the plug-in's command
table: which results are integers, lp_solve's constants, and the help texts
of the commands.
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


def command_help(command, method=False):
    """The help text of one command: a line for each form, its summary, then
    each form's arguments and results. As a method of a model (method=True)
    the handle is the model itself and is left out."""
    name = command["name"]
    forms = [(_arguments(form, command, method), form) for form in command["forms"]]
    lines = [_form_line(name, arguments, form) for arguments, form in forms]
    lines += ["", command["summary"]]
    for arguments, form in forms:
        lines.append("")
        if len(forms) > 1:
            lines.append(_form_line(name, arguments, form) + ":")
        lines += _described("Arguments", arguments, _argument_kind)
        results = form["results"]
        if form["status_result"]:
            results = results + [{"name": "status", "type": "flag", "shape": "1x1",
                                  "meaning": "lp_solve's answer: 1 done, 0 refused "
                                             "(made only when asked for)"}]
        lines += _described("Results", results, _result_kind)
        if len(results) > 1:
            lines.append(f"  nout={len(results)} gives {', '.join(r['name'] for r in results)}; "
                         f"without nout, {results[0]['name']} alone.")
    lines.append("")
    if command["alias_of"]:
        lines.append(f"Another name of {command['alias_of']}.")
    if command["lp_solve"]:
        lines.append(f"Calls lp_solve's {command['lp_solve']}.")
    return "\n".join(lines).rstrip() + "\n"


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


def _arguments(form, command, method):
    arguments = form["arguments"]
    if method and command["needs_handle"]:
        return arguments[1:]
    return arguments


def _form_line(name, arguments, form):
    line = f"{name}({', '.join(argument['name'] for argument in arguments)})"
    if form["results"]:
        line += " -> " + ", ".join(result["name"] for result in form["results"])
    return line


def _described(title, items, kind):
    if not items:
        return []
    width = max(len(item["name"]) for item in items)
    return [f"  {title}:"] + [f"    {item['name']:{width}s}  {kind(item)}: {item['meaning']}"
                              for item in items]


def _argument_kind(argument):
    if argument["kind"] == "vector" and argument.get("length") not in (None, "any"):
        return f"vector of {argument['length']}"
    if argument["kind"] == "matrix" and argument.get("shape"):
        return f"matrix {argument['shape']}"
    return argument["kind"]


def _result_kind(result):
    return f"{result['type']} {result['shape']}"
