#!/usr/bin/env python3
"""The life of the targets of targets.json, from their Debian packages to the release.

    lifecycle.py deps [--install] NAME...|--all  what targets and checks lack (as root, installed)
    lifecycle.py build [NAME...]             every target, or those named, into build/NAME/
    lifecycle.py test                        ctest in build/host, then the record of what passed
    lifecycle.py package [--like RECORD OUT] every artifact of a recorded target, into build/
    lifecycle.py sign                        build/SHA256SUMS.asc, with gpg (CUPSIZE_SIGNING_KEY: its key)
    lifecycle.py libcxx|gcc11|asan|fuzz|tidy|bench|bench-web|mutate-web|names|table   the checks, the names

CUPSIZE_REQUIRE (set in CI) makes whatever a target lacks an error; CUPSIZE_INSTALL=no installs
nothing. doc/HACKING.md ("Making a release") tells the steps.
"""
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tarfile
import tempfile
import time
import xml.etree.ElementTree as ET
import zipfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build"
TABLE = json.loads((ROOT / "targets.json").read_text(encoding="utf-8"))
TARGETS = TABLE["targets"]
VERSION = re.search(r"^project\(\w+ VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text(), re.M)[1]
REQUIRE = bool(os.environ.get("CUPSIZE_REQUIRE"))  # the one switch, in CI
INSTALL = os.environ.get("CUPSIZE_INSTALL", "yes") != "no"
# The skips a test chooses for itself; a test not run for any other reason leaves its target unproven.
OWN_SKIPS = ("SKIP_RETURN_CODE", "SKIP_REGULAR_EXPRESSION_MATCHED")


class Failure(Exception):
    """A step that cannot go on, with the line that says why."""


def run(*command, **options):
    return subprocess.run([str(word) for word in command], check=True, **options)


def quietly(*command, **options):
    """Runs a command, and shows what it said only where it fails."""
    done = subprocess.run([str(word) for word in command], capture_output=True, text=True, **options)
    if done.returncode:
        raise Failure(done.stdout + done.stderr + f"{command[0]} failed")


def output(*command):
    """What a command prints, whether or not it fails."""
    return subprocess.run([str(word) for word in command], capture_output=True, text=True).stdout


def versioned(text):
    """An artifact's name or folder, with the version where V stands."""
    return re.sub(r"(?<=[_-])V(?=[_./-])", VERSION, text)


def artifacts():
    """(target, artifact, folder inside it) for every artifact of the table."""
    for name, target in TARGETS.items():
        for ship in target["ships"]:
            yield name, versioned(ship["artifact"]), versioned(ship["folder"])


def contents(name, folder, artifact=None):
    """The files an artifact of the target holds, each under the folder: by its own holds, or its
    target's."""
    ship = next((s for s in TARGETS[name]["ships"] if versioned(s["artifact"]) == artifact), {})
    return sorted(folder + path for path in TABLE["holds"][ship.get("holds", TARGETS[name]["holds"])])


def program(name, folder):
    """Where an artifact of the target holds its tested file: the program, or the page's folder."""
    layout = TABLE["holds"][TARGETS[name]["holds"]]
    inside = [path for path, source in layout.items() if source == "program"] if isinstance(layout, dict) else [""]
    return folder + inside[0]


def file_of(name):
    return BUILD / name / TARGETS[name]["file"]


def setting(build_dir, name):
    """A CMake setting (a cache variable) as the build in build_dir has it; empty where it has none."""
    cache = Path(build_dir, "CMakeCache.txt")
    found = re.search(rf"^{name}:\w+=(.*)$", cache.read_text(), re.M) if cache.exists() else None
    return found[1] if found else ""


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


# What the targets need from Debian.

def packages(name):
    if name not in TARGETS and name not in TABLE["checks"]:
        raise Failure(f"no such target or check: {name}")
    return TARGETS[name]["packages"] if name in TARGETS else TABLE["checks"][name]


def lacks(name):
    """The packages a target or check lacks; NAME=PACKAGE is needed only where the command NAME is
    missing. Where this is not Debian, every target but host lacks all its packages."""
    missing = []
    for item in packages(name):
        command, _, package = item.rpartition("=")
        if command:
            missing += [] if shutil.which(command) else [package]
        elif not shutil.which("dpkg-query"):
            missing += [] if name == "host" else [item]
        else:
            status = output("dpkg-query", "-W", "-f=${db:Status-Status}", item)
            missing += [] if status == "installed" else [item]
    return missing


def deps(names, install=INSTALL):
    """Says what the targets and checks lack; as root on Debian, with install, installs it first."""
    if not shutil.which("dpkg-query"):
        print("Not Debian: make test builds the host program and the targets that need no package. The Debian "
              "packages each needs:\n" + "\n".join(f"  {name}: {' '.join(packages(name))}" for name in names))
        return
    report = {name: lacks(name) for name in names}
    missing = sorted({package for these in report.values() for package in these})
    # wine32, the 32-bit side of wine, is the 32-bit Windows program's.
    i386 = any(p.endswith(":i386") for p in missing) and "i386" not in output("dpkg", "--print-foreign-architectures")
    apt = ("dpkg --add-architecture i386 && " if i386 else "") + \
        "apt-get update -qq && apt-get install -y -qq --no-install-recommends " + " ".join(missing)
    if missing and install and os.geteuid() == 0 and shutil.which("apt-get"):
        print("installing:", " ".join(missing), flush=True)
        run("sh", "-c", apt, env={**os.environ, "DEBIAN_FRONTEND": "noninteractive"})
    elif missing:
        print("".join(f"{name} lacks: {' '.join(these)}\n" for name, these in report.items() if these) +
              f"Each target that lacks a package is not built or tested. To install them all:\n  sudo sh -c '{apt}'")


def npm(source, folder):
    """Installs the npm packages source's lock file pins into folder/node_modules, unless there
    already; without npm or a registry in reach, says why."""
    folder.mkdir(parents=True, exist_ok=True)
    lock, stamp = source / "package-lock.json", folder / "node_modules/.installed-lock.json"
    want = (source / "package.json").read_bytes() + lock.read_bytes()
    if stamp.exists() and stamp.read_bytes() == want:
        return None
    if not shutil.which("npm"):
        return "npm not found (Debian package npm)"
    shutil.copy(source / "package.json", folder)
    shutil.copy(lock, folder)
    # Packages in npm's cache need no registry; a registry out of reach fails within a minute.
    with open(folder / "npm-ci.log", "w") as log:
        done = subprocess.run(["npm", "ci", "--prefer-offline", "--no-audit", "--no-fund", "--loglevel=error",
                               "--fetch-retries=1", "--fetch-retry-mintimeout=2000", "--fetch-retry-maxtimeout=5000",
                               "--fetch-timeout=20000"], cwd=folder, stdout=log, stderr=subprocess.STDOUT)
    if done.returncode != 0:
        return f"npm could not install the packages of {lock}; is the npm registry in reach? ({folder}/npm-ci.log)"
    stamp.write_bytes(want)
    return None


# Building.

def build_one(name, left_out=None):
    """Configures and builds one target."""
    preset, *rest = TARGETS[name]["build"]
    out = BUILD / name
    if preset == "page":
        configure = ["--preset", "page", "-B", out, f"-DCUPSIZE_PAGE_OF={file_of(rest[0])}"]
    else:
        cross = ["--toolchain", ROOT / "cmake/cross.cmake", f"-DCUPSIZE_TRIPLET={rest[0]}"] if rest else []
        configure = ["--preset", preset, "-B", out, *cross]
    if name == "host" and left_out is not None:
        configure.append("-DCUPSIZE_LEFT_OUT=" + ";".join(f"{n}={why}" for n, why in left_out.items()))
    print(f"== {name}", flush=True)
    run("cmake", *configure, cwd=ROOT)
    run("cmake", "--build", out)


def leave_out(names, everything):
    """{target: why} for each of names that lacks a package, or is a page whose program or npm
    packages are missing; an error for a target named, or for any where CUPSIZE_REQUIRE is set."""
    left_out = {}
    for name in names:
        lacking = lacks(name) if name != "host" else []
        preset, *rest = TARGETS[name]["build"]
        if lacking:
            left_out[name] = "lacks " + " ".join(lacking)
        elif preset == "page" and rest[0] in left_out:
            left_out[name] = f"its program is not built: {rest[0]} {left_out[rest[0]]}"
        elif preset == "page":
            why = npm(ROOT / "web", BUILD / "web-deps")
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
    names = [source for name in names for source in TARGETS[name]["build"][1:2]
             if TARGETS[name]["build"][0] == "page"] + names
    names = sorted(dict.fromkeys(names), key=lambda n: (n != "host", list(TARGETS).index(n)))
    left_out = leave_out(names, everything)
    for name, why in left_out.items():
        print(f"{name}: not built: {why}")
    for name in names:
        if name not in left_out:
            build_one(name, left_out if everything else None)
    if everything:
        link = ROOT / "compile_commands.json"
        link.unlink(missing_ok=True)
        link.symlink_to("build/host/compile_commands.json")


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
    """{test: (labels, fixtures required, status, skip reason, seconds, why it skipped)} of every
    test of the build: ctest's list of them, and the report's cases of their run (status absent:
    none)."""
    found = {}
    for test in json.loads(output("ctest", "--test-dir", build_dir, "--show-only=json-v1"))["tests"]:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        case = cases.get(test["name"], ET.Element("testcase", status="absent"))
        skipped = case.find("skipped")
        found[test["name"]] = (props.get("LABELS", []), props.get("FIXTURES_REQUIRED", []), case.get("status"),
                               "" if skipped is None else skipped.get("message", ""), float(case.get("time") or 0),
                               said(case.findtext("system-out") or ""))
    return found


def record(build_dir, files, before, since):
    """Judges each target by its tests (labelled with its name, or needing its fixture) in the
    report of the run that began at since, and writes build_dir/record.json: for a target tested,
    the hash of its file; for any other, why not. A target is tested when all its tests ran in
    this run and passed (a test may skip itself, saying why), one of them at least a test of its
    program's dialogue, and its file is unchanged since its tests began. Prints a line per target,
    then how many were tested."""
    cases = report_of(build_dir, since)
    found = outcomes(build_dir, cases or {})
    print(f"{'target':14} {'tests':>5} {'passed':>6} {'skipped':>7} {'time':>8}  outcome")
    entries, skipped_parts = {}, []
    for name, path in files.items():
        mine = {test: outcome for test, outcome in found.items() if name in outcome[0] or name in outcome[1]}
        passed = [test for test, (_, _, status, *_) in mine.items() if status == "run"]
        skips = {test: why or reason for test, (_, _, status, reason, _, why) in mine.items()
                 if status == "notrun" and reason.startswith(OWN_SKIPS)}
        absent = [test for test, (_, _, status, *_) in mine.items() if status == "absent"]
        problems = [f"{test}: {status} {reason}".strip() for test, (_, _, status, reason, _, _) in mine.items()
                    if test not in passed and test not in skips and test not in absent]
        # Only its program's dialogue proves a file: not a reading of it, nor its units.
        dialogue = any("dialogue" in mine[test][0] and name in mine[test][1] for test in passed)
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
        seconds = sum(outcome[4] for outcome in mine.values())
        print(f"{name:14} {len(mine):5} {len(passed):6} {len(skips):7} {seconds:7.1f}s  {word}")
    Path(build_dir, "record.json").write_text(json.dumps(entries, indent=1) + "\n")
    line = f"{sum('sha256' in e for e in entries.values())} of {len(files)} targets tested"
    for word in ("not tested", "not recorded"):
        these = [n for n, e in entries.items() if e.get("why", "").startswith(word)]
        line += f"; {word}: " + ", ".join(these) if these else ""
    print(line + ("; skipped: " + "; ".join(skipped_parts) if skipped_parts else ""))


def test():
    return tested(BUILD / "host", {name: file_of(name) for name in TARGETS}, ["ctest", "--preset", "host"])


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


# Packing.

def epoch():
    """The time that dates every artifact: SOURCE_DATE_EPOCH, else the last commit's."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    return int(run("git", "-C", ROOT, "log", "-1", "--format=%ct", capture_output=True, text=True).stdout)


def plain(path):
    return 0o755 if path.is_dir() or os.access(path, os.X_OK) else 0o644


def tar(out, top, when):
    """top's folders and files, in the order of their names, each dated when, owned by 0, gzip -9n."""
    with open(out, "wb") as raw, gzip.GzipFile("", "wb", 9, raw, mtime=0) as packed, \
            tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT) as archive:
        for path in sorted(top.rglob("*")):
            info = archive.gettarinfo(path, str(path.relative_to(top)))
            info.mtime, info.mode, info.uid, info.gid, info.uname, info.gname = when, plain(path), 0, 0, "", ""
            with open(path, "rb") if path.is_file() else io.BytesIO() as data:
                archive.addfile(info, data if path.is_file() else None)


