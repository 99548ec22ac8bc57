#!/usr/bin/env python3
"""tools/ucd.py --check against a database of another Unicode version than
the committed tables': a skip that names both versions and the command that
remakes the tables, or a failure where CI requires the check."""
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

UCD = pathlib.Path(__file__).resolve().parent / "ucd.py"


class OtherVersion(unittest.TestCase):
    def test_is_not_compared(self):
        with tempfile.TemporaryDirectory() as ucd:
            (pathlib.Path(ucd) / "UnicodeData.txt").write_text("0030;DIGIT ZERO;Nd;0;EN;;0;0;0;N;;;;;\n")
            (pathlib.Path(ucd) / "DerivedAge.txt").write_text("# DerivedAge-99.0.0.txt\n")
            env = {k: v for k, v in os.environ.items() if k != "CUPSIZE_REQUIRE"}
            for require, status in ((False, 77), (True, 1)):
                run = subprocess.run([sys.executable, UCD, "--check", "--ucd", ucd], capture_output=True,
                                     text=True, env={**env, "CUPSIZE_REQUIRE": "1"} if require else env)
                self.assertEqual(run.returncode, status, run.stdout + run.stderr)
                self.assertRegex(run.stdout, r"made from Unicode \d+\.\d+\.\d+, and ")
                self.assertIn("holds Unicode 99.0.0: not compared", run.stdout)
                self.assertIn(f"tools/ucd.py --ucd {ucd}", run.stdout)


if __name__ == "__main__":
    unittest.main()
