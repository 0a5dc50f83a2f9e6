#!/usr/bin/env python3
"""The Octave help generator on a small reference in the format of
docs/commands.json (fixtures/commands.json): the entries it writes, the
settings and defaults kestrix_lp gets, and the references it refuses."""
import copy
import json
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "..", "package", "generate.py")
FIXTURE = os.path.join(HERE, "fixtures", "commands.json")
TEMPLATE = os.path.join(HERE, "..", "package", "kestrix-help.in")


class GenerateTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.out = self.dir.name
        with open(FIXTURE, encoding="utf-8") as f:
            self.reference = json.load(f)

    def tearDown(self):
        self.dir.cleanup()

    def generate(self, reference=None, defaults=None):
        commands = os.path.join(self.out, "commands.json")
        with open(commands, "w", encoding="utf-8") as f:
            json.dump(reference or self.reference, f)
        defaults_path = os.path.join(self.out, "defaults.json")
        if defaults is not None:
            with open(defaults_path, "w", encoding="utf-8") as f:
                json.dump(defaults, f)
        return subprocess.run([sys.executable, GENERATOR, commands, defaults_path, TEMPLATE, self.out],
                              capture_output=True, text=True)

    def read(self, name):
        with open(os.path.join(self.out, name), encoding="utf-8") as f:
            return f.read()

    def test_entries(self):
        self.assertEqual(self.generate().returncode, 0)
        text = self.read("kestrix_commands.m")
        # two forms, a summary wrapped at 78 columns, an alias, a status result
        self.assertIn(
            "##   add_constraint  (lp_solve's add_constraintex)\n"
            "##     Adds a constraint row after the last, a long summary that goes on past the\n"
            "##     width of one line of help text.\n"
            "##     Form 1 of 2:\n"
            "##     ok = kestrix ('add_constraint', h, row, type, rh)\n"
            "##       h     handle: the model\n"
            "##       row   vector of Ncolumns: the coefficients\n"
            "##       type  integer: constraint type: LE 1, GE 2, EQ 3\n"
            "##       rh    real: the right-hand side\n"
            "##       ok    flag 1x1: 1 when added\n"
            "##     Form 2 of 2:\n"
            "##     ok = kestrix ('add_constraint', h, values, columns, type, rh)\n", text)
        self.assertIn("##   add_constraintex: the same command as add_constraint\n", text)
        self.assertIn(
            "##     [values, status] = kestrix ('get_row', h, row)\n"
            "##       h       handle: the model\n"
            "##       row     integer: 0 for the objective\n"
            "##       values  real 1 x Ncolumns: the coefficients\n"
            "##       status  flag 1x1: asked for: lp_solve's answer, 1 done, 0 refused\n", text)
        self.assertIn("##     kestrix ('set_epsint', h, epsint)\n", text)
        self.assertIn("## Every command of kestrix (9) with its forms", text)
        self.assertIn("## Version 9.8.7 of kestrix.\n", text)
        self.assertIn("## Handles (group handles, 1 command)\n##   Make and delete models.\n", text)
        self.assertIn("## Model building (group building, 3 commands)\n", text)
        # values right-aligned, meanings in one column
        self.assertIn("##   constraint types\n##     LE               1  less than or equal\n", text)
        self.assertIn("##     PRESOLVE_ROWS  512  removes empty rows, a meaning long enough to go on\n"
                      "##                         past one line\n", text)
        self.assertTrue(all(len(line) <= 81 for line in text.split("\n")[:60]))
        self.assertIn("\nfunction kestrix_commands (name)\n", text)

    def test_help_of_kestrix_lists_the_groups(self):
        self.assertEqual(self.generate().returncode, 0)
        text = self.read("kestrix.m")
        self.assertTrue(text.startswith("## [RET1, RET2, ...] = kestrix ('FUNCTIONNAME', ARG1, ARG2, ...)\n"))
        self.assertIn("## The commands, by group (commands counted without their second names):\n"
                      "##     Handles (1): Make and delete models.\n"
                      "##     Model building (2): Rows, columns and their coefficients.\n"
                      "##     Solving (1): Solve and read the answers.\n"
                      "##     Solver settings (4): Tolerances and limits.\n##\n", text)
        self.assertNotIn("@GROUPS@", text)

    def test_settings_and_defaults(self):
        cases = [
            (None, '  settings = cell (0, 2);\nendfunction\n'),
            ({"note": "chosen by measurement", "settings": []}, '  settings = cell (0, 2);\nendfunction\n'),
            ({"settings": [{"setting": "presolve", "value": 3}, {"setting": "epsint", "value": 1e-7}]},
             '  settings = cell (0, 2);\n  settings(end+1, :) = {"presolve", 3};\n'
             '  settings(end+1, :) = {"epsint", 1e-07};\nendfunction\n'),
            ({"settings": [{"setting": "presolve", "value": [3, 10]}]},
             '  settings(end+1, :) = {"presolve", {3, 10}};\n'),
        ]
        for defaults, expected in cases:
            with self.subTest(defaults=defaults):
                result = self.generate(defaults=defaults)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertIn(expected, self.read("private/kestrix_lp_defaults.m"))
                self.assertIn('  names = {"epsint", "epsel", "presolve"};\n',
                              self.read("private/kestrix_lp_settings.m"))

    def test_the_outcomes_of_solve(self):
        self.assertEqual(self.generate().returncode, 0)
        self.assertEqual(self.read("private/kestrix_lp_outcomes.m"),
                         "## How each answer of solve ends the solve, as the command table classes it:\n"
                         "## lp_solve's code, the ending and whether a solution is left to read.\n"
                         "function [codes, endings, solutions] = kestrix_lp_outcomes ()\n"
                         "  codes = [-2 0 1 7];\n"
                         "  endings = {\"failed\", \"optimal\", \"stopped\", \"stopped\"};\n"
                         "  solutions = logical ([0 1 1 0]);\n"
                         "endfunction\n")

    def test_refused_references(self):
        unknown_group = copy.deepcopy(self.reference)
        unknown_group["commands"][0]["group"] = "nowhere"
        unknown_alias = copy.deepcopy(self.reference)
        unknown_alias["commands"][2]["alias_of"] = "add_row"
        no_summary = copy.deepcopy(self.reference)
        del no_summary["commands"][0]["summary"]
        no_settings = copy.deepcopy(self.reference)
        no_settings["commands"] = [c for c in no_settings["commands"] if c["name"] != "set_epsel"]
        no_solve = copy.deepcopy(self.reference)
        no_solve["commands"] = [c for c in no_solve["commands"] if c["name"] != "solve"]
        cases = [
            (unknown_group, None, "make_lp is in group nowhere, which is not in groups"),
            (unknown_alias, None, "add_constraintex is an alias of add_row, which is no command"),
            (no_summary, None, "missing key 'summary'"),
            (no_settings, None, "set_epsel, by whose group the settings are found, is no command"),
            (no_solve, None, "solve, whose outcomes kestrix_lp reads, is no command"),
            (None, {"settings": [{"setting": "timeout", "value": 5}]}, "the default timeout is no lp_solve setting"),
            (None, {"settings": [{"setting": "epsint", "value": {"a": 1}}]},
             "a default of {'a': 1} cannot be an Octave value"),
            (None, {"settings": [{"value": 1}]}, "missing key 'setting'"),
        ]
        for reference, defaults, message in cases:
            with self.subTest(message=message):
                result = self.generate(reference, defaults)
                self.assertEqual(result.returncode, 1)
                path = os.path.join(self.out, "commands.json")
                self.assertEqual(result.stderr, "generate.py: %s: %s\n" % (path, message))


if __name__ == "__main__":
    unittest.main()
