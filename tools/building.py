"""Building the targets, testing them, and the record of what passed: build/host/record.json, the
hash of each file whose tests passed, which make package packs from."""
import hashlib
import json
import os
import subprocess
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

from targets import REQUIRE, ROOT, TARGETS, Failure, deps, file_of, folder_of, lacks, npm, output, page_of, run

# The skips a test chooses for itself; a test not run for any other reason leaves its target unproven.
OWN_SKIPS = ("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION_MATCHED")


def digest(path):
    """The SHA-256 of a file, or of a folder: of each file's relative path and content, in order."""
    path = Path(path)
    if not path.is_dir():
        return hashlib.sha256(path.read_bytes()).hexdigest()
    names = sorted(str(file.relative_to(path)) for file in path.rglob("*") if file.is_file())
    return tree_digest((name, (path / name).read_bytes()) for name in names)


def tree_digest(files):
    h = hashlib.sha256()
    for name, data in files:
        h.update(name.encode() + b"\0" + hashlib.sha256(data).digest())
    return h.hexdigest()


# Building.

def configure(name, left_out=None):
    """cmake's arguments that configure one target in its folder. The host build, which tests
    them all, is handed each target's folder and the npm packages' (and the targets left out, with
    why); a page, the file it is made from and the npm packages' folder."""
    preset, *rest = TARGETS[name]["build"]
    args = ["--preset", preset, "-B", folder_of(name)]
    if preset == "page":
        args += [f"-DCUPSIZE_PAGE_OF={file_of(rest[0])}", f"-DCUPSIZE_WEB_DEPS={folder_of('web-deps')}"]
    elif rest:
        args += ["--toolchain", ROOT / "cmake/cross.cmake", f"-DCUPSIZE_TRIPLET={rest[0]}"]
    if name == "host":
        args += ["-DCUPSIZE_FOLDERS=" + ";".join(f"{n}={folder_of(n)}" for n in TARGETS),
                 f"-DCUPSIZE_WEB_DEPS={folder_of('web-deps')}"]
    if name == "host" and left_out is not None:
        args.append("-DCUPSIZE_LEFT_OUT=" + ";".join(f"{n}={why}" for n, why in left_out.items()))
    return args


def leave_out(names, everything):
    """{target: why} for each of names that lacks a package, or is a page whose program or npm
    packages are missing; an error for a target named, or for any where CUPSIZE_REQUIRE is set."""
    left_out = {}
    for name in names:
        lacking = lacks(name) if name != "host" else []
        if lacking:
            left_out[name] = "lacks " + " ".join(lacking)
        elif page_of(name) in left_out:
            left_out[name] = f"its program is not built: {page_of(name)} {left_out[page_of(name)]}"
        elif page_of(name):
            why = npm(ROOT / "web", folder_of("web-deps"))
            if why:
                left_out[name] = why
    if left_out and (REQUIRE or not everything):
        raise Failure("; ".join(f"{name} {why}" for name, why in left_out.items()) +
                      (" (CUPSIZE_REQUIRE is set)" if REQUIRE else ""))
    return left_out


def build(names):
    """Every target (names empty: each that lacks nothing, the host's always) or those named, and
    the targets their pages are made from; the host's first, then in the table's order, which
    puts a page after its program."""
    everything = not names
    if everything:
        try:
            deps(list(TARGETS))
        except subprocess.CalledProcessError:
            print("the packages were not installed; going on with what this machine has")
        names = list(TARGETS)
    names = [page_of(name) for name in names if page_of(name)] + names
    names = sorted(dict.fromkeys(names), key=lambda n: (n != "host", list(TARGETS).index(n)))
    left_out = leave_out(names, everything)
    for name, why in left_out.items():
        print(f"{name}: not built: {why}")
    for name in names:
        if name not in left_out:
            print(f"== {name}", flush=True)
            run("cmake", *configure(name, left_out if everything else None), cwd=ROOT)
            run("cmake", "--build", folder_of(name))
    if everything:
        link = ROOT / "compile_commands.json"
        link.unlink(missing_ok=True)
        link.symlink_to(os.path.relpath(folder_of("host") / "compile_commands.json", ROOT))


# Testing, and the record of what passed.

def said(out):
    """Why a test skipped: its line "skipped: ...", GoogleTest's after "...: Skipped", or its first."""
    lines = out.strip().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("skipped: "):
            return line.removeprefix("skipped: ")
        if line.endswith(": Skipped") and i + 1 < len(lines):
            return lines[i + 1]
    return lines[0] if lines else ""


def report_of(build_dir, since):
    """This run's JUnit report of ctest's, build_dir/ctest.xml, as its test cases by name; None
    where ctest wrote none since the run began (since, in nanoseconds of the files' clock): a
    report that an earlier run left is never read."""
    report = Path(build_dir, "ctest.xml")
    if not report.exists() or report.stat().st_mtime_ns < since:
        return None
    return {case.get("name"): case for case in ET.parse(report).getroot().iter("testcase")}