def zipped(out, top, folder, when):
    """Every file under top, under folder, in the order of their names, dated when, plain modes."""
    with zipfile.ZipFile(out, "w") as archive:
        for path in sorted(p for p in top.rglob("*") if p.is_file()):
            info = zipfile.ZipInfo(folder + str(path.relative_to(top)), time.gmtime(when)[:6])
            info.create_system, info.external_attr = 3, (0o100000 | plain(path)) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, path.read_bytes(), compresslevel=9)


def rpm_files(artifact):
    """{path: SHA-256} of the regular files an rpm holds, as rpm lists them."""
    dump = [line.split() for line in output("rpm", "-qp", "--dump", artifact).splitlines()]
    return {f[0][1:]: f[3] for f in dump if int(f[4], 8) & 0o170000 == 0o100000}


def members(artifact):
    """The files an artifact holds, by their paths in it, and a function that reads one (none for
    an rpm, whose files rpm lists with their SHA-256)."""
    if artifact.name.endswith(".rpm"):
        return sorted(rpm_files(artifact)), None
    if artifact.name.endswith(".zip"):
        archive = zipfile.ZipFile(artifact)
        return sorted(n for n in archive.namelist() if not n.endswith("/")), archive.read
    data = run("dpkg-deb", "--fsys-tarfile", artifact, capture_output=True).stdout \
        if artifact.name.endswith(".deb") else gzip.decompress(artifact.read_bytes())
    archive = tarfile.open(fileobj=io.BytesIO(data))
    files = {m.name.removeprefix("./"): m for m in archive.getmembers() if m.isfile()}
    return sorted(files), lambda name: archive.extractfile(files[name]).read()


