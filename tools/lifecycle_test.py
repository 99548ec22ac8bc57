#!/usr/bin/env python3
"""lifecycle.py's judgements: which targets make build leaves out, and why; and what make test
records, on a small ctest project of targets, one for each outcome, by its own run's report alone."""
import io
import json
import os
import shutil
import subprocess
import tempfile
import time
import unittest
from contextlib import redirect_stdout
from pathlib import Path
from unittest import mock

import building
import packing
import targets

# good: its program passed a dialogue test (and skipped another); i32: built, its file read and
# its sources' units passed, but its program not run; gone: not built, for want of its tools;
# moved: passed, but its file changed while it was tested.
PROJECT = """cmake_minimum_required(VERSION 3.25)
project(t NONE)
enable_testing()
# Each test of a target as the host build adds it, by its rule (cupsize_target_test), without the
# table's targets.
set(CUPSIZE_TARGET_TESTS OFF)
include(@ROOT@/cmake/targets.cmake)
foreach(target good i32 moved)
  add_test(NAME ${target}_built COMMAND true)
  set_tests_properties(${target}_built PROPERTIES FIXTURES_SETUP ${target} LABELS ${target})
  cupsize_target_test(${target} ${target}_imports COMMAND true)
endforeach()
cupsize_target_test(good good_runs DIALOGUE COMMAND true)
cupsize_target_test(moved moved_runs DIALOGUE COMMAND true)
cupsize_target_test(good good_console DIALOGUE COMMAND sh -c "echo 'skipped: no console here'; exit 77"
                    PROPERTIES SKIP_RETURN_CODE 77)
cupsize_target_test(i32 i32_units COMMAND true)
cupsize_target_test(i32 i32_runs DIALOGUE COMMAND sh -c "echo 'skipped: this machine runs no 32-bit x86 code'; exit 77"
                    PROPERTIES SKIP_RETURN_CODE 77)
cupsize_skip(gone_tests gone "lacks gone-g++")
""".replace("@ROOT@", str(targets.ROOT))


class Record(unittest.TestCase):
    def setUp(self):
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.work = Path(work.name)
        (self.work / "src").mkdir()
        (self.work / "src/CMakeLists.txt").write_text(PROJECT)
        self.build = self.work / "build"
        subprocess.run(["cmake", "-S", self.work / "src", "-B", self.build], check=True, capture_output=True)
        self.ctest = f"ctest --test-dir {self.build} --output-junit ctest.xml > /dev/null"
        self.files = {name: self.work / f"{name}.bin" for name in ("good", "i32", "gone", "moved")}
        for name in ("good", "i32", "moved"):
            self.files[name].write_text(name)

    def run_ctest(self, command):
        """building.tested with ctest as the shell command; what it printed, and the record."""
        with redirect_stdout(io.StringIO()) as out:
            status = building.tested(self.build, self.files, ["sh", "-c", command])
        return status, out.getvalue().splitlines(), json.loads((self.build / "record.json").read_text())

    def test_records_only_a_target_whose_file_passed_a_dialogue_test(self):
        before = {name: building.digest(self.files[name]) for name in ("good", "i32", "moved")}
        status, lines, entries = self.run_ctest(f"{self.ctest}; echo changed > {self.files['moved']}")
        rows = {line.split()[0]: line for line in lines[1:-1]}
        self.assertEqual(status, 0)
        self.assertRegex(rows["good"], r"  recorded [0-9a-f]{16}$")
        self.assertEqual(lines[-1], "1 of 4 targets tested; not tested: i32, gone; not recorded: moved; "
                         "skipped: good_console: no console here")
        self.assertEqual(entries, {
            "good": {"sha256": before["good"], "file": str(self.files["good"])},
            "i32": {"why": "not tested: this machine runs no 32-bit x86 code"},
            "gone": {"why": "not tested: lacks gone-g++"},
            "moved": {"why": f"not recorded: {self.files['moved']} changed while it was tested"}})

    def test_a_report_an_earlier_run_left_is_never_read(self):
        # A run that passed, then the program changed, then a run with no report of its own.
        self.assertEqual(self.run_ctest(self.ctest)[0], 0)
        earlier = self.work / "earlier.xml"
        shutil.copy2(self.build / "ctest.xml", earlier)
        hour_ago = time.time() - 3600
        os.utime(earlier, (hour_ago, hour_ago))
        self.files["good"].write_text("changed")
        none = ("not tested: ctest wrote no report in this run (killed, or stopped before it wrote "
                f"{self.build}/ctest.xml)")
        # Killed before it wrote a report; a run that writes none; one that puts the earlier report back.
        for case, command in [("killed", "kill -KILL $$"), ("no report", f"ctest --test-dir {self.build} > /dev/null"),
                              ("a report older than the run", f"cp -p {earlier} {self.build}/ctest.xml")]:
            with self.subTest(case):
                status, lines, entries = self.run_ctest(command)
                self.assertNotEqual(status, 0)
                self.assertEqual(lines[-1], "0 of 4 targets tested; not tested: good, i32, gone, moved")
                self.assertEqual(entries, {name: {"why": none} for name in self.files})

    def test_a_test_is_a_targets_by_its_labels_alone(self):
        # A fixture only says that the file is built: a test that needs good's and fails is no test
        # of good; a test labelled good and dialogue proves it without needing the fixture.
        cases = [("needs good's fixture, and fails", 'add_test(NAME beside COMMAND false)\n'
                  'set_tests_properties(beside PROPERTIES FIXTURES_REQUIRED good LABELS other)\n'),
                 ("a dialogue test without the fixture",
                  'set_tests_properties(good_runs PROPERTIES FIXTURES_REQUIRED "")\n')]
        for case, more in cases:
            with self.subTest(case):
                (self.work / "src/CMakeLists.txt").write_text(PROJECT + more)
                subprocess.run(["cmake", self.build], check=True, capture_output=True)
                entries = self.run_ctest(self.ctest)[2]
                self.assertEqual(entries["good"], {"sha256": building.digest(self.files["good"]),
                                                   "file": str(self.files["good"])})

    def test_a_test_without_an_outcome_in_the_report_leaves_its_target_untested(self):
        entries = self.run_ctest(f"{self.ctest} -E good_console")[2]
        self.assertEqual(entries["good"], {"why": "not tested: no outcome in this run's report for good_console"})


