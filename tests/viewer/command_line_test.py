#!/usr/bin/env python3
"""The viewer's command line as a user meets it: help on standard output with exit code 0, and
refusals on standard error with exit code 2 before any window opens.

Usage: command_line_test.py VIEWER
"""

import os
import subprocess
import sys
import unittest


class CommandLineTest(unittest.TestCase):
    viewer = None

    def run_viewer(self, *arguments, **environment):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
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
                for listed in ("--help", "PELORIN_IMAGE_HOST"):
                    self.assertIn(listed, result.stdout)
                self.assertEqual(result.stderr, "")

    def test_what_it_does_not_know_is_refused_with_a_usage_line(self):
        cases = [
            (["--bogus"], {}, "Unknown option 'bogus'."),
            (["europe"], {}, "Unexpected argument 'europe'."),
        ]
        for arguments, environment, problem in cases:
            with self.subTest(arguments=arguments, environment=environment):
                result = self.run_viewer(*arguments, **environment)
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertEqual(result.stdout, "")
                self.assertTrue(result.stderr.startswith(f"pelorin-viewer: {problem}\n"),
                                result.stderr)
                self.assertIn("\nUsage: pelorin-viewer ", result.stderr)


if __name__ == "__main__":
    CommandLineTest.viewer = sys.argv.pop(1)
    unittest.main()