def held(artifact, path):
    """The SHA-256 of what an artifact holds at path (the program, or the page's folder)."""
    if artifact.name.endswith(".rpm"):
        return rpm_files(artifact).get(path, "")
    names, read = members(artifact)
    if path in names:
        return hashlib.sha256(read(path)).hexdigest()
    return tree_digest((name.removeprefix(path), read(name)) for name in names if name.startswith(path))


# What packing sets (with packing_environment), for every artifact to be the same bytes wherever
# it is packed; and the packages of the tools it runs that no target's packages name: CPack's
# rpmbuild (rpm) and dpkg-shlibdeps (dpkg-dev).
UMASK = 0o022
PACKING = ["rpm", "dpkg-dev"]


def packing_environment(when):
    return {"SOURCE_DATE_EPOCH": str(when), "TZ": "UTC", "LC_ALL": "C"}


def fields(text):
    """The fields of a deb822 paragraph, {name: value}, a multiline value's lines each as written."""
    found, name = {}, None
    for line in text.splitlines():
        if line.startswith(" ") and name:
            found[name] += "\n" + line
        elif ":" in line:
            name, value = line.split(":", 1)
            found[name] = value.strip()
    return found


def installed_build_depends(depends):
    """The Build-Origin, Build-Tainted-By and Installed-Build-Depends that dpkg-genbuildinfo writes
    for a source that build-depends on depends: every essential package, build-essential and
    depends, each as installed, with every package each depends or pre-depends on, all
    alternatives and providers, over and over."""
    if not shutil.which("dpkg-genbuildinfo"):
        raise Failure("make package: dpkg-genbuildinfo not found (Debian package dpkg-dev)")
    with tempfile.TemporaryDirectory() as work:
        debian = Path(work, "source/debian")
        debian.mkdir(parents=True)
        (debian / "control").write_text(f"Source: cupsize\nBuild-Depends: {', '.join(depends)}\n\n"
                                        "Package: cupsize\nArchitecture: any\nDescription: -\n -\n")
        (debian / "changelog").write_text(f"cupsize ({VERSION}) unstable; urgency=medium\n\n  * -\n\n"
                                          " -- - <->  Thu, 01 Jan 1970 00:00:00 +0000\n")
        (debian / "files").write_text("cupsize.deb - -\n")
        Path(work, "cupsize.deb").touch()
        said = fields(run("dpkg-genbuildinfo", "-O", "--build=any", cwd=debian.parent, capture_output=True,
                          text=True, env={"PATH": os.environ["PATH"], "LC_ALL": "C"}).stdout)
    return {name: value for name, value in said.items()
            if name in ("Build-Origin", "Build-Tainted-By", "Installed-Build-Depends")}


