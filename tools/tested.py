#!/usr/bin/env python3
"""What passed its tests: the SHA-256 of each shipped file, noted when its
tests start and recorded when they have all passed.

    tested.py start PRESET FILE DIR   (a test: the file is there; note its hash)
    tested.py record BUILD TARGET...  (after ctest: record what passed)
    tested.py check BUILD PRESET FILE (make package: FILE is what passed)

A target is a row of targets.txt: a build, with its file (a program, or the
web page's folder) and the tests labelled with its name (see
cmake/targets.cmake). record reads ctest's JUnit report (BUILD/ctest.xml,
see CMakePresets.json) and the tests' labels. A target is tested when all
its tests ran and passed (a test may skip itself, where it says why), at
least one of them a test of its program's dialogue (labelled dialogue: not
a reading of the file, nor a unit test of its sources), and its file still
has the hash noted at the start: then record writes BUILD/tested/PRESET.sha256;
for any other target it removes that record. Either way it writes the
outcome to BUILD/tested/PRESET.outcome, for make package to say why it
leaves a target out. It prints a line per target: its tests, their time and
the outcome, or why it was not tested; then how many were tested.
"""
import hashlib
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

# The skips a test chooses for itself; any other reason a test did not run
# (a failed fixture, a missing file) leaves its target unproven.
OWN_SKIPS = ("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION_MATCHED")


def digest(path):
    """The SHA-256 of a file, or of a folder: of each file's relative path and
    content, in order."""
    h = hashlib.sha256()
    if os.path.isdir(path):
        for top, dirs, files in os.walk(path):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(top, name)
                h.update(os.path.relpath(full, path).encode() + b"\0")
                with open(full, "rb") as f:
                    h.update(hashlib.sha256(f.read()).digest())
    else:
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()


def start(preset, path, folder):
    if not os.path.exists(path):
        print(f"{path} is not built: make test builds it (or: make {preset})")
        return 1
    os.makedirs(folder, exist_ok=True)
    value = digest(path)
    with open(os.path.join(folder, f"{preset}.start"), "w") as f:
        f.write(f"{value}  {path}\n")
    print(f"{path}: {value}")
    return 0


def tests(build):
    """{name: (labels, fixtures required)} of every test of the build."""
    listing = subprocess.run(["ctest", "--test-dir", build, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    found = {}
    for test in json.loads(listing)["tests"]:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        found[test["name"]] = (props.get("LABELS", []), props.get("FIXTURES_REQUIRED", []))
    return found


def said(out):
    """Why a test skipped, as it said: its line "skipped: ...", GoogleTest's line
    after "...: Skipped", or else its first line."""
    lines = out.strip().splitlines()
    for i, line in enumerate(lines):
        if line.startswith("skipped: "):
            return line.removeprefix("skipped: ")
        if line.endswith(": Skipped") and i + 1 < len(lines):
            return lines[i + 1]
    return lines[0] if lines else ""


def results(build):
    """{name: (status, skip reason, seconds, why it skipped)} from ctest's JUnit report."""
    found = {}
    report = os.path.join(build, "ctest.xml")
    if os.path.exists(report):
        for case in ET.parse(report).getroot().iter("testcase"):
            skipped = case.find("skipped")
            reason = skipped.get("message", "") if skipped is not None else ""
            found[case.get("name")] = (case.get("status"), reason, float(case.get("time") or 0),
                                       said(case.findtext("system-out") or ""))
    return found


def judge(preset, names, ran, found):
    """The counts of a target's tests (passed, skipped, and of the passed its
    dialogue tests), their time, and its problems and own skips."""
    passed = skipped = dialogue = 0
    seconds = 0.0
    problems, skips = [], []
    for name in names:
        status, reason, took, why = ran.get(name, ("absent", "", 0.0, ""))
        labels, required = found[name]
        seconds += took
        if status == "run":
            passed += 1
            dialogue += "dialogue" in labels and preset in required
        elif status == "notrun" and reason.startswith(OWN_SKIPS):
            skipped += 1
            skips.append((name, why or reason))
        else:
            problems.append(f"{name}: {status} {reason}".strip())
    return passed, skipped, dialogue, seconds, problems, skips


def outcome(preset, folder, problems, why_untested):
    """The record of a target's file, written or removed, and the table's word on it."""
    out = os.path.join(folder, f"{preset}.sha256")
    if not problems and not why_untested:
        # The file's hash and path, as noted when its tests began.
        with open(os.path.join(folder, f"{preset}.start")) as f:
            begun, path = f.read().rstrip("\n").split("  ", 1)
        if os.path.exists(path) and digest(path) == begun:
            with open(out, "w") as f:
                f.write(f"{begun}  {path}\n")
            return f"recorded {begun[:16]}"
        problems = [f"{path} changed while it was tested"]
    if os.path.exists(out):
        os.remove(out)
    if problems:
        return "not recorded: " + "; ".join(problems[:3]) + (" ..." if len(problems) > 3 else "")
    return "not tested: " + why_untested


def note(folder, preset, word):
    with open(os.path.join(folder, f"{preset}.outcome"), "w") as f:
        f.write(word + "\n")


def record(build, presets):
    found = tests(build)
    ran = results(build)
    folder = os.path.join(build, "tested")
    os.makedirs(folder, exist_ok=True)
    print(f"{'target':14} {'tests':>5} {'passed':>6} {'skipped':>7} {'time':>8}  outcome")
    words, skipped_parts = {}, []
    for preset in presets:
        names = [n for n, (labels, _) in found.items() if preset in labels]
        passed, skipped, dialogue, seconds, problems, skips = judge(preset, names, ran, found)
        # Only its program's dialogue proves a file: not its fixture, a reading
        # of the file or a unit of its sources.
        why_untested = "" if dialogue else "; ".join(dict.fromkeys(why for _, why in skips)) or (
            "no dialogue test of its program ran" if names else "no tests in this build")
        words[preset] = outcome(preset, folder, problems, why_untested)
        note(folder, preset, words[preset])
        if words[preset].startswith("recorded"):
            skipped_parts += [f"{name}: {why}" for name, why in skips]
        print(f"{preset:14} {len(names):5} {passed:6} {skipped:7} {seconds:7.1f}s  {words[preset]}")
    line = f"{sum(w.startswith('recorded') for w in words.values())} of {len(presets)} targets tested"
    for word in ("not tested", "not recorded"):
        these = [p for p, w in words.items() if w.startswith(word)]
        if these:
            line += f"; {word}: " + ", ".join(these)
    if skipped_parts:
        line += "; skipped: " + "; ".join(skipped_parts)
    print(line)
    return 0


def check(build, preset, path):
    out = os.path.join(build, "tested", f"{preset}.sha256")
    value = digest(path)
    if not os.path.exists(out):
        print(f"REFUSED: {path} ({value}): no record that the {preset} tests passed; run make test")
        return 1
    want = open(out).read().split()[0]
    if value != want:
        print(f"REFUSED: {path} has SHA-256 {value},\n  but the file whose tests passed had {want}; "
              "run make test")
        return 1
    print(f"{path}: {value}, as tested")
    return 0


def main(argv):
    if len(argv) == 5 and argv[1] == "start":
        return start(argv[2], argv[3], argv[4])
    if len(argv) >= 4 and argv[1] == "record":
        return record(argv[2], argv[3:])
    if len(argv) == 5 and argv[1] == "check":
        return check(argv[2], argv[3], argv[4])
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