class Sign(unittest.TestCase):
    """make sign, with two keys made for the test in a GNUPGHOME of its own: the first gpg's default."""

    def setUp(self):
        if not shutil.which("gpg"):
            if targets.REQUIRE:
                self.fail("gpg not found (Debian package gnupg), and CUPSIZE_REQUIRE is set")
            self.skipTest("gpg not found (Debian package gnupg)")
        home = tempfile.TemporaryDirectory()  # short, for gpg-agent's socket
        self.addCleanup(home.cleanup)
        env = mock.patch.dict(os.environ, GNUPGHOME=home.name)
        env.start()
        self.addCleanup(env.stop)
        self.addCleanup(subprocess.run, ["gpgconf", "--kill", "gpg-agent"], capture_output=True)
        for user in ("one", "two"):
            subprocess.run(["gpg", "--batch", "--passphrase", "", "--quick-generate-key",
                            f"cupsize test {user} <{user}@example.invalid>", "ed25519", "sign", "never"],
                           check=True, capture_output=True)
        keys = subprocess.run(["gpg", "--list-secret-keys", "--with-colons"], capture_output=True, text=True).stdout
        lines = keys.splitlines()
        self.keys = [lines[i + 1].split(":")[9] for i, line in enumerate(lines) if line.startswith("sec:")]
        work = tempfile.TemporaryDirectory()
        self.addCleanup(work.cleanup)
        self.out = Path(work.name, "build")
        self.out.mkdir()
        self.names = ["cupsize_1_a.tar.gz", "cupsize_1_b.zip"]
        for name in self.names:
            (self.out / name).write_text(name)
        packing.write_sums(self.out, self.names)

    def sign(self, key=None):
        with mock.patch.dict(os.environ, CUPSIZE_SIGNING_KEY=key or ""), redirect_stdout(io.StringIO()):
            if not key:
                del os.environ["CUPSIZE_SIGNING_KEY"]
            packing.sign(self.out)

    def test_a_user_checks_sha256sums_by_its_signature_and_a_download_by_sha256sums(self):
        for key, signer in [(None, self.keys[0]), (self.keys[1], self.keys[1])]:
            with self.subTest(key=key):
                self.sign(key)
                self.assertTrue((self.out / "SHA256SUMS.asc").read_text().startswith("-----BEGIN PGP SIGNATURE-----\n"))
                # What a user downloads: one artifact, SHA256SUMS and its signature.
                with tempfile.TemporaryDirectory() as user:
                    for name in ("SHA256SUMS", "SHA256SUMS.asc", self.names[0]):
                        shutil.copy(self.out / name, user)
                    said = subprocess.run(["gpg", "--status-fd", "1", "--verify", "SHA256SUMS.asc", "SHA256SUMS"],
                                          cwd=user, capture_output=True, text=True)
                    self.assertEqual(said.returncode, 0, said.stderr)
                    self.assertIn(f"[GNUPG:] VALIDSIG {signer} ", said.stdout)
                    said = subprocess.run(["sha256sum", "--ignore-missing", "-c", "SHA256SUMS"], cwd=user,
                                          capture_output=True, text=True)
                    self.assertEqual((said.returncode, said.stdout), (0, f"{self.names[0]}: OK\n"))

    def test_nothing_is_signed_that_is_not_as_sha256sums_lists_it(self):
        (self.out / self.names[1]).write_text("changed")
        with self.assertRaises(targets.Failure) as failure:
            self.sign()
        self.assertIn(f"{self.names[1]} not as {self.out}/SHA256SUMS lists", str(failure.exception))
        self.assertFalse((self.out / "SHA256SUMS.asc").exists())

    def test_a_signing_that_fails_leaves_the_signature_there(self):
        self.sign()
        good = (self.out / "SHA256SUMS.asc").read_text()
        with self.assertRaises(subprocess.CalledProcessError):  # gpg: no secret key
            self.sign("nobody@example.invalid")
        self.assertEqual((self.out / "SHA256SUMS.asc").read_text(), good)
        self.assertEqual(sorted(p.name for p in self.out.iterdir()),
                         sorted(["SHA256SUMS", "SHA256SUMS.asc", *self.names]))

    def test_a_new_sha256sums_takes_the_old_signature_away(self):
        self.sign()
        packing.write_sums(self.out, self.names[:1])
        self.assertFalse((self.out / "SHA256SUMS.asc").exists())