def outside_debian(names):
    """Of the packages named, those installed from outside Debian's archive: apt's package lists
    from Debian offer no version of one as late as the one installed (NodeSource's Node.js 20, where
    Debian 12 has 18). An earlier one is taken for a version that Debian's archive had and has since
    replaced. Where apt has no list from Debian, none."""
    debian = set(re.findall(r"^ *-?\d+ (.+)\n +release .*\bo=Debian\b", output("apt-cache", "policy"), re.M))
    if not debian:
        print("the .buildinfo cannot tell Debian's packages from others: apt has no package list from Debian")
        return set()
    versions, name = {}, None  # each package's versions in apt's order, the latest first: [installed, Debian's]
    for line in output("apt-cache", "policy", *names).splitlines():
        if not line.startswith(" "):
            name = line.rstrip(":")
            versions[name] = []
        elif m := re.fullmatch(r" (\*\*\*|   ) \S+ -?\d+", line):
            versions[name].append([m[1] == "***", False])
        elif (m := re.fullmatch(r" {8}-?\d+ (.+)", line)) and versions[name] and m[1] in debian:
            versions[name][-1][1] = True
    outside = set()
    for name, listed in versions.items():
        for installed, from_debian in listed:
            if from_debian:
                break
            if installed:
                outside.add(name)
                break
    return outside


