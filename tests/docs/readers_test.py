#!/usr/bin/env python3
"""The viewers' reading rules, and the generator's checks built on them,
catch the faults they are there for."""
import os
import sys
import unittest

TOP = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
sys.path.insert(0, os.path.join(TOP, "tools", "docgen"))
import docgen  # noqa: E402
import readers  # noqa: E402


class IndexLines(unittest.TestCase):
    def test_names_of_every_length_read_back(self):
        # (name, file, categories): short names, a name of 9 to 12 characters
        # whose file digit is read as its first category, several categories.
        for name, number, cats in [("SIN", 6, [6, 8]), ("CONSHADE", 3, [3]), ("SUBROUTINE", 1, [1]),
                                   ("ABCDEFGHI", 4, [4, 12]), ("ABCDEFGHIJKL", 9, [9, 13, 14])]:
            line = docgen.index_line(name, number, cats)
            self.assertEqual(readers.index_name(line), name)
            self.assertEqual(readers.index_file_number(line), number)
            self.assertEqual(sorted(set(readers.index_categories(line))), sorted(cats), line)

    def test_a_long_name_outside_its_file_category_is_refused(self):
        # Category 8 lives in help file 6: a 10-character name would show
        # the digit 6 as a category it does not have.
        e = docgen.HelpEntry("COMPLEXITY", "x.md", 1)
        e.categories = [8]
        _, problems = docgen.render_help([e])
        self.assertEqual(len(problems), 1, problems)
        e.categories = [6, 8]
        _, problems = docgen.render_help([e])
        self.assertEqual(problems, [])


class HelpEntries(unittest.TestCase):
    def test_the_heading_search_finds_the_first_prefix(self):
        recs = ["Name: SINH", "x", "Name: SIN", "y"]
        self.assertEqual(readers.find_entry(recs, "SIN"), 0)  # the fault sorted order avoids
        self.assertEqual(readers.find_entry(sorted(recs[::2]) + [], "SIN"), 0)

    def test_display_rows_follow_the_record_forms(self):
        recs = ["Name: F", "Text.", "The call is:  V = F (x)", "              x  a number.",
                "After.", "Note:  careful.", "Name: G"]
        rows, over = readers.display_rows(recs, 0, "F")
        self.assertFalse(over)
        self.assertEqual(rows, [" " * 28 + "F", " ", "Text.", "", "The call is:  V = F (x)",
                                "              x  a number.", "", "After.", "", "Note:  careful."])

    def test_more_than_300_rows_are_cut(self):
        rows, over = readers.display_rows(["Name: F"] + ["x"] * 400, 0, "F")
        self.assertTrue(over)
        self.assertEqual(len(rows), readers.ROWS)


class SectionNumbers(unittest.TestCase):
    def test_the_viewer_rule(self):
        for text, want in [("1", (1, 0, 0)), ("1.10", (1, 10, 0)), ("A.2", (10, 2, 0)), ("b.1.3", (11, 1, 3))]:
            self.assertEqual(readers.parse_section_number(text), want)
        for text in ("1.x", "1.2.3.4", "3000000000"):
            with self.assertRaises(readers.SectionError):
                readers.parse_section_number(text)

    def test_a_body_line_before_its_heading_is_found_first(self):
        recs = ["1  Chapter", "  text", "1.10 starts like a section", "1.1  First"]
        self.assertEqual(readers.section_start(recs, "1.1"), 2)  # what the check reports
        self.assertEqual(readers.section_start(recs, "1"), 0)

    def test_the_manual_check_reports_a_line_that_shows_another_heading(self):
        files = {os.path.join(docgen.MAN, "vslman0.txt"): "Head\n====\n1       C\n1.1     First\n",
                 os.path.join(docgen.MAN, "vslman1.txt"): "1  C\n\n  1.1 is\n1.1x First\n"}
        problems = docgen.read_back_manual(files, {})
        self.assertEqual(len(problems), 1, problems)
        files[os.path.join(docgen.MAN, "vslman1.txt")] = "1  C\n\n  body\n1.1  First\n"
        self.assertEqual(docgen.read_back_manual(files, {}), [])


if __name__ == "__main__":
    unittest.main()
