#!/usr/bin/env python3
"""CI: what a fresh machine lacks, installed, then the stages by name. Every stage runs, even after
one fails, unless it needs one that failed; a line per stage tells its result and time at the end,
and any failure fails the run."""
import os
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
os.chdir(ROOT)
# Whatever a target lacks is an error; only a program that cannot run here (32-bit Windows code
# where the kernel runs no 32-bit x86 code) is left out, and make package names it. Warnings are
# errors.
os.environ.update(CUPSIZE_REQUIRE="1", CUPSIZE_WARNINGS_AS_ERRORS="ON")
sys.path.insert(0, "tools")
DEB = "build/" + next(a for _, a, _ in __import__("targets").artifacts() if a.endswith(".deb"))
STAGES = [
    # Every test of every target, and the hash of each file whose tests passed.
    ("test", None, "make test"),
    # The suite with clang and libc++, with GCC 11 and libstdc++ 11, under the sanitizers; each
    # fuzz target for a minute; clang-tidy and ESLint with no findings.
    ("libcxx", None, "make libcxx"),
    ("gcc11", None, "make gcc11"),
    ("asan", None, "make asan"),
    ("fuzz", None, "make fuzz FUZZ_SECONDS=60"),
    ("tidy", None, "make tidy"),
    # Every release artifact, packed from the files whose tests passed, and checked.
    ("package", "test", "make package"),
    ("release", "package", "python3 tests/release_test.py"),
    # Every target built again from a copy of the source elsewhere, under reprotest, and packed:
    # every artifact, SHA256SUMS and the .buildinfo as make package made them.
    ("rebuild", "package", "python3 tests/reproducible_test.py"),
    # The .deb installs, runs, shows both man pages, and is removed again.
    ("deb", "package", f"dpkg -i {DEB} && CUPSIZE_RUN=/usr/bin/cupsize build/host/dialogue_tests "
                       "--gtest_filter='Pipe/*'; s=$?; man -w cupsize && man -L zh_CN -w cupsize | grep -q zh_CN "
                       "|| s=1; dpkg -r cupsize || s=1; exit $s"),
    # The benchmarks, built and run once, briefly, so they cannot rot; no bounds here.
    ("bench", None, "make bench BENCH_RUNS=3 BENCH_MIN_TIME=0.01 BENCH_BOUNDS=no"),
]

if subprocess.run([sys.executable, "tools/lifecycle.py", "deps", "--install", "--all"]).returncode:
    sys.exit(1)
results, start = {}, time.monotonic()
for name, needs, command in STAGES:
    began, status = time.monotonic(), None
    if not needs or results[needs][0] == "passed":
        print(f"\n=== stage {name}: {command}", flush=True)
        status = subprocess.run(["bash", "-c", command], stdin=subprocess.DEVNULL).returncode
    result = f"not run: needs {needs}" if status is None else "passed" if status == 0 else f"FAILED ({status})"
    results[name] = (result, round(time.monotonic() - began))
print("\n=== stages")
for name, (result, seconds) in results.items():
    print(f"{name:8} {seconds:6}s  {result}")
failed = sum(result != "passed" for result, _ in results.values())
print(f"{'all':8} {round(time.monotonic() - start):6}s  {f'{failed} FAILED' if failed else 'passed'}")
sys.exit(1 if failed else 0)