def architecture(name):
    """The Debian architecture of a target's artifacts: the build machine's for a program of its
    own, dpkg's name for a Linux triplet's, all for a page; Windows has none in Debian."""
    preset, *rest = TARGETS[name]["build"]
    if preset == "page":
        return "all"
    if not rest:
        return output("dpkg", "--print-architecture").strip()
    return output("dpkg-architecture", f"-t{rest[0]}", "-qDEB_HOST_ARCH").strip() if "-linux-" in rest[0] else None


def buildinfo(out, chosen, when):
    """What the artifacts were built with and under, and their checksums, as deb-buildinfo(5) has
    it: the packages as dpkg-genbuildinfo records them for a source that build-depends on the
    host's packages, each packed target's (and its page's program's) and the packing's, but a
    package from outside Debian's archive apart, as what it is; then what Debian's fields do not
    say (the commit, the distribution, Node.js, npm's lock file)."""
    names = [artifact for _, artifact, _ in chosen]
    packed = dict.fromkeys(name for name, _, _ in chosen)
    pages_of = [TARGETS[name]["build"][1] for name in packed if TARGETS[name]["build"][0] == "page"]
    targets = dict.fromkeys(["host", *packed, *pages_of])
    depends = dict.fromkeys(item.rpartition("=")[2] for name in targets for item in TARGETS[name]["packages"])
    debian = installed_build_depends([*depends, *PACKING])
    installed = [line.strip().rstrip(",") for line in debian["Installed-Build-Depends"].splitlines() if line.strip()]
    outside = outside_debian([package.split(" (= ")[0] for package in installed])
    ours = [package for package in installed if package.split(" (= ")[0] not in outside]
    theirs = [output("dpkg-query", "-W", "-f=${binary:Package} ${Version} packaged by ${Maintainer}", name)
              for name in sorted(outside)]
    arches = sorted({arch for arch in map(architecture, packed) if arch})
    binary = ["cupsize"] if any(name.endswith((".deb", ".rpm")) for name in names) else []
    os_release = dict(re.findall(r'^(\w+)="?(.*?)"?$', Path("/etc/os-release").read_text(), re.M))
    commit = output("git", "-C", ROOT, "rev-parse", "HEAD").strip()
    arch = output("dpkg", "--print-architecture").strip()
    node_file, node = shutil.which("node") and Path(shutil.which("node")).resolve(), "none"
    if node_file:  # the program, and the package it is of
        owner = output("dpkg-query", "-S", node_file).split(":")[0]
        node = f"{output(node_file, '--version').strip()} ({node_file}{', of ' + owner if owner else ''})"
    lock = hashlib.sha256((ROOT / "web/package-lock.json").read_bytes()).hexdigest()

    def listed(field, items):
        return [f"{field}:", *(f" {item}" for item in items)]

    lines = ["Format: 1.0", "Source: cupsize", *(f"Binary: {b}" for b in binary), f"Architecture: {' '.join(arches)}",
             f"Version: {VERSION}"]
    for field, algorithm in (("Md5", hashlib.md5), ("Sha1", hashlib.sha1), ("Sha256", hashlib.sha256)):
        lines += listed(f"Checksums-{field}", (f"{algorithm((out / n).read_bytes()).hexdigest()} "
                                                f"{(out / n).stat().st_size} {n}" for n in names))
    lines += [f"Build-Origin: {debian['Build-Origin']}", f"Build-Architecture: {arch}"]
    lines += [f"Build-Tainted-By:{debian['Build-Tainted-By']}"] if "Build-Tainted-By" in debian else []
    lines += listed("Installed-Build-Depends", [f"{p}," for p in ours[:-1]] + ours[-1:])
    # Each by the version its vendor gave it, which is none of Debian's archive.
    lines += listed("Installed-Outside-Debian", theirs) if theirs else []
    lines += listed("Environment", ('{}="{}"'.format(k, v.replace("\\", "\\\\").replace('"', '\\"'))
                                    for k, v in sorted(packing_environment(when).items())))
    lines += [f"Umask: {UMASK:04o}", f"Source-Date-Epoch: {when}", f"Commit: {commit or 'unknown'}",
              f"Build-Distribution: {os_release.get('PRETTY_NAME')}, {Path('/etc/debian_version').read_text().strip()}",
              f"Node.js: {node}",
              f"npm-Lock-Sha256: {lock}  web/package-lock.json"]
    (out / f"cupsize_{VERSION}.buildinfo").write_text("\n".join(lines) + "\n")


