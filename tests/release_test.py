#!/usr/bin/env python3
"""Checks what make package made in build/, each artifact of targets.json against the table:
it holds exactly the files the table says (holds, under the artifact's folder); the .deb passes
lintian and the .rpm names its license; each tarball's program is the static one for its machine
(the one this machine runs, in an empty root too); each Windows program is for its machine and
carries its version resource; SHA256SUMS and the .buildinfo list exactly what was packed, the
checksums verify, the .buildinfo names the tools, and make package's check refuses a file that is
not the one whose tests passed. An artifact whose target was not tested is named as one the
release lacks, with why.
    tests/release_test.py
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import lifecycle  # noqa: E402

BUILD = lifecycle.BUILD
failures = []


def fail(why):
    print(f"FAIL: {why}")
    failures.append(why)


def check_program(name, artifact, program, work):
    """The program for its machine, as file(1) names it; a Linux one static, and in an empty root
    where this machine runs it; a Windows one with its version resource."""
    target = lifecycle.TARGETS[name]
    kind = lifecycle.output("file", "-b", program)
    if target["machine"] not in kind or artifact.endswith(".tar.gz") and "static" not in kind:
        fail(f"{artifact}: {program.name} is {kind.strip()}")
    if artifact.endswith(".tar.gz") and not target["runner"]:
        if subprocess.run(["sh", ROOT / "tests/empty_root_test.sh", program, BUILD / "host/pieces"]).returncode:
            fail(f"the program of {artifact} in an empty root")
    if artifact.endswith(".zip"):
        if subprocess.run([sys.executable, ROOT / "tools/peversion.py", program, lifecycle.VERSION]).returncode:
            fail(f"the version resource of {artifact}")


def main():
    record = json.loads((BUILD / "host/record.json").read_text())
    sums = dict(reversed(line.split()) for line in (BUILD / "SHA256SUMS").read_text().splitlines())
    packed, changed = [], None
    for name, artifact, folder in lifecycle.artifacts():
        entry = record.get(name, {})
        if artifact not in sums:
            if "sha256" in entry:
                fail(f"SHA256SUMS lacks {artifact}, whose tests passed")
            else:
                print(f"the release lacks {artifact}: {name} is {entry.get('why', 'not tested')}")
            continue
        packed.append(artifact)
        files, read = lifecycle.members(BUILD / artifact)
        want = lifecycle.contents(name, folder)
        if files != want:
            fail(f"{artifact} does not hold exactly its files: it lacks {sorted(set(want) - set(files))}, "
                 f"and has besides {sorted(set(files) - set(want))}")
        if artifact.endswith(".deb"):
            said = lifecycle.output("lintian", "--fail-on", "error,warning", BUILD / artifact)
            said = "\n".join(line for line in said.splitlines() if not line.startswith("running with root"))
            if said:
                fail(f"lintian on {artifact}: {said}")
        elif artifact.endswith(".rpm"):
            if not re.search(r"^License *: MIT$", lifecycle.output("rpm", "-qpi", BUILD / artifact), re.M):
                fail(f"{artifact} has no license")
        elif lifecycle.TARGETS[name]["holds"] != "page":
            with tempfile.TemporaryDirectory() as work:
                program = Path(work, lifecycle.TARGETS[name]["file"])
                program.write_bytes(read(lifecycle.program(name, folder)))
                program.chmod(0o755)
                check_program(name, artifact, program, work)
            changed = changed or (name if artifact.endswith(".tar.gz") else None)

    # make package's check: a program with one byte more is not the tested one.
    if changed:
        with tempfile.TemporaryDirectory() as work:
            path = Path(work, "changed")
            path.write_bytes(lifecycle.file_of(changed).read_bytes() + b"x")
            try:
                fail(f"make package would take a changed program: {lifecycle.check(record[changed], path, changed)}")
            except lifecycle.Failure as refused:
                print(f"a changed program is refused: {refused}")

    if subprocess.run(["sha256sum", "--quiet", "-c", "SHA256SUMS"], cwd=BUILD).returncode:
        fail("SHA256SUMS")
    if sorted(sums) != sorted(packed):
        fail("SHA256SUMS lists other files than targets.json's")

    # The .buildinfo: the commit, the date and the tools, and the checksums again.
    buildinfo = BUILD / f"cupsize_{lifecycle.VERSION}.buildinfo"
    text = buildinfo.read_text()
    for field in ("Version", "Commit", "Source-Date-Epoch", "Build-Distribution", "Node.js", "npm-Lock-Sha256",
                  "Installed-Build-Depends", "Checksums-Sha256"):
        if not re.search(f"^{field}:", text, re.M):
            fail(f"{buildinfo.name} has no {field}")
    for tool in ("g++", "g++-mingw-w64-x86-64-posix", "clang", "lld", "llvm", "binaryen", "librsvg2-bin"):
        if not re.search(rf"^ {re.escape(tool)}(-[0-9]+)? \(= ", text, re.M):
            fail(f"{buildinfo.name} does not name {tool}'s version")
    listed = re.findall(r"^ ([0-9a-f]{64}) ([0-9]+) (\S+)$", text.split("\nChecksums-Sha256:\n", 1)[-1], re.M)
    if sorted((n, s) for s, _, n in listed) != sorted(sums.items()):
        fail(f"{buildinfo.name} lists other checksums than SHA256SUMS")

    if failures:
        print(f"{len(failures)} failed")
        return 1
    print("release: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
