"""Packing the artifacts from the files whose tests passed, checked against the record; SHA256SUMS
and the .buildinfo beside them; and signing SHA256SUMS."""
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import subprocess
import tarfile
import tempfile
import time
import zipfile
from pathlib import Path

from building import check, digest, tree_digest
from targets import (BUILD, ROOT, TARGETS, VERSION, Failure, artifacts, file_of, folder_of, output, page_of, program,
                     quietly, run)

# Packing.

def epoch():
    """The time that dates every artifact: SOURCE_DATE_EPOCH, else the last commit's."""
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    return int(run("git", "-C", ROOT, "log", "-1", "--format=%ct", capture_output=True, text=True).stdout)


def plain(path):
    return 0o755 if path.is_dir() or os.access(path, os.X_OK) else 0o644


def tar(out, top, when):
    """top's folders and files, by GNU tar: in the order of their names, each dated when, owned by
    0, in plain modes; gzip -9n. The options tar and gzip would take from the environment are
    not theirs to take."""
    env = {k: v for k, v in os.environ.items() if k not in ("TAR_OPTIONS", "GZIP")}
    run("tar", "--format=gnu", "--sort=name", f"--mtime=@{when}", "--owner=0", "--group=0", "--numeric-owner",
        "--mode=u=rwX,go=rX", "--use-compress-program=gzip -9n", "-cf", out, "-C", top,
        *sorted(p.name for p in top.iterdir()), env=env)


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
        said = run("dpkg-genbuildinfo", "-O", "--build=any", cwd=debian.parent, capture_output=True, text=True,
                   env={"PATH": os.environ["PATH"], "LC_ALL": "C"}).stdout
    # Each field as written after its colon, its continuation lines with it.
    return dict(re.findall(r"^(Build-Origin|Build-Tainted-By|Installed-Build-Depends):(.*(?:\n .*)*)", said, re.M))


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
    targets = dict.fromkeys(["host", *packed, *filter(None, map(page_of, packed))])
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
    lines += [f"Build-Origin:{debian['Build-Origin']}", f"Build-Architecture: {arch}"]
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
    path = Path(like or folder_of("host") / "record.json")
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
                    quietly("cmake", "--build", folder_of(name), "--target", "docs")
                    quietly("cpack", "-B", work / "cpack", cwd=folder_of(name))
                shutil.copy(work / "cpack" / artifact, out / artifact)
            elif TARGETS[name]["holds"] == "page":
                zipped(out / artifact, file_of(name), folder, when)
            else:
                quietly("cmake", "--build", folder_of(name), "--target", "docs")
                quietly("cmake", "--install", folder_of(name), "--prefix", stage / folder)
                tar(out / artifact, stage, when) if artifact.endswith(".tar.gz") else zipped(out / artifact, stage, "", when)
    if not like:
        print("== the files inside the artifacts, against the same hashes")
        for name, artifact, folder in chosen:
            if held(out / artifact, program(name, folder, artifact)) != entries[name]["sha256"]:
                raise Failure(f"REFUSED: {artifact} holds another file than {file_of(name)}")
            print(f"{artifact}: holds {file_of(name)}, as tested")
    sums = write_sums(out, [artifact for _, artifact, _ in chosen])
    buildinfo(out, chosen, when)
    print(f"== {out}/SHA256SUMS\n{sums}", end="")
    print(placeholder(dict.fromkeys(name for name, _, _ in chosen)), end="")


# An address at a domain kept for examples and tests (RFC 2606), which no mail reaches.
PLACEHOLDER = re.compile(r"@(?:[\w-]+\.)*(?:example(?:\.(?:org|com|net))?|invalid|test|localhost)>?$")


def setting(build_dir, name):
    """A CMake setting (a cache variable) as the build in build_dir has it; empty where it has none."""
    cache = Path(build_dir, "CMakeCache.txt")
    found = re.search(rf"^{name}:\w+=(.*)$", cache.read_text(), re.M) if cache.exists() else None
    return found[1] if found else ""


def placeholder(names):
    """The line make package says where the targets' builds name a placeholder maintainer; none else."""
    held = sorted({setting(folder_of(name), "CUPSIZE_MAINTAINER") for name in names})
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

