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
        # each command's help as the reference gives it, indented by four under its group
        self.assertIn(
            "## Model building (group building, 3 commands)\n"
            "##   Rows, columns and their coefficients.\n"
            "##\n"
            "##     add_constraint\n"
            "##\n"
            "##     Adds a constraint row.\n"
            "##\n"
            "##         ok = kestrix('add_constraint', h, row, type, rh)\n"
            "##         ok = kestrix('add_constraint', h, values, columns, type, rh)\n"
            "##\n"
            "##     add_constraintex\n"
            "##\n"
            "##     Another name for add_constraint.\n"
            "##\n"
            "##     get_row\n", text)
        self.assertIn("## Every command of kestrix (9) with its forms", text)
        self.assertIn("## Version 9.8.7 of kestrix.\n", text)
        self.assertIn("## Handles (group handles, 1 command)\n##   Make and delete models.\n", text)
        # values right-aligned, meanings in one column
        self.assertIn("##   constraint types\n##     LE               1  less than or equal\n", text)
        self.assertIn("##     PRESOLVE_ROWS  512  removes empty rows, a meaning long enough to go on\n"
                      "##                         past one line\n", text)
        self.assertIn("\nfunction kestrix_commands (name)\n", text)

    def test_each_help_text_stands_as_an_octave_string(self):
        self.assertEqual(self.generate().returncode, 0)
        text = self.read("private/kestrix_command_help.m")
        self.assertIn('\n    case "get_row"\n'
                      '      text = "get_row\\n\\nA row\'s coefficients.\\n\\n    [values, ok] = kestrix(\'get_row\', h, row)'
                      '\\n\\n  row  integer  0 for the objective; a \\\\ stays one\\n\\n'
                      'Other argument counts: \\"get_row requires 2 arguments.\\"\\n";\n', text)
        self.assertTrue(text.endswith('    otherwise\n      text = "";\n  endswitch\nendfunction\n'))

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
        no_help = copy.deepcopy(self.reference)
        del no_help["commands"][0]["help"]
        no_settings = copy.deepcopy(self.reference)
        no_settings["commands"] = [c for c in no_settings["commands"] if c["name"] != "set_epsel"]
        no_solve = copy.deepcopy(self.reference)
        no_solve["commands"] = [c for c in no_solve["commands"] if c["name"] != "solve"]
        cases = [
            (unknown_group, None, "make_lp is in group nowhere, which is not in groups"),
            (unknown_alias, None, "add_constraintex is an alias of add_row, which is no command"),
            (no_help, None, "missing key 'help'"),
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
