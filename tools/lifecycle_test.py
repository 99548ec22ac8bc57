#!/usr/bin/env python3
"""lifecycle.py's judgements: which targets make build leaves out, and why; and what make test
records, on a small ctest project of targets, one for each outcome."""
import io
import json
import os
import subprocess
import tempfile
import unittest
from contextlib import redirect_stdout
from pathlib import Path
from unittest import mock

import lifecycle

# good: its program passed a dialogue test (and skipped another); i32: built, its file read and
# its sources' units passed, but its program not run; gone: not built, for want of its tools;
# moved: passed, but its file changed while it was tested.
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(t NONE)
enable_testing()
foreach(target good i32 moved)
  add_test(NAME ${target}_built COMMAND true)
  set_tests_properties(${target}_built PROPERTIES FIXTURES_SETUP ${target} LABELS ${target})
  add_test(NAME ${target}_imports COMMAND true)
  set_tests_properties(${target}_imports PROPERTIES FIXTURES_REQUIRED ${target} LABELS ${target})
endforeach()
# A test of a target carries its name as a label, or needs its fixture alone (as GoogleTest's
# entries do, which take one label).
add_test(NAME good_runs COMMAND true)
set_tests_properties(good_runs PROPERTIES FIXTURES_REQUIRED good LABELS dialogue)
add_test(NAME moved_runs COMMAND true)
set_tests_properties(moved_runs PROPERTIES FIXTURES_REQUIRED moved LABELS "moved;dialogue")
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
    def test_records_only_a_target_whose_file_passed_a_dialogue_test(self):
        with tempfile.TemporaryDirectory() as work:
            work = Path(work)
            (work / "src").mkdir()
            (work / "src/CMakeLists.txt").write_text(PROJECT)
            build = work / "build"
            subprocess.run(["cmake", "-S", work / "src", "-B", build], check=True, capture_output=True)
            subprocess.run(["ctest", "--test-dir", build, "--output-junit", "ctest.xml"], check=True,
                           capture_output=True)
            files = {name: work / f"{name}.bin" for name in ("good", "i32", "gone", "moved")}
            for name in ("good", "i32", "moved"):
                files[name].write_text(name)
            before = {name: lifecycle.digest(files[name]) for name in ("good", "i32", "moved")}
            files["moved"].write_text("changed")
            with redirect_stdout(io.StringIO()) as out:
                lifecycle.record(build, files, before)
            lines = out.getvalue().splitlines()
            rows = {line.split()[0]: line for line in lines[1:-1]}
            self.assertRegex(rows["good"], r"  recorded [0-9a-f]{16}$")
            self.assertEqual(lines[-1], "1 of 4 targets tested; not tested: i32, gone; not recorded: moved; "
                             "skipped: good_console: no console here")
            self.assertEqual(json.loads((build / "record.json").read_text()), {
                "good": {"sha256": before["good"], "file": str(files["good"])},
                "i32": {"why": "not tested: this machine runs no 32-bit x86 code"},
                "gone": {"why": "not tested: lacks gone-g++"},
                "moved": {"why": f"not recorded: {files['moved']} changed while it was tested"}})


class LeaveOut(unittest.TestCase):
    TABLE = {"host": {"build": ["host"], "packages": ["cupsize-no-such-package"]},
             "ready": {"build": ["program"], "packages": []},
             "far": {"build": ["program"], "packages": ["no-such-command=cupsize-no-such-package"]},
             "far-page": {"build": ["page", "far"], "packages": []},
             "page": {"build": ["page", "ready"], "packages": []}}

    def test_a_target_that_cannot_be_built_is_left_out_with_why(self):
        with tempfile.TemporaryDirectory() as work, mock.patch.object(lifecycle, "TARGETS", self.TABLE), \
                mock.patch.object(lifecycle, "BUILD", Path(work)), mock.patch.dict(os.environ, PATH=work):
            cases = [
                (list(self.TABLE), True, False, {"far": "lacks cupsize-no-such-package",
                                                 "far-page": "its program is not built: far lacks cupsize-no-such-package",
                                                 "page": "npm not found (Debian package npm)"}),
                (["ready"], False, False, {}),
                (["far"], False, False, "far lacks cupsize-no-such-package"),
                (["host", "page"], True, True, "page npm not found (Debian package npm) (CUPSIZE_REQUIRE is set)"),
            ]
            for names, everything, require, want in cases:
                with self.subTest(names=names, require=require), mock.patch.object(lifecycle, "REQUIRE", require):
                    if isinstance(want, dict):
                        self.assertEqual(lifecycle.leave_out(names, everything), want)
                    else:
                        with self.assertRaises(lifecycle.Failure) as failure:
                            lifecycle.leave_out(names, everything)
                        self.assertEqual(str(failure.exception), want)


class Maintainer(unittest.TestCase):
    def test_make_package_names_the_setting_where_the_address_is_a_placeholder(self):
        cases = [({"host": "cupsize developers <cupsize@example.org>", "web": None},
                  "note: the packages' maintainer is a placeholder, cupsize developers <cupsize@example.org>: "
                  "set CUPSIZE_MAINTAINER (cmake/package.cmake) for a release\n"),
                 ({"host": "A Packager <packager@example.com>", "portable": "A Packager <packager@example.com>"},
                  "note: the packages' maintainer is a placeholder, A Packager <packager@example.com>: "
                  "set CUPSIZE_MAINTAINER (cmake/package.cmake) for a release\n"),
                 ({"host": "Mei Lin <mei@cupsize.cn>", "web": None}, ""),
                 ({"host": "Ann <ann@example.org.cn>"}, "")]
        for builds, want in cases:
            with self.subTest(builds=builds), tempfile.TemporaryDirectory() as work, \
                    mock.patch.object(lifecycle, "BUILD", Path(work)):
                for name, value in builds.items():
                    (Path(work) / name).mkdir()
                    if value is not None:
                        (Path(work) / name / "CMakeCache.txt").write_text(
                            f"CMAKE_BUILD_TYPE:STRING=Release\nCUPSIZE_MAINTAINER:STRING={value}\n")
                self.assertEqual(lifecycle.placeholder(builds), want)


if __name__ == "__main__":
    unittest.main()
