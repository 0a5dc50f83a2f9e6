"""Help texts and integer results, generated from the command reference."""

import inspect
from pathlib import Path

import numpy as np
import pytest

import kestrix
from kestrix import _reference

FIXTURE = _reference.load(Path(__file__).with_name("data") / "commands.json")


def command(reference, name):
    return next(c for c in reference["commands"] if c["name"] == name)


def test_integer_results_are_found_per_form_and_position():
    assert _reference.integer_results(FIXTURE) == {
        "make_lp": {2: {0}},               # a handle
        "print_handle": {0: {0}},          # a column of handles
        "get_constr_type": {1: {0}, 2: {0}},  # codes, in both forms
        "get_Nrows": {1: {0}},             # a count
    }


def test_the_command_list_goes_by_group():
    assert _reference.command_list(FIXTURE).splitlines()[:5] == [
        "",
        "Handles: making, listing and deleting models.",
        "    make_lp                  Makes a new model of rows x columns.",
        "    print_handle             Lists the handles in use.",
        "",
    ]


REFERENCE = _reference.packaged()


def test_every_command_with_a_handle_is_a_model_method_with_its_help():
    for entry in REFERENCE["commands"]:
        method = getattr(kestrix.Model, entry["name"], None)
        if not entry["needs_handle"]:
            assert method is None, entry["name"]
            continue
        assert method.__doc__.startswith(entry["help"]), entry["name"]
    assert "The type may also be '<=', '>=' or '='" in kestrix.Model.add_constraint.__doc__
    assert str(inspect.signature(kestrix.Model.get_Nrows)) == "(self, /, *, nout=1)"


def test_a_method_shows_the_one_help_text_of_its_command():
    fixture = Path(__file__).resolve().parents[2] / "tests" / "data" / "help_set_int.txt"
    assert kestrix.Model.set_int.__doc__ == fixture.read_text(encoding="utf-8")


def test_the_module_help_lists_every_command_and_the_constants_are_attributes():
    for entry in REFERENCE["commands"]:
        assert f"\n    {entry['name']} " in kestrix.__doc__, entry["name"]
    for constant in REFERENCE["constants"]:
        assert getattr(kestrix, constant["name"]) == constant["value"]
    assert (kestrix.LE, kestrix.GE, kestrix.EQ, kestrix.OPTIMAL, kestrix.INFEASIBLE) == (1, 2, 3, 0, 2)


def kinds(value):
    if isinstance(value, tuple):
        return tuple(kinds(v) for v in value)
    if isinstance(value, np.ndarray):
        return f"array {value.dtype}"
    return type(value).__name__


@pytest.mark.parametrize("args, nout, expected", [
    (("make_lp", 2, 3), 1, "int"),
    (("get_Nrows", 0), 1, "int"),
    (("get_Ncolumns", 0), 1, "int"),
    (("get_nameindex", 0, "R2", 1), 1, "int"),
    (("solve", 0), 1, "int"),
    (("get_status", 0), 1, "int"),
    (("get_constr_type", 0), 1, "array int64"),
    (("get_constr_type", 0, 1), 1, "int"),
    (("print_handle",), 1, "int"),
    (("get_objective", 0), 1, "float"),
    (("is_int", 0, 1), 1, "float"),
    (("set_int", 0, 1, 1), 1, "float"),
    (("get_variables", 0), 2, ("array float64", "float")),
    (("get_solution", 0), 4, ("float", "array float64", "array float64", "float")),
])
def test_results_are_integers_exactly_where_the_reference_says(args, nout, expected):
    h = kestrix.call("make_lp", 2, 3)
    kestrix.call("set_verbose", h, 1)
    assert kinds(kestrix.call(*args, nout=nout)) == expected


def test_every_outcome_of_solve_is_classed_once_in_the_packaged_reference():
    reference = _reference.packaged()
    outcomes = command(reference, "solve")["forms"][0]["results"][0]["outcomes"]
    codes = [outcome["code"] for outcome in outcomes]
    assert sorted(codes) == sorted(c["value"] for c in reference["constants"] if c["group"] == "solve outcomes")
    assert len(set(codes)) == len(codes)
    assert {code for code, (_, solution) in _reference.solve_endings(reference).items() if solution} == {0, 1, 9}
