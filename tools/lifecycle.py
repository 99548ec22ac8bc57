#!/usr/bin/env python3
"""The life of the targets of targets.json, from their Debian packages to the release.

    lifecycle.py deps [--install] NAME...|--all  what targets and checks lack (as root, installed)
    lifecycle.py build [NAME...]             every target, or those named, into build/NAME/
    lifecycle.py test                        ctest in build/host, then the record of what passed
    lifecycle.py package [--like RECORD OUT] every artifact of a recorded target, into build/
    lifecycle.py sign                        build/SHA256SUMS.asc, with gpg (CUPSIZE_SIGNING_KEY: its key)
    lifecycle.py libcxx|gcc11|asan|fuzz|tidy|bench|bench-web|mutate-web|table   the checks

CUPSIZE_REQUIRE (set in CI) makes whatever a target lacks an error; CUPSIZE_INSTALL=no installs
nothing. doc/HACKING.md ("Make a release") tells the steps.
"""
# The steps are in targets.py (the table, and what the targets need), building.py (building,
# testing and the record) and packing.py (the artifacts, the .buildinfo, signing); the checks
# beside the targets are here.
import os
import re
import subprocess
import sys
from pathlib import Path

from building import build, test
from packing import package, sign
from targets import ROOT, TABLE, TARGETS, Failure, agrees, deps, file_of, folder_of, npm, output, run


def installed(source, folder):
    """The npm packages source's lock file pins, in folder (npm), or a Failure that says why not."""
    why = npm(source, folder)
    if why:
        raise Failure(why)
    return folder


def suite(name):
    """A preset of its own (CMakePresets.json), built and tested: libcxx, gcc11, asan, or fuzz."""
    deps([name])
    run("cmake", "--preset", name, cwd=ROOT)
    run("cmake", "--build", folder_of(name))
    if name == "fuzz":
        return subprocess.run(["bash", ROOT / "fuzz/run.sh", os.environ.get("FUZZ_SECONDS", "60")]).returncode
    return subprocess.run(["ctest", "--preset", name], cwd=ROOT).returncode


def tidy():
    """clang-tidy over every source the Linux build compiles, and over the Windows terminal as
    mingw-w64 compiles it, with mingw's own C++ headers; then ESLint."""
    deps(["tidy"])
    listed = output("git", "-C", ROOT, "ls-files", "src/*.cpp", "tests/*.cpp", "fuzz/*.cpp").split()
    flags = ["--quiet", "--extra-arg=-Wno-unknown-warning-option"]
    linux = [f for f in listed if "windows" not in f]
    jobs = [subprocess.Popen(["clang-tidy", "-p", folder_of("host"), *flags, f"--extra-arg=-I{ROOT}/tests",
                              *linux[i::2]], cwd=ROOT) for i in range(2)]
    said = subprocess.run(["x86_64-w64-mingw32-g++-posix", "-x", "c++", "-E", "-v", "-"], input="",
                          capture_output=True, text=True).stderr
    headers = [f"--extra-arg=-isystem{line[1:]}" for line in said.splitlines() if re.fullmatch(r" /.*/c\+\+\S*", line)]
    windows = [f for f in listed if f.startswith("src/") and "windows" in f]
    status = subprocess.run(["clang-tidy", "-p", folder_of("windows"), *flags,
                             "--extra-arg=--target=x86_64-w64-mingw32", *headers, *windows], cwd=ROOT).returncode
    status |= any(job.wait() for job in jobs)
    eslint = installed(ROOT / "web", folder_of("web-deps")) / "node_modules/.bin/eslint"
    return status | subprocess.run([eslint, "--max-warnings", "0", "web", "tests", "tools", "bench/web",
                                    "eslint.config.mjs"], cwd=ROOT,
                                   env={**os.environ, "CUPSIZE_WEB_DEPS": str(folder_of("web-deps"))}).returncode


def bench():
    """The portable program held to the floor in C, interleaved; then the reader and writer against
    raw from_chars and to_chars. BENCH_RUNS, BENCH_MIN_TIME (seconds) and BENCH_BOUNDS=no (a
    missed bound reported, not failed)."""
    deps(["bench"])
    host = folder_of("host")
    run("cmake", "--build", host, "--target", "floor", "number_bench")
    env = os.environ.get
    bounds = [] if env("BENCH_BOUNDS", "yes") != "no" else ["--no-bounds"]
    status = subprocess.run([ROOT / "bench/process.py", host / "floor", f"portable={file_of('portable')}",
                             f"dynamic={file_of('host')}", "--runs", env("BENCH_RUNS", "200"), *bounds]).returncode
    return status | subprocess.run([host / "number_bench",
                                    f"--benchmark_min_time={env('BENCH_MIN_TIME', '0.5')}"]).returncode


def bench_web():
    """The page: each file's bytes, the time to the first prompt, and the Lighthouse scores."""
    env = {**os.environ, "CUPSIZE_WEB_DEPS": str(folder_of("web-deps")),
           "CUPSIZE_BENCH_DEPS": str(installed(ROOT / "bench/web", folder_of("bench-web-deps")))}
    return subprocess.run(["node", ROOT / "bench/web/bench.mjs", "--loads", os.environ.get("BENCH_WEB_LOADS", "9"),
                           file_of("web")], env=env).returncode


def mutate_web():
    """StrykerJS over the page's modules (stryker.config.json), by the units, whose page runs build/web's."""
    web = installed(ROOT / "web", folder_of("web-deps"))
    env = {**os.environ, "CUPSIZE_WEB_DEPS": str(web), "CUPSIZE_WASM": str(folder_of("web") / "cupsize.wasm")}
    return subprocess.run([web / "node_modules/.bin/stryker", "run", "--concurrency", str(os.cpu_count())],
                          cwd=ROOT, env=env).returncode


def main(argv):
    command, args = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    checks = {"tidy": tidy, "bench": bench, "bench-web": bench_web, "mutate-web": mutate_web, "table": agrees}
    try:
        if command == "deps" and args:
            install = args[:1] == ["--install"]
            names = args[install:]
            deps(list(TARGETS) + list(TABLE["checks"]) if names == ["--all"] else names, install)
        elif command == "build" and all(name in TARGETS for name in args):
            build(args)
        elif command == "test" and not args:
            return test()
        elif command == "package" and (not args or args[0] == "--like" and len(args) == 3):
            deps(["package"])
            package(*([Path(args[2]).resolve(), Path(args[1])] if args else []))
        elif command == "sign" and not args:
            deps(["sign"])
            sign()
        elif command in ("libcxx", "gcc11", "asan", "fuzz") and not args:
            return suite(command)
        elif command in checks and not args:
            return checks[command]()
        else:
            print(__doc__.strip(), file=sys.stderr)
            return 2
    except (Failure, subprocess.CalledProcessError) as failure:
        print(failure if isinstance(failure, Failure) else f"{failure.cmd[0]} failed ({failure.returncode})",
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
