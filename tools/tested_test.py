#!/usr/bin/env python3
"""tested.py record on a small ctest project of three targets, one for each
outcome: one whose program passed a dialogue test (and skipped another), one
built, its file read and its sources' units passed, but its program not run,
and one not built, for want of its tools."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(t NONE)
enable_testing()
foreach(target good i32)
  file(WRITE ${CMAKE_BINARY_DIR}/${target}.bin ${target})
  add_test(NAME ${target}_built COMMAND python3 @TESTED@ start ${target} ${CMAKE_BINARY_DIR}/${target}.bin
                                        ${CMAKE_BINARY_DIR}/tested)
  set_tests_properties(${target}_built PROPERTIES FIXTURES_SETUP ${target} LABELS ${target})
  add_test(NAME ${target}_imports COMMAND true)
  set_tests_properties(${target}_imports PROPERTIES FIXTURES_REQUIRED ${target} LABELS ${target})
endforeach()
add_test(NAME good_runs COMMAND true)
set_tests_properties(good_runs PROPERTIES FIXTURES_REQUIRED good LABELS "good;dialogue")
add_test(NAME good_console COMMAND sh -c "echo 'skipped: no console here'; exit 77")
set_tests_properties(good_console PROPERTIES FIXTURES_REQUIRED good LABELS "good;dialogue" SKIP_RETURN_CODE 77)
add_test(NAME i32_units COMMAND true)
set_tests_properties(i32_units PROPERTIES LABELS i32)
add_test(NAME i32_runs COMMAND sh -c "echo 'skipped: this machine runs no 32-bit x86 code'; exit 77")
set_tests_properties(i32_runs PROPERTIES FIXTURES_REQUIRED i32 LABELS "i32;dialogue" SKIP_RETURN_CODE 77)
add_test(NAME gone_tests COMMAND sh -c "echo 'skipped: lacks gone-g++'; exit 77")
set_tests_properties(gone_tests PROPERTIES LABELS gone SKIP_RETURN_CODE 77)
"""


class Record(unittest.TestCase):
    def test_records_only_a_target_whose_file_passed_a_test(self):
        with tempfile.TemporaryDirectory() as work:
            src, build = os.path.join(work, "src"), os.path.join(work, "build")
            os.makedirs(src)
            with open(os.path.join(src, "CMakeLists.txt"), "w") as f:
                f.write(PROJECT.replace("@TESTED@", os.path.join(TOOLS, "tested.py")))
            subprocess.run(["cmake", "-S", src, "-B", build], check=True, capture_output=True)
            subprocess.run(["ctest", "--test-dir", build, "--output-junit", "ctest.xml"],
                           check=True, capture_output=True)
            out = subprocess.run([sys.executable, os.path.join(TOOLS, "tested.py"), "record", build,
                                  "good", "i32", "gone"],
                                 check=True, capture_output=True, text=True).stdout
            rows = {line.split()[0]: line for line in out.splitlines()[1:-1]}
            self.assertRegex(rows["good"], r"  recorded [0-9a-f]{16}$")
            self.assertIn("not tested: this machine runs no 32-bit x86 code", rows["i32"])
            self.assertIn("not tested: lacks gone-g++", rows["gone"])
            self.assertEqual(out.splitlines()[-1], "1 of 3 targets tested; not tested: i32, gone; "
                             "skipped: good_console: no console here")
            tested = os.path.join(build, "tested")
            self.assertEqual(sorted(os.listdir(tested)),
                             ["gone.outcome", "good.outcome", "good.sha256", "good.start", "i32.outcome",
                              "i32.start"])
            with open(os.path.join(tested, "i32.outcome")) as f:
                self.assertEqual(f.read(), "not tested: this machine runs no 32-bit x86 code\n")

if __name__ == "__main__":
    unittest.main()
