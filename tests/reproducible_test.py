#!/usr/bin/env python3
"""Checks that a release rebuilds bit for bit, after make test and make package: on a machine with
the packages the .buildinfo lists, each at its version there (checked first), every target is
built again (make build) from a copy of the source in another folder, and packed (lifecycle.py
package --like: the targets make test recorded), under Debian's reprotest, which varies what the
first build ran under; then every artifact, SHA256SUMS and the .buildinfo are to be the very
bytes make package put in build/. diffoscope shows how any differs.
    tests/reproducible_test.py

The rebuild differs from the first build in:
- the folder: the copy lies in another, whose name reaches the build (and the rebuild's own tree
  is on disorderfs, below);
- the umask (0002), the time zone (GMT-14), the locale (LC_ALL=et_EE.UTF-8, whose collation puts
  z between s and t; compiled here with localedef, as Debian has only C.UTF-8 compiled without
  locales-all), PATH (one folder more) and one variable more in the environment;
- the time: faketime, 180 to 540 days later;
- HOME: the rebuild's own tree, not the caller's. reprotest's varied HOME,
  /nonexistent/second-build, is created as root by the packing (Debian's rpm keeps its database
  in ~/.rpmdb), and /nonexistent is the home of the accounts that must have none; so the fixed
  one, its tree, serves. npm's cache is the caller's still (npm_config_cache): it holds the lock
  file's packages, which npm checks against the lock file's hashes, so that the page's packages
  are installed afresh without the registry;
- the host and domain name, in a UTS namespace of its own (unshare -r --uts: reprotest's way
  without sudo, which this machine has not; as root the build needs none);
- the order of every folder's entries: the copy's tree is mounted through disorderfs (FUSE),
  which lists each folder in a shuffled order;
- the number of CPUs: one (taskset), where make test had all. reprotest varies the CPUs upwards
  from its own control build; here the control is make test's, so its fixed side,
  --min-cpus=1, is the variation;
- the kernel: setarch --uname-2.6 (uname says kernel 2.6), and the address layout: ASLR off,
  where make test had it on. reprotest varies ASLR as on, like make test's; its fixed side,
  setarch -R, is the variation.
Not varied: user_group (reprotest's build as another user needs sudo and a second account with
rights over the tree; CI runs as root on a machine with neither, and the packing sets every owner
to 0 itself).

What is compared: each artifact and SHA256SUMS, whole, and the .buildinfo but for its Commit:
line. The copy has no .git, as a source tarball has none, so its Commit: says unknown; the commit
is the first build's, and the rest of the .buildinfo (the date, the tools and the checksums) is to
be the same.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tools"))
import targets  # noqa: E402

try:
    from debian.deb822 import BuildInfo
except ImportError:  # a Python of its own (pyenv's, say) does not look in Debian's folder
    sys.path.append("/usr/lib/python3/dist-packages")
    from debian.deb822 import BuildInfo

BUILD = targets.BUILD


def unmount(tmp):
    """Whatever reprotest left mounted under tmp (disorderfs), innermost first."""
    mounts = [line.split()[1] for line in Path("/proc/mounts").read_text().splitlines()]
    for mount in sorted((m for m in mounts if m.startswith(f"{tmp}/")), reverse=True):
        if subprocess.run(["fusermount", "-u", mount]).returncode:
            subprocess.run(["umount", "-l", mount])


def unlike(path):
    """Each package of the .buildinfo (Installed-Build-Depends, and Installed-Outside-Debian) that
    this machine has not as the build had it, with what it has."""
    info = BuildInfo(path.read_text())
    want = [(g[0]["name"] + (f":{g[0]['archqual']}" if g[0]["archqual"] else ""), g[0]["version"][1])
            for g in info.relations["installed-build-depends"]]
    want += [tuple(line.split()[:2]) for line in info.get("Installed-Outside-Debian", "").splitlines() if line.strip()]
    have = {}
    for line in targets.output("dpkg-query", "-W", "-f=${db:Status-Abbrev} ${Package} ${Architecture} ${Version}\n"
                                 ).splitlines():
        status, name, arch, version = line.split()
        if status == "ii":
            for key in (name, f"{name}:{arch}"):
                have.setdefault(key, set()).add(version)
    return [f"{name} (= {version}): {'here ' + ', '.join(sorted(have[name])) if name in have else 'not installed'}"
            for name, version in want if version not in have.get(name, ())]


def main():
    buildinfo = f"cupsize_{targets.VERSION}.buildinfo"
    if not (BUILD / "SHA256SUMS").exists() or not (BUILD / buildinfo).exists():
        print(f"reproducible: no build/SHA256SUMS or build/{buildinfo} (make test, then make package)")
        return 1
    lacking = targets.lacks("package")
    if lacking:
        print(f"reproducible: this machine lacks {' '.join(lacking)} (make package installs it)")
        return 1
    differ = unlike(BUILD / buildinfo)
    if differ:
        print(f"reproducible: this machine has not the packages build/{buildinfo} lists, as the build had them:\n  "
              + "\n  ".join(differ))
        return 1
    start = time.monotonic()
    tmp = Path(tempfile.mkdtemp())
    try:
        return rebuild(tmp, buildinfo, start)
    finally:
        unmount(tmp)
        shutil.rmtree(tmp, ignore_errors=True)


def rebuild(tmp, buildinfo, start):
    # The artifacts: those SHA256SUMS lists, and the two files about them; the first build's,
    # laid out as reprotest lays out a build's artifacts.
    names = [line.split()[1] for line in (BUILD / "SHA256SUMS").read_text().splitlines()]
    names += ["SHA256SUMS", buildinfo]
    control = tmp / "control/source-root/rebuilt"
    control.mkdir(parents=True)
    for name in names:
        shutil.copy(BUILD / name, control)
    first = (control / buildinfo).read_text()
    (control / buildinfo).write_text(re.sub(r"^Commit: .*$", "Commit: unknown", first, flags=re.M))

    # The source, the files git tracks, as they are in this tree.
    listed = subprocess.run(["git", "ls-files", "-z"], cwd=ROOT, capture_output=True, check=True).stdout
    for name in listed.decode().split("\0")[:-1]:
        (tmp / "source" / name).parent.mkdir(parents=True, exist_ok=True)
        shutil.copy2(ROOT / name, tmp / "source" / name, follow_symlinks=False)

    (tmp / "locale").mkdir()
    subprocess.run(["localedef", "-i", "et_EE", "-f", "UTF-8", tmp / "locale/et_EE.UTF-8"], check=True)
    # The first build's date, its record of what was tested, and npm's cache.
    env = {**os.environ, "TMPDIR": str(tmp), "LOCPATH": str(tmp / "locale"),
           "SOURCE_DATE_EPOCH": re.search(r"^Source-Date-Epoch: (\d+)$", first, re.M)[1],
           "CUPSIZE_RECORD": str(BUILD / "host/record.json")}
    if shutil.which("npm"):
        env["npm_config_cache"] = subprocess.run(["npm", "config", "get", "cache"], capture_output=True,
                                                 text=True).stdout.strip()

    print("== every target built again in another folder and packed, under reprotest", flush=True)
    with open(tmp / "reprotest.log", "w") as log:
        status = subprocess.run(
            ["reprotest", "--verbosity=1", "--diffoscope-arg=--no-progress", "--diffoscope-arg=--max-diff-block-lines=60",
             "--store-dir", tmp / "store", "--control-build", tmp / "control",
             "--variations=+all,-user_group,-home,-num_cpus,-aslr", "--min-cpus=1", "--source-root", tmp / "source",
             'make build CUPSIZE_INSTALL=no && python3 tools/lifecycle.py package --like "$CUPSIZE_RECORD" rebuilt',
             "rebuilt/*"], env=env, stdout=log, stderr=subprocess.STDOUT).returncode
    said = (tmp / "reprotest.log").read_text(errors="replace")
    # What reprotest varied, as it says.
    for varied in re.findall(r"^INFO:reprotest\.build:(.* variation: .*)$", said, re.M):
        print(f"  {varied}")
    print("  and, as fixed above: HOME its own tree, one CPU, ASLR off")
    print(f"(the rebuild took {round(time.monotonic() - start)} s)")

    if status == 0:
        for name in names:
            print(f"{name}: the same")
        print("reproducible: every artifact rebuilt the same, and SHA256SUMS and the .buildinfo")
        return 0
    if status != 1:
        print("\n".join(said.splitlines()[-150:]))
        print(f"reproducible: the rebuild failed (reprotest: {status})")
        return 1
    rebuilt = tmp / "store/experiment-1/source-root/rebuilt"
    for name in names:
        if not (rebuilt / name).exists():
            print(f"FAIL: {name} was not rebuilt")
        else:
            same = (control / name).read_bytes() == (rebuilt / name).read_bytes()
            print(f"{name}: the same" if same else f"FAIL: {name} differs")
    for path in sorted(rebuilt.glob("*")):
        if not (control / path.name).exists():
            print(f"FAIL: the rebuild packed {path.name} besides")
    print("== how they differ (diffoscope)")
    print("\n".join((tmp / "store/experiment-1.diffoscope.out").read_text(errors="replace").splitlines()[:2000]))
    print("reproducible: the rebuild differs")
    return 1


if __name__ == "__main__":
    sys.exit(main())
