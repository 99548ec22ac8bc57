#!/usr/bin/env python3
"""tested.py record on a small ctest project of three targets: one whose file
passed a test (and skipped one), one whose only passing test is not of its
file (its file's tests skipped), and one the build has no tools for."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.dirname(os.path.abspath(__file__))
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(t NONE)
enable_testing()
foreach(target good page)
  file(WRITE ${CMAKE_BINARY_DIR}/${target}.bin ${target})
  add_test(NAME ${target}_built COMMAND python3 @TESTED@ start ${target} ${CMAKE_BINARY_DIR}/${target}.bin
                                        ${CMAKE_BINARY_DIR}/tested)
  set_tests_properties(${target}_built PROPERTIES FIXTURES_SETUP ${target} LABELS ${target})
endforeach()
add_test(NAME good_runs COMMAND true)
set_tests_properties(good_runs PROPERTIES FIXTURES_REQUIRED good LABELS good)
add_test(NAME good_32 COMMAND sh -c "echo 'skipped: this machine runs no 32-bit x86 code'; exit 77")
set_tests_properties(good_32 PROPERTIES FIXTURES_REQUIRED good LABELS good SKIP_RETURN_CODE 77)
add_test(NAME page_units COMMAND true)
set_tests_properties(page_units PROPERTIES LABELS page)
add_test(NAME page_runs COMMAND sh -c "echo 'the page is not built: no registry'; exit 77")
set_tests_properties(page_runs PROPERTIES FIXTURES_REQUIRED page LABELS page SKIP_RETURN_CODE 77)
add_test(NAME gone_tests COMMAND sh -c "echo 'skipped: needs gone-g++ (g++-gone)'; exit 77")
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
                                  "good", "page", "gone"],
                                 check=True, capture_output=True, text=True).stdout
            rows = {line.split()[0]: line for line in out.splitlines()[1:-1]}
            self.assertRegex(rows["good"], r"  recorded [0-9a-f]{16}$")
            self.assertIn("not tested: the page is not built: no registry", rows["page"])
            self.assertIn("not tested: needs gone-g++ (g++-gone)", rows["gone"])
            self.assertEqual(out.splitlines()[-1], "1 of 3 targets tested; not tested: page, gone; "
                             "skipped: good_32: this machine runs no 32-bit x86 code")
            self.assertEqual(sorted(os.listdir(os.path.join(build, "tested"))),
                             ["good.sha256", "good.start", "page.start"])


if __name__ == "__main__":
    unittest.main()
