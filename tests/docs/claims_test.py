#!/usr/bin/env python3
"""The documents say what the program does: the formula commands the guide
lists are the ones the formula reader knows, the reference's list of names
the library lacks leaves out what scripts can run, and the keywords the
reference names are the ones the routines take."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

TOP = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
VELVSL = sys.argv.pop(1) if len(sys.argv) > 1 else None


def read(*path):
    with open(os.path.join(TOP, *path), encoding="utf-8") as f:
        return f.read()


def run_script(body):
    """The output of velvsl running the script body in a fresh folder."""
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "s.vsl"), "w", encoding="utf-8") as f:
            f.write("%VSL\n" + body)
        with open(os.path.join(work, "inc.vsl"), "w", encoding="utf-8") as f:
            f.write("%VSL\nPRINTL 'included'\n")
        env = dict(os.environ, VELKOR_HEADLESS="1")
        run = subprocess.run([VELVSL, "s.vsl"], cwd=work, env=env, capture_output=True, text=True, timeout=60)
        return run.stdout + run.stderr


class FormulaCommands(unittest.TestCase):
    def test_the_guide_lists_every_command_and_no_other(self):
        source = read("lib", "text", "formula.cpp")
        known = set()
        for body in re.findall(r"constexpr (?:NamedValue|NamedFactor|const char\*) k\w+\[\] = \{(.*?)\};", source, re.S):
            known.update(re.findall(r'"([^"]+)"', body))
        known -= {"messag"}
        known.update(re.findall(r'strcmp\(name_, "([^"]+)"\)', source))
        guide = read("doc", "guide", "formulas.md")
        listed = set(re.findall(r"`\\([A-Za-z]+=?|[,:;!])", guide))
        self.assertFalse(known - listed, "commands the guide does not list")
        self.assertFalse(listed - known, "commands the guide lists that the reader does not know")


@unittest.skipIf(VELVSL is None, "needs velvsl")
class ReferenceAgreesWithTheInterpreter(unittest.TestCase):
    def test_incvsl_runs_and_is_not_listed_as_missing(self):
        self.assertIn("included", run_script("INCVSL('inc.vsl')\n"))
        missing = read("doc", "reference", "README.md").split("## Not available", 1)[1]
        self.assertNotIn("`INCVSL`", missing)

    def test_conlab_is_reached_by_the_keyword_the_reference_names(self):
        text = read("doc", "reference", "settings_contour.md")
        keyword = re.search(r'`labels\("(\w+)", "CONTUR"\)`', text).group(1)
        out = run_script(f"METAFL('CONS')\nVELINI()\nCONLAB('A')\nLABELS('{keyword}', 'CONTUR')\nVELFIN()\n")
        self.assertNotIn("<<<< Warning", out)

    def test_every_code_of_a_parameter_mismatch_is_explained(self):
        manual = read("doc", "manual", "04-routines.md")
        codes = manual.split("The codes:", 1)[1].split("\n", 1)[0]
        explained = set(re.findall(r"(?:^|[ (])([A-Z]{1,2}|\*|\.) (?:an?|any|is|the|a)\b", codes))
        out = run_script("FLOAT X[3]\nDOUBLE D[3]\nSHORT H[3]\nGRAF(1, 2.5, 'a', X, D, H, NEW, 0)\n"
                         "CURVE(X, X)\nVELINI()\nGETPAG(1, 2)\n")
        shown = set()
        for line in out.splitlines():
            if "User   :" in line or "Correct:" in line:
                shown.update(c.strip() for c in line.split("(", 1)[1].rstrip(")").split(","))
        self.assertTrue(shown, out)
        self.assertFalse(shown - explained, f"codes the manual does not explain; it explains {sorted(explained)}")

    def test_winmod_names_the_button_that_ends_the_wait(self):
        text = read("doc", "reference", "settings_window.md")
        winmod = text.split("## `winmod`", 1)[1]
        self.assertIn("right mouse button", winmod)
        self.assertNotIn("middle", winmod)


if __name__ == "__main__":
    unittest.main()
