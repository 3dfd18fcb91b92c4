#!/usr/bin/env python3
"""The viewer's command line as a user meets it: help and version on standard output with exit
code 0, and refusals on standard error with exit code 2, all without a display and before any
window opens; Qt's own options reach Qt.

Usage: command_line_test.py VIEWER VERSION
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path


class CommandLineTest(unittest.TestCase):
    viewer = None
    version = None

    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = Path(folder.name)

    def run_viewer(self, *arguments, **environment):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "PELORIN_SOURCES",
                            "PELORIN_REFRESH_MINUTES", "PELORIN_TEST_REFRESH_SECONDS",
                            "PELORIN_HISTORY", "PELORIN_HISTORY_SIZE")}
        # The user's own list of pictures stays out of it.
        env["XDG_CONFIG_HOME"] = str(self.folder / "config")
        env.update(environment)
        # Without a display a viewer that went on to open its window would fail otherwise.
        return subprocess.run([self.viewer, *arguments], env=env, capture_output=True, text=True,
                              timeout=30)

    def test_help_lists_the_options_and_the_environment(self):
        for option in ("--help", "-h"):
            with self.subTest(option):
                result = self.run_viewer(option)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertTrue(result.stdout.startswith("Usage: pelorin-viewer"), result.stdout)
                for listed in ("--help", "--sources", "--refresh", "--history", "--history-size",
                               "PELORIN_IMAGE_HOST", "PELORIN_SOURCES", "PELORIN_REFRESH_MINUTES",
                               "PELORIN_HISTORY", "PELORIN_HISTORY_SIZE",
                               "Double-click the picture", "Ctrl+Return",
                               str(self.folder / "config/pelorin-viewer/sources.json")):
                    self.assertIn(listed, result.stdout)
                self.assertEqual(result.stderr, "")

    def test_version_names_the_program_and_its_version(self):
        for arguments in (["--version"], ["-v"], ["-platform", "offscreen", "--version"]):
            with self.subTest(arguments=arguments):
                result = self.run_viewer(*arguments)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, f"pelorin-viewer {self.version}\n")
                self.assertEqual(result.stderr, "")

    def test_qts_own_options_reach_qt(self):
        # A platform that does not exist stops Qt, which names it: the option reached Qt and was
        # not refused as unknown before.
        result = self.run_viewer("-platform", "nosuchplatform", "-reverse")
        self.assertNotEqual(result.returncode, 0)
        self.assertNotEqual(result.returncode, 2, result.stderr)
        self.assertIn('"nosuchplatform"', result.stderr)
        self.assertNotIn("Unknown option", result.stderr)

    def refused(self, cases):
        """Runs each (arguments, environment, problem) case, checks that the viewer stops with
        exit code 2 and the problem first on standard error, and gives each result, in its
        subtest, for further checks."""
        for arguments, environment, problem in cases:
            with self.subTest(arguments=arguments, environment=environment):
                result = self.run_viewer(*arguments, **environment)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertTrue(result.stderr.startswith(f"pelorin-viewer: {problem}"),
                                result.stderr)
                yield result

    def test_what_it_does_not_know_is_refused_with_a_usage_line(self):
        cases = [
            (["--bogus"], {}, "Unknown option 'bogus'."),
            (["-platform"], {}, "Missing value after '-platform'."),
            (["europe"], {}, "Unexpected argument 'europe'."),
            (["--sources"], {}, "Missing value after '--sources'."),
            ([], {"PELORIN_SOURCES": ""}, "PELORIN_SOURCES names no file."),
            (["--refresh", "0"], {}, '--refresh "0" is not a whole number of minutes'),
            ([], {"PELORIN_REFRESH_MINUTES": "1441"},
             'PELORIN_REFRESH_MINUTES "1441" is not a whole number of minutes'),
            (["--history", "241"], {}, '--history "241" is not a whole number of pictures'),
            ([], {"PELORIN_HISTORY_SIZE": "32"},
             'PELORIN_HISTORY_SIZE "32" is not a whole number of megabytes from 64 to 65536.'),
        ]
        for result in self.refused(cases):
            self.assertIn("\nUsage: pelorin-viewer ", result.stderr)

    def write(self, relative, content):
        path = self.folder / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(content)
        return str(path)

    def test_a_sources_file_that_cannot_be_used_is_refused_naming_it(self):
        good = self.write("good.json", json.dumps([{"name": "Europe", "location": "/e.jpg"}]))
        bad = self.write("bad.json", "[]")
        default = self.write("config/pelorin-viewer/sources.json", "[{}]")
        missing = str(self.folder / "missing.json")
        cases = [
            # The file named wins over the default one, the option over the variable.
            (["--sources", missing], {"PELORIN_SOURCES": good},
             f'The sources file "{missing}" does not exist.'),
            ([], {"PELORIN_SOURCES": bad}, f'The sources file "{bad}" holds no entries.'),
            ([], {}, f'The sources file "{default}", entry 1: it has no "name" text.'),
            (["--sources", self.write("frames.json", json.dumps([{
                "name": "Disk", "location": "/l.jpg",
                "frames": {"location": "/f/%S.jpg", "every": 10, "count": 2}}]))], {},
             'The sources file "' + str(self.folder / "frames.json") +
             '", entry 1 ("Disk"): its frames location "/f/%S.jpg": it has the field "%S"'),
            # The image host is checked first, whatever the file holds.
            (["--sources", good], {"PELORIN_IMAGE_HOST": "http://host"},
             'PELORIN_IMAGE_HOST "http://host" is not a host or host:port'),
        ]
        for result in self.refused(cases):
            self.assertNotIn("Usage:", result.stderr)


if __name__ == "__main__":
    CommandLineTest.viewer = sys.argv.pop(1)
    CommandLineTest.version = sys.argv.pop(1)
    unittest.main()