class LeaveOut(unittest.TestCase):
    TABLE = {"host": {"build": ["host"], "packages": ["cupsize-no-such-package"]},
             "ready": {"build": ["program"], "packages": []},
             "far": {"build": ["program"], "packages": ["no-such-command=cupsize-no-such-package"]},
             "far-page": {"build": ["page", "far"], "packages": []},
             "page": {"build": ["page", "ready"], "packages": []}}

    def test_a_target_that_cannot_be_built_is_left_out_with_why(self):
        with tempfile.TemporaryDirectory() as work, mock.patch.object(targets, "TARGETS", self.TABLE), \
                mock.patch.object(targets, "BUILD", Path(work)), mock.patch.dict(os.environ, PATH=work):
            cases = [
                (list(self.TABLE), True, False, {"far": "lacks cupsize-no-such-package",
                                                 "far-page": "its program is not built: far lacks cupsize-no-such-package",
                                                 "page": "npm not found (Debian package npm)"}),
                (["ready"], False, False, {}),
                (["far"], False, False, "far lacks cupsize-no-such-package"),
                (["host", "page"], True, True, "page npm not found (Debian package npm) (CUPSIZE_REQUIRE is set)"),
            ]
            for names, everything, require, want in cases:
                with self.subTest(names=names, require=require), mock.patch.object(building, "REQUIRE", require):
                    if isinstance(want, dict):
                        self.assertEqual(building.leave_out(names, everything), want)
                    else:
                        with self.assertRaises(targets.Failure) as failure:
                            building.leave_out(names, everything)
                        self.assertEqual(str(failure.exception), want)


class Folders(unittest.TestCase):
    def test_the_host_build_finds_each_target_in_the_folder_make_build_hands_over(self):
        # The host build, configured as make build configures it, with every folder elsewhere.
        with tempfile.TemporaryDirectory() as work, mock.patch.object(targets, "BUILD", Path(work)):
            subprocess.run(["cmake", *building.configure("host", {})], cwd=targets.ROOT, check=True,
                           capture_output=True)
            tests = json.loads(targets.output("ctest", "--test-dir", Path(work, "host"), "--show-only=json-v1"))
        said = {test["name"]: json.dumps(test) for test in tests["tests"]}
        for name, target in targets.TARGETS.items():
            self.assertIn(f"{work}/{name}/{target['file']}", said[f"{name}_built"])
        for folder in ("i686/unit_tests", "windows/windows_overrun.exe", "web-deps"):
            self.assertTrue(any(f"{work}/{folder}" in test for test in said.values()), folder)
        self.assertEqual([name for name, test in said.items() if f"{targets.ROOT}/build/" in test], [])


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
                    mock.patch.object(targets, "BUILD", Path(work)):
                for name, value in builds.items():
                    (Path(work) / name).mkdir()
                    if value is not None:
                        (Path(work) / name / "CMakeCache.txt").write_text(
                            f"CMAKE_BUILD_TYPE:STRING=Release\nCUPSIZE_MAINTAINER:STRING={value}\n")
                self.assertEqual(packing.placeholder(builds), want)


class Tarball(unittest.TestCase):
    """A tarball's bytes are the tree's and the time's alone, whatever tar and gzip find in the
    environment."""

    def test_the_environment_changes_no_byte(self):
        with tempfile.TemporaryDirectory() as work:
            top = Path(work, "top")
            (top / "cupsize_0_linux").mkdir(parents=True)
            (top / "cupsize_0_linux" / "cupsize").write_text("program\n")
            packed = []
            for env in ({}, {"TAR_OPTIONS": "--format=posix", "GZIP": "--rsyncable"}):
                with mock.patch.dict(os.environ, env):
                    packing.tar(Path(work, "out.tar.gz"), top, 1_000_000_000)
                packed.append(Path(work, "out.tar.gz").read_bytes())
            self.assertEqual(packed[0], packed[1])


if __name__ == "__main__":
    unittest.main()