def outcomes(build_dir, cases):
    """{test: (labels, status, skip reason, seconds, why it skipped)} of every test of the build:
    ctest's list of them, and the report's cases of their run (status absent: none)."""
    found = {}
    for test in json.loads(output("ctest", "--test-dir", build_dir, "--show-only=json-v1"))["tests"]:
        labels = next((p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"), [])
        case = cases.get(test["name"], ET.Element("testcase", status="absent"))
        skipped = case.find("skipped")
        found[test["name"]] = (labels, case.get("status"), "" if skipped is None else skipped.get("message", ""),
                               float(case.get("time") or 0), said(case.findtext("system-out") or ""))
    return found


def record(build_dir, files, before, since):
    """Judges each target by its tests in the report of the run that began at since, and writes
    build_dir/record.json: for a target tested, the hash of its file; for any other, why not. A
    target's tests are those labelled with its name; those labelled dialogue too run its program's
    dialogue (cmake/targets.cmake, cupsize_target_test). A target is tested when all its tests ran
    in this run and passed (a test may skip itself, saying why), a dialogue test at least, and its
    file is unchanged since its tests began. Prints a line per target, then how many were tested."""
    cases = report_of(build_dir, since)
    found = outcomes(build_dir, cases or {})
    print(f"{'target':14} {'tests':>5} {'passed':>6} {'skipped':>7} {'time':>8}  outcome")
    entries, skipped_parts = {}, []
    for name, path in files.items():
        mine = {test: outcome for test, outcome in found.items() if name in outcome[0]}
        passed = [test for test, (_, status, *_) in mine.items() if status == "run"]
        skips = {test: why or reason for test, (_, status, reason, _, why) in mine.items()
                 if status == "notrun" and reason.startswith(OWN_SKIPS)}
        absent = [test for test, (_, status, *_) in mine.items() if status == "absent"]
        problems = [f"{test}: {status} {reason}".strip() for test, (_, status, reason, _, _) in mine.items()
                    if test not in passed and test not in skips and test not in absent]
        # Only its program's dialogue proves a file: not a reading of it, nor its units.
        dialogue = any("dialogue" in mine[test][0] for test in passed)
        if cases is None:
            untested = f"ctest wrote no report in this run (killed, or stopped before it wrote {build_dir}/ctest.xml)"
        elif absent:
            untested = "no outcome in this run's report for " + ", ".join(absent[:3]) + (" ..." if absent[3:] else "")
        else:
            untested = "" if dialogue else "; ".join(dict.fromkeys(skips.values())) or (
                "no dialogue test of its program ran" if mine else "no tests in this build")
        if not problems and not untested:
            if Path(path).exists() and digest(path) == before.get(name):
                entries[name] = {"sha256": before[name], "file": str(path)}
                skipped_parts += [f"{test}: {why}" for test, why in skips.items()]
            else:
                problems = [f"{path} changed while it was tested"]
        if name not in entries:
            entries[name] = {"why": "not recorded: " + "; ".join(problems[:3]) + (" ..." if len(problems) > 3 else "")
                             if problems else "not tested: " + untested}
        word = f"recorded {entries[name]['sha256'][:16]}" if "sha256" in entries[name] else entries[name]["why"]
        seconds = sum(outcome[3] for outcome in mine.values())
        print(f"{name:14} {len(mine):5} {len(passed):6} {len(skips):7} {seconds:7.1f}s  {word}")
    Path(build_dir, "record.json").write_text(json.dumps(entries, indent=1) + "\n")
    line = f"{sum('sha256' in e for e in entries.values())} of {len(files)} targets tested"
    for word in ("not tested", "not recorded"):
        these = [n for n, e in entries.items() if e.get("why", "").startswith(word)]
        line += f"; {word}: " + ", ".join(these) if these else ""
    print(line + ("; skipped: " + "; ".join(skipped_parts) if skipped_parts else ""))


def test():
    return tested(folder_of("host"), {name: file_of(name) for name in TARGETS}, ["ctest", "--preset", "host"])


def tested(build_dir, files, command):
    """Runs ctest (command, which writes build_dir/ctest.xml), then records what passed by the
    report of this run alone: an earlier run's is removed first, and a report older than the run
    is not read. Returns ctest's status, or 1 where it wrote no report."""
    before = {name: digest(path) for name, path in files.items() if path.exists()}
    Path(build_dir, "ctest.xml").unlink(missing_ok=True)
    with tempfile.TemporaryFile(dir=build_dir) as stamp:  # the run's start by the clock that dates files
        since = os.fstat(stamp.fileno()).st_mtime_ns
    status = subprocess.run(command, cwd=ROOT).returncode
    record(build_dir, files, before, since)
    return status or (0 if report_of(build_dir, since) is not None else 1)


def check(entry, path, name):
    """path is the file whose tests passed, by the record's entry: a line that says so, or a Failure."""
    if not path.exists():
        raise Failure(f"REFUSED: {path} is not built (make test builds and tests it)")
    value = digest(path)
    if "sha256" not in entry:
        raise Failure(f"REFUSED: {path} ({value}): no record that the {name} tests passed; run make test")
    if value != entry["sha256"]:
        raise Failure(f"REFUSED: {path} has SHA-256 {value},\n  but the file whose tests passed had "
                      f"{entry['sha256']}; run make test")
    return f"{path}: {value}, as tested"