def package(out=BUILD, like=None):
    """Packs each artifact of a target whose tests passed, from the very file that passed them
    (or, refusing one whose hash is not the record's, nothing), says why of each it leaves out,
    checks the file inside each against the record, and writes SHA256SUMS and the .buildinfo.
    like: another build's record, whose targets a rebuild packs, unchecked."""
    path = Path(like or BUILD / "host/record.json")
    entries = json.loads(path.read_text()) if path.exists() else {}
    chosen = [ship for ship in artifacts() if "sha256" in entries.get(ship[0], {})]
    for name, artifact, _ in [] if like else artifacts():
        if "sha256" not in entries.get(name, {}):
            why = entries.get(name, {}).get("why", "not tested (make test tests it)")
            print(f"left out: {artifact}, since {name} is {why}")
    if not chosen:
        raise Failure("make package: no target's tests passed; run make test")
    if not like:
        print("== the files, against the hashes recorded when their tests passed")
        refused = 0
        for name in dict.fromkeys(name for name, _, _ in chosen):
            try:
                print(check(entries[name], file_of(name), name))
            except Failure as failure:
                print(failure)
                refused += 1
        if refused:
            raise Failure(f"make package: {refused} refused; nothing packed")
    when = epoch()
    os.environ.update(packing_environment(when))
    os.umask(UMASK)
    out.mkdir(parents=True, exist_ok=True)
    print(f"== packing, dated {time.strftime('%a, %d %b %Y %H:%M:%S +0000', time.gmtime(when))}")
    with tempfile.TemporaryDirectory() as work:
        work = Path(work)
        for name, artifact, folder in chosen:
            stage = work / artifact
            if artifact.endswith((".deb", ".rpm")):
                # Both from one run of CPack, which dates and normalises what it staged (cmake/normalise.cmake).
                if not (work / "cpack").exists():
                    quietly("cmake", "--build", BUILD / name, "--target", "docs")
                    quietly("cpack", "-B", work / "cpack", cwd=BUILD / name)
                shutil.copy(work / "cpack" / artifact, out / artifact)
            elif TARGETS[name]["holds"] == "page":
                zipped(out / artifact, file_of(name), folder, when)
            else:
                quietly("cmake", "--build", BUILD / name, "--target", "docs")
                quietly("cmake", "--install", BUILD / name, "--prefix", stage / folder)
                tar(out / artifact, stage, when) if artifact.endswith(".tar.gz") else zipped(out / artifact, stage, "", when)
    if not like:
        print("== the files inside the artifacts, against the same hashes")
        for name, artifact, folder in chosen:
            if held(out / artifact, program(name, folder)) != entries[name]["sha256"]:
                raise Failure(f"REFUSED: {artifact} holds another file than {file_of(name)}")
            print(f"{artifact}: holds {file_of(name)}, as tested")
    sums = write_sums(out, [artifact for _, artifact, _ in chosen])
    buildinfo(out, chosen, when)
    print(f"== {out}/SHA256SUMS\n{sums}", end="")
    print(placeholder(dict.fromkeys(name for name, _, _ in chosen)), end="")


