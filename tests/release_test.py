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
import hashlib
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

try:
    from debian.deb822 import BuildInfo, PkgRelation
except ImportError:  # a Python of its own (pyenv's, say) does not look in Debian's folder
    sys.path.append("/usr/lib/python3/dist-packages")
    from debian.deb822 import BuildInfo, PkgRelation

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


def installed_packages():
    """Each package installed, {name: [(architecture, version, what it depends and pre-depends
    on)]}, and who provides each virtual package, {name: {provider}}."""
    packages, providers = {}, {}
    fields = "${db:Status-Abbrev}\t${Package}\t${Architecture}\t${Version}\t${Provides}\t${Pre-Depends}\t${Depends}"
    for line in lifecycle.output("dpkg-query", "-W", f"-f={fields}\n").splitlines():
        status, name, arch, version, provides, *needs = line.split("\t")
        if status.strip() == "ii":
            groups = PkgRelation.parse_relations(", ".join(n for n in needs if n)) if any(needs) else []
            packages.setdefault(name, []).append((arch, version, groups))
            for group in PkgRelation.parse_relations(provides) if provides else []:
                providers.setdefault(group[0]["name"], set()).add(name)
    return packages, providers


def check_buildinfo(sums):
    """The .buildinfo, read by Debian's parser (python3-debian), against deb-buildinfo(5): each field
    it requires, and ours; each artifact's size and three checksums, of exactly those SHA256SUMS
    lists; Installed-Build-Depends, each package as installed, holding each package the packed
    targets, the host and the packing name, and every package any of them depends on (as
    dpkg-genbuildinfo records them); a package from outside Debian's archive apart, not among them;
    each named tool's version; the environment packing sets."""
    path = BUILD / f"cupsize_{lifecycle.VERSION}.buildinfo"
    info = BuildInfo(path.read_text())
    deb = [name for name in sums if name.endswith(".deb")]
    for field in ("Format", "Source", "Architecture", "Version", "Checksums-Md5", "Checksums-Sha1", "Checksums-Sha256",
                  "Build-Architecture", "Installed-Build-Depends", "Environment", *(["Binary"] if deb else []),
                  "Umask", "Source-Date-Epoch", "Commit", "Build-Distribution", "Node.js", "npm-Lock-Sha256"):
        if field not in info:
            fail(f"{path.name} has no {field}")
    for field, algorithm in (("md5", hashlib.md5), ("sha1", hashlib.sha1), ("sha256", hashlib.sha256)):
        listed = {entry["name"]: (entry[field], entry["size"]) for entry in info.get(f"Checksums-{field}", [])}
        want = {name: (algorithm((BUILD / name).read_bytes()).hexdigest(), str((BUILD / name).stat().st_size))
                for name in sums}
        if listed != want:
            fail(f"{path.name}'s Checksums-{field.capitalize()} are not the artifacts': {listed} against {want}")
    for name in deb:
        if lifecycle.output("dpkg-deb", "-f", BUILD / name, "Architecture").strip() not in info.get("Architecture", "").split():
            fail(f"{path.name}'s Architecture lacks that of {name}")
    env = info.get_environment()
    if env.get("SOURCE_DATE_EPOCH") != info.get("Source-Date-Epoch") or not env.get("TZ") or not env.get("LC_ALL"):
        fail(f"{path.name}'s Environment is not what packing sets: {env}")

    packages, providers = installed_packages()
    listed = {}  # each package listed: the architectures it is installed for at the version listed
    for group in info.relations["installed-build-depends"]:
        package, (relation, version) = group[0]["name"], group[0]["version"] or ("", "")
        arches = [a for a, v, _ in packages.get(package, []) if v == version and group[0]["archqual"] in (None, a)]
        if len(group) != 1 or relation != "=" or not arches:
            fail(f"{path.name} lists {package} {relation} {version}, which is not installed")
        listed.setdefault(package, []).extend(arches)
    outside = [line.split()[:2] for line in info.get("Installed-Outside-Debian", "").splitlines() if line.strip()]
    for package, version in outside:
        if package in listed or version not in [v for _, v, _ in packages.get(package, [])]:
            fail(f"{path.name}: {package} {version}, from outside Debian's archive, is not installed, or is listed "
                 "in Installed-Build-Depends too")
    have = set(listed) | {package for package, _ in outside}
    # Every package the host, each target packed and the packing name, that is installed.
    targets = {"host", *(name for name, artifact, _ in lifecycle.artifacts() if artifact in sums)}
    targets |= {lifecycle.TARGETS[n]["build"][1] for n in targets if lifecycle.TARGETS[n]["build"][0] == "page"}
    named = {item.rpartition("=")[2].split(":")[0] for name in targets for item in lifecycle.TARGETS[name]["packages"]}
    for package in sorted(named | set(lifecycle.PACKING)):
        if package in packages and package not in have:
            fail(f"{path.name}'s Installed-Build-Depends lacks {package}, which the build uses")
    for package, arches in listed.items():
        for arch, _, groups in packages[package]:
            for group in groups if arch in arches else []:
                if not any(alt["name"] in have or providers.get(alt["name"], set()) & have for alt in group):
                    fail(f"{path.name}'s Installed-Build-Depends lacks what {package} depends on: "
                         + " | ".join(alt["name"] for alt in group))
    text = path.read_text()
    # The compilers and what they link into the programs, each by its version.
    for tool in (r"g\+\+", "gcc", "cpp", "libgcc-[0-9]+-dev", r"g\+\+-mingw-w64-x86-64-posix",
                 "gcc-mingw-w64-x86-64-posix", "clang", "lld", "llvm", "binaryen", "librsvg2-bin"):
        if not re.search(rf"^ {tool}(-[0-9]+)? \(= ", text, re.M):
            fail(f"{path.name} does not name {tool}'s version")
    node = lifecycle.output("node", "--version").strip()
    if not info.get("Node.js", "").startswith(node + " "):
        fail(f"{path.name} gives Node.js as {info.get('Node.js')}, where node --version says {node}")


def check_signature():
    """SHA256SUMS.asc, where make sign made one, is a good signature of SHA256SUMS, by a key of
    this keyring."""
    signature = BUILD / "SHA256SUMS.asc"
    if not signature.exists():
        print("SHA256SUMS is not signed (make sign signs it, with a key of yours)")
    elif subprocess.run(["gpg", "--verify", signature, BUILD / "SHA256SUMS"]).returncode:
        fail("SHA256SUMS.asc is no good signature of SHA256SUMS")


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

    check_buildinfo(sums)
    check_signature()

    if failures:
        print(f"{len(failures)} failed")
        return 1
    print("release: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
