"""The table of targets, targets.json, and what each target and check needs from Debian and npm;
with the few helpers every step of tools/lifecycle.py uses."""
import json
import os
import re
import shutil
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
BUILD = ROOT / "build"
TABLE = json.loads((ROOT / "targets.json").read_text(encoding="utf-8"))
TARGETS = TABLE["targets"]
VERSION = re.search(r"^project\(\w+ VERSION ([0-9.]+)", (ROOT / "CMakeLists.txt").read_text(), re.M)[1]
REQUIRE = bool(os.environ.get("CUPSIZE_REQUIRE"))  # the one switch, in CI
INSTALL = os.environ.get("CUPSIZE_INSTALL", "yes") != "no"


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


def holds(name, artifact):
    """What an artifact of the target holds: by its own holds, or its target's."""
    ship = next((s for s in TARGETS[name]["ships"] if versioned(s["artifact"]) == artifact), {})
    return TABLE["holds"][ship.get("holds", TARGETS[name]["holds"])]


def contents(name, folder, artifact=None):
    """The files an artifact of the target holds, each under the folder."""
    return sorted(folder + path for path in holds(name, artifact))


def program(name, folder, artifact):
    """Where an artifact of the target holds its tested file: the program, or the page's folder."""
    layout = holds(name, artifact)
    inside = [path for path, source in layout.items() if source == "program"] if isinstance(layout, dict) else [""]
    return folder + inside[0]


def folder_of(name):
    """The folder a target or a check is built in, or npm's packages are installed in (web-deps:
    the page's); make build hands them to CMake (building.configure)."""
    return BUILD / name


def file_of(name):
    return folder_of(name) / TARGETS[name]["file"]


def page_of(name):
    """The target a page is made from; none for a program."""
    preset, *rest = TARGETS[name]["build"]
    return rest[0] if preset == "page" else None


# What the targets need from Debian, and the page from npm.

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


def agrees():
    """The table agrees with the README, which cannot read it: its download table, and its file
    names, which carry project()'s version."""
    wrong = [f"{name}: no target {page_of(name)} before it to make its page from"
             for i, name in enumerate(TARGETS) if page_of(name) and page_of(name) not in list(TARGETS)[:i]]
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