# An address at a domain kept for examples and tests (RFC 2606), which no mail reaches.
PLACEHOLDER = re.compile(r"@(?:[\w-]+\.)*(?:example(?:\.(?:org|com|net))?|invalid|test|localhost)>?$")


def placeholder(names):
    """The line make package says where the targets' builds name a placeholder maintainer; none else."""
    held = sorted({setting(BUILD / name, "CUPSIZE_MAINTAINER") for name in names})
    held = [value for value in held if PLACEHOLDER.search(value)]
    return f"note: the packages' maintainer is a placeholder, {' and '.join(held)}: set CUPSIZE_MAINTAINER " \
        "(cmake/package.cmake) for a release\n" if held else ""


def write_sums(out, names):
    """Writes out/SHA256SUMS of the artifacts named, and removes the signature of the one it replaces."""
    sums = "".join(f"{digest(out / name)}  {name}\n" for name in names)
    (out / "SHA256SUMS.asc").unlink(missing_ok=True)
    (out / "SHA256SUMS").write_text(sums)
    return sums


# Signing, by a person with a key: never in the tree, nor in CI.

def sign(out=BUILD):
    """Signs out/SHA256SUMS, once each artifact is checked against it: a detached, ASCII-armoured
    signature, out/SHA256SUMS.asc, by gpg with the key CUPSIZE_SIGNING_KEY names (gpg's
    --local-user), else gpg's default key; then checks it as a user does."""
    sums = out / "SHA256SUMS"
    if not sums.exists():
        raise Failure(f"make sign: no {sums}; make package makes it")
    wrong = [name for value, name in (line.split() for line in sums.read_text().splitlines())
             if not (out / name).exists() or digest(out / name) != value]
    if wrong:
        raise Failure(f"make sign: {', '.join(wrong)} not as {sums} lists; run make package again")
    if not shutil.which("gpg"):
        raise Failure("make sign: gpg not found (Debian package gnupg)")
    key = os.environ.get("CUPSIZE_SIGNING_KEY")
    signature = out / "SHA256SUMS.asc"
    with tempfile.TemporaryDirectory(dir=out) as work:  # an earlier signature stays until this one is good
        made = Path(work, signature.name)
        run("gpg", *(["--local-user", key] if key else []), "--armor", "--detach-sign", "--output", made, sums)
        said = subprocess.run(["gpg", "--verify", made, sums], capture_output=True, text=True)
        if said.returncode:
            raise Failure(said.stderr + "make sign: the signature made does not verify")
        made.replace(signature)
    print(said.stderr + f"{signature}: signed. A user checks a download beside SHA256SUMS and it with\n"
          "  gpg --verify SHA256SUMS.asc SHA256SUMS\n  sha256sum --ignore-missing -c SHA256SUMS")


# The checks beside the targets.

def suite(name):
    """A preset of its own (CMakePresets.json), built and tested: libcxx, gcc11, asan, or fuzz."""
    deps([name])
    run("cmake", "--preset", name, cwd=ROOT)
    run("cmake", "--build", BUILD / name)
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
    jobs = [subprocess.Popen(["clang-tidy", "-p", "build/host", *flags, f"--extra-arg=-I{ROOT}/tests",
                              *linux[i::2]], cwd=ROOT) for i in range(2)]
    said = subprocess.run(["x86_64-w64-mingw32-g++-posix", "-x", "c++", "-E", "-v", "-"], input="",
                          capture_output=True, text=True).stderr
    headers = [f"--extra-arg=-isystem{line[1:]}" for line in said.splitlines() if re.fullmatch(r" /.*/c\+\+\S*", line)]
    status = subprocess.run(["clang-tidy", "-p", "build/windows", *flags, "--extra-arg=--target=x86_64-w64-mingw32",
                             *headers, *[f for f in listed if f.startswith("src/") and "windows" in f]],
                            cwd=ROOT).returncode
    status |= any(job.wait() for job in jobs)
    why = npm(ROOT / "web", BUILD / "web-deps")
    if why:
        raise Failure(why)
    return status | subprocess.run(
        [BUILD / "web-deps/node_modules/.bin/eslint", "--max-warnings", "0", "web", "tests", "tools", "bench/web",
         "eslint.config.mjs"], cwd=ROOT, env={**os.environ, "CUPSIZE_WEB_DEPS": str(BUILD / "web-deps")}).returncode


def bench():
    """The portable program held to the floor in C, interleaved; then the reader and writer against
    raw from_chars and to_chars. BENCH_RUNS, BENCH_MIN_TIME (seconds) and BENCH_BOUNDS=no (a
    missed bound reported, not failed)."""
    deps(["bench"])
    run("cmake", "--build", BUILD / "host", "--target", "floor", "number_bench")
    env = os.environ.get
    bounds = [] if env("BENCH_BOUNDS", "yes") != "no" else ["--no-bounds"]
    status = subprocess.run([ROOT / "bench/process.py", BUILD / "host/floor", f"portable={file_of('portable')}",
                             f"dynamic={file_of('host')}", "--runs", env("BENCH_RUNS", "200"), *bounds]).returncode
    return status | subprocess.run([BUILD / "host/number_bench",
                                    f"--benchmark_min_time={env('BENCH_MIN_TIME', '0.5')}"]).returncode


def bench_web():
    """The page: each file's bytes, the time to the first prompt, and the Lighthouse scores."""
    why = npm(ROOT / "bench/web", BUILD / "bench-web-deps")
    if why:
        raise Failure(why)
    env = {**os.environ, "CUPSIZE_WEB_DEPS": str(BUILD / "web-deps"), "CUPSIZE_BENCH_DEPS": str(BUILD / "bench-web-deps")}
    return subprocess.run(["node", ROOT / "bench/web/bench.mjs", "--loads", os.environ.get("BENCH_WEB_LOADS", "9"),
                           file_of("web")], env=env).returncode


def mutate_web():
    """StrykerJS over the page's modules (stryker.config.json), by the units, whose page runs build/web's."""
    why = npm(ROOT / "web", BUILD / "web-deps")
    if why:
        raise Failure(why)
    env = {**os.environ, "CUPSIZE_WEB_DEPS": str(BUILD / "web-deps"), "CUPSIZE_WASM": str(BUILD / "web/cupsize.wasm")}
    return subprocess.run([BUILD / "web-deps/node_modules/.bin/stryker", "run", "--concurrency", str(os.cpu_count())],
                          cwd=ROOT, env=env).returncode


def table():
    """The table agrees with the README, which cannot read it: its download table, and its file
    names, which carry project()'s version."""
    wrong = [f"{name}: no target {target['build'][1]} before it to make its page from"
             for i, (name, target) in enumerate(TARGETS.items())
             if target["build"][0] == "page" and target["build"][1] not in list(TARGETS)[:i]]
    readme = (ROOT / "README.md").read_text(encoding="utf-8")
    downloads = readme.split("\n## Download\n", 1)[-1].split("\n## ", 1)[0]
    have = re.findall(r"^\| `([^`]+)` \|", downloads, re.M)
    want = [artifact for _, artifact, _ in artifacts()]
    if have != want:
        wrong.append(f"README.md's download table lists {have}, where targets.json ships {want}")
    wrong += [f"README.md names version {v}, not {VERSION}: {n}" for n, v in
              re.findall(r"(cupsize[_-]([0-9]+\.[0-9]+\.[0-9]+))", readme) if v != VERSION]
    print("\n".join(wrong) or "targets.json and README.md agree")
    return 1 if wrong else 0


def main(argv):
    command, args = (argv[1], argv[2:]) if len(argv) > 1 else ("", [])
    try:
        if command == "names":
            print("\n".join(TARGETS))
        elif command == "deps" and args:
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
        elif command in ("tidy", "bench", "bench-web", "mutate-web", "table") and not args:
            return globals()[command.replace("-", "_")]()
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
