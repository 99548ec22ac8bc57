#!/usr/bin/env python3
"""Checks what make package made in build/, each artifact of targets.json against the table:
it holds exactly the files the table says (holds, under the artifact's folder); lintian --pedantic
passes the .deb and rpmlint the .rpm, whose changelog and license are its own; each names the
maintainer and the home page the packages were set to, and copyright the contact; every README
is README.md up to its marker line, with no link that leads nowhere inside the artifact; each
tarball's program is the static one for its machine (the one this machine runs, in an empty root
too); each Windows program is for its machine and carries its version resource; SHA256SUMS and
the .buildinfo list exactly what was packed, the checksums verify, the .buildinfo names the
tools, and make package's check refuses a file that is not the one whose tests passed. An
artifact whose target was not tested is named as one the release lacks, with why.
    tests/release_test.py
"""
import gzip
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
import building  # noqa: E402
import packing  # noqa: E402
import targets  # noqa: E402

BUILD = targets.BUILD
failures = []


def fail(why):
    print(f"FAIL: {why}")
    failures.append(why)


def check_program(name, artifact, program, work):
    """The program for its machine, as file(1) names it; a Linux one static, and in an empty root
    where this machine runs it; a Windows one with its version resource."""
    target = targets.TARGETS[name]
    kind = targets.output("file", "-b", program)
    if target["machine"] not in kind or artifact.endswith(".tar.gz") and "static" not in kind:
        fail(f"{artifact}: {program.name} is {kind.strip()}")
    if artifact.endswith(".tar.gz") and not target["runner"]:
        if subprocess.run(["sh", ROOT / "tests/empty_root_test.sh", program, BUILD / "host/pieces"]).returncode:
            fail(f"the program of {artifact} in an empty root")
    if artifact.endswith(".zip"):
        if subprocess.run([sys.executable, ROOT / "tools/peversion.py", program, targets.VERSION]).returncode:
            fail(f"the version resource of {artifact}")


def installed_packages():
    """Each package installed, {name: [(architecture, version, what it depends and pre-depends
    on)]}, and who provides each virtual package, {name: {provider}}."""
    packages, providers = {}, {}
    fields = "${db:Status-Abbrev}\t${Package}\t${Architecture}\t${Version}\t${Provides}\t${Pre-Depends}\t${Depends}"
    for line in targets.output("dpkg-query", "-W", f"-f={fields}\n").splitlines():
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
    path = BUILD / f"cupsize_{targets.VERSION}.buildinfo"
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
        if targets.output("dpkg-deb", "-f", BUILD / name, "Architecture").strip() not in info.get("Architecture", "").split():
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
    packed = {"host", *(name for name, artifact, _ in targets.artifacts() if artifact in sums)}
    packed |= set(filter(None, map(targets.page_of, packed)))
    named = {item.rpartition("=")[2].split(":")[0] for name in packed for item in targets.TARGETS[name]["packages"]}
    for package in sorted(named | set(packing.PACKING)):
        if package in packages and package not in have:
            fail(f"{path.name}'s Installed-Build-Depends lacks {package}, which the build uses")
    for package, arches in listed.items():
        for arch, _, groups in packages[package]:
            for group in groups if arch in arches else []:
                if not any(alt["name"] in have or providers.get(alt["name"], set()) & have for alt in group):
                    fail(f"{path.name}'s Installed-Build-Depends lacks what {package} depends on: "
                         + " | ".join(alt["name"] for alt in group))
    text = path.read_text()
    # The compilers and what they link into the programs packed, each by its version.
    tools = [r"g\+\+", "gcc", "cpp", "libgcc-[0-9]+-dev"]
    tools += [r"g\+\+-mingw-w64-x86-64-posix", "gcc-mingw-w64-x86-64-posix"] * ("windows" in packed)
    tools += ["clang", "lld", "llvm"] * ("wasi" in packed) + ["binaryen", "librsvg2-bin"] * ("web" in packed)
    for tool in tools:
        if not re.search(rf"^ {tool}(-[0-9]+)? \(= ", text, re.M):
            fail(f"{path.name} does not name {tool}'s version")
    node = targets.output("node", "--version").strip()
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


# The README the artifacts ship: README.md up to this line (cmake/readme.cmake cuts it).
MARKER = "<!-- The artifacts ship this README up to here. -->"


def shipped_readme():
    """The part of README.md the artifacts ship, or None where README.md has no marker line; each
    link or image in it that leads nowhere inside an artifact is a failure: a relative path (to a
    file of the source, such as doc/web.png), or an anchor that no heading above the marker has."""
    text = (ROOT / "README.md").read_text(encoding="utf-8")
    if text.count(f"\n{MARKER}\n") != 1:
        fail(f"README.md does not have the line {MARKER} once: the artifacts ship README.md up to it")
        return None
    shipped = text[:text.index(f"\n{MARKER}\n")].rstrip() + "\n"
    prose = re.sub(r"^```.*?^```$|`[^`\n]*`", "", shipped, flags=re.M | re.S)
    anchors = {re.sub(r"[^\w\- ]", "", h.strip().lower()).replace(" ", "-")
               for h in re.findall(r"^#+ (.*)$", prose, re.M)}
    anchors |= set(re.findall(r"""\b(?:id|name)\s*=\s*["']([^"']+)""", prose))
    targets = re.findall(r"\]\(\s*<?([^)\s>]*)", prose) + re.findall(r"^ {0,3}\[[^\]]+\]:\s*<?([^\s>]*)", prose, re.M)
    targets += re.findall(r"""\b(?:src|href)\s*=\s*["']([^"']*)""", prose)
    for target in targets:
        if re.match(r"[a-z][a-z0-9+.-]*:|//", target, re.I):
            continue
        if not target.startswith("#") or target[1:] not in anchors:
            fail(f"README.md above its marker links to {target or 'nothing'}, which leads nowhere inside an artifact")
    return shipped


def check_readme(artifact, files, read, readme):
    """The artifact's README is the shipped part of README.md: as it is, or gzipped (-n)."""
    held = [f for f in files if Path(f).name.startswith("README")]
    if not held:
        return
    want = readme.encode() if readme is not None else b""
    for path in held:
        if read is None:  # an rpm's, uncompressed, by its SHA-256
            same = packing.rpm_files(BUILD / artifact)[path] == hashlib.sha256(want).hexdigest()
        else:
            data = read(path)
            gzipped = path.endswith(".gz")
            same = gzip.decompress(data) == want and data[4:8] == b"\0\0\0\0" if gzipped else data == want
        if not same:
            fail(f"{artifact}: {path} is not README.md up to its marker line")


def settings():
    """The maintainer (the contact too) and the home page the packages were made with."""
    return (packing.setting(BUILD / "host", "CUPSIZE_MAINTAINER"),
            packing.setting(BUILD / "host", "CUPSIZE_HOMEPAGE"))


def check_copyright(artifact, text):
    """copyright names the contact, and the home page as its Source where there is one."""
    maintainer, homepage = settings()
    fields = dict(re.findall(r"^([\w-]+): (.*)$", text.split("\n\n", 1)[0], re.M))
    if fields.get("Upstream-Contact") != maintainer:
        fail(f"{artifact}: copyright's Upstream-Contact is {fields.get('Upstream-Contact')}, not {maintainer}")
    if fields.get("Source") != (homepage or None):
        fail(f"{artifact}: copyright's Source is {fields.get('Source')}, where the home page is {homepage or 'none'}")


def check_deb(artifact, names, read):
    """lintian --pedantic -I -E leaves no tag but those the package overrides, each with its reason
    above it; Maintainer and Homepage are the settings, and so is the changelog's trailer."""
    said = targets.output("lintian", "--pedantic", "-I", "-E", BUILD / artifact)
    said = "\n".join(line for line in said.splitlines() if not line.startswith("running with root"))
    if said:
        fail(f"lintian --pedantic -I -E on {artifact}:\n{said}")
    for path in (n for n in names if n.startswith("usr/share/lintian/overrides/")):
        lines = read(path).decode().splitlines()
        for i, line in enumerate(lines):
            if line and not line.startswith("#") and not (i and lines[i - 1].startswith("#")):
                fail(f"{artifact}: {path} overrides {line} without a reason above it")
    maintainer, homepage = settings()
    fields = {field: targets.output("dpkg-deb", "-f", BUILD / artifact, field).strip()
              for field in ("Maintainer", "Homepage")}
    if fields != {"Maintainer": maintainer, "Homepage": homepage}:
        fail(f"{artifact}: {fields}, where the maintainer is {maintainer} and the home page {homepage or 'none'}")
    trailer = re.search(r"^ -- (.*?)  ", gzip.decompress(read("usr/share/doc/cupsize/changelog.gz")).decode(), re.M)
    if not trailer or trailer[1] != maintainer:
        fail(f"{artifact}: the changelog is signed {trailer and trailer[1]}, not {maintainer}")


# What rpmlint 2.4 says of every package in its default configuration that is no fault of this one.
RPMLINT_ALLOWED = {
    # The release signs SHA256SUMS, which lists the .rpm; the .rpm itself carries no signature.
    "E: no-signature",
    # The default configuration lists no license as valid (ValidLicenses = []), so it calls every
    # one invalid; MIT is the SPDX name that Fedora and openSUSE use.
    "W: invalid-license MIT",
    # Its CompressExtension is bz2; Fedora and openSUSE gzip their manual pages, as rpm's
    # brp-compress does.
    "W: manpage-not-compressed bz2",
    # 2.4 compares the program's name with the manual pages' sections (man_basenames takes the
    # category), so it finds none for any program; usr/share/man/man1/cupsize.1.gz is there.
    "W: no-manual-page-for-binary cupsize",
}


def check_rpm(artifact):
    """The license as %license, the changelog from doc/changelog.in, Packager and URL from the
    settings, a capitalised Summary; rpmlint says nothing but RPMLINT_ALLOWED (and no-url-tag
    while the project has no home page)."""
    path = BUILD / artifact
    if not re.search(r"^License *: MIT$", targets.output("rpm", "-qpi", path), re.M):
        fail(f"{artifact} has no license")
    licenses = targets.output("rpm", "-qpL", path).split()
    if licenses != ["/usr/share/licenses/cupsize/LICENSE"]:
        fail(f"{artifact}: rpm -qpL lists {licenses}, not /usr/share/licenses/cupsize/LICENSE")
    maintainer, homepage = settings()
    tags = targets.output("rpm", "-qp", "--qf", "%{PACKAGER}\n%{URL}\n%{SUMMARY}\n", path).split("\n")[:3]
    if tags[:2] != [maintainer, homepage or "(none)"] or not tags[2][:1].isupper():
        fail(f"{artifact}: Packager, URL and Summary are {tags}, where the maintainer is {maintainer} "
             f"and the home page {homepage or 'none'}")
    # The changelog: each entry of the .deb's (doc/changelog.in), its items and who signed it.
    debian = (BUILD / "host/man/changelog").read_text()
    want = [(f"{who} - {version}-1", [" ".join(i.split()) for i in re.split(r"^  \* ", body, flags=re.M)[1:]])
            for version, body, who in re.findall(r"^cupsize \(([^)]+)\).*?\n(.*?)^ -- (.*?)  ", debian, re.M | re.S)]
    names = targets.output("rpm", "-qp", "--qf", "[%{CHANGELOGNAME}\n]", path).splitlines()
    texts = targets.output("rpm", "-qp", "--qf", "[%{CHANGELOGTEXT}\n\n]", path).split("\n\n")[:-1]
    got = [(name, [" ".join(i.split()) for i in re.split(r"^- ", text, flags=re.M)[1:]])
           for name, text in zip(names, texts)]
    if got != want:
        fail(f"{artifact}: its changelog is {got}, where doc/changelog.in's is {want}")
    allowed = RPMLINT_ALLOWED | (set() if homepage else {"W: no-url-tag"})
    said = targets.output("rpmlint", path)
    tags = re.findall(r"^\S+: ([EW]: .*?)(?: /\S*)?$", said, re.M)
    checked = re.search(r"^ 1 packages and 0 specfiles checked", said, re.M)
    if [tag for tag in tags if tag not in allowed] or not checked:
        fail(f"rpmlint on {artifact}:\n{said}")


def main():
    record = json.loads((BUILD / "host/record.json").read_text())
    sums = dict(reversed(line.split()) for line in (BUILD / "SHA256SUMS").read_text().splitlines())
    packed, changed = [], None
    readme, copyrights = shipped_readme(), {}
    for name, artifact, folder in targets.artifacts():
        entry = record.get(name, {})
        if artifact not in sums:
            if "sha256" in entry:
                fail(f"SHA256SUMS lacks {artifact}, whose tests passed")
            else:
                print(f"the release lacks {artifact}: {name} is {entry.get('why', 'not tested')}")
            continue
        packed.append(artifact)
        files, read = packing.members(BUILD / artifact)
        want = targets.contents(name, folder, artifact)
        if files != want:
            fail(f"{artifact} does not hold exactly its files: it lacks {sorted(set(want) - set(files))}, "
                 f"and has besides {sorted(set(files) - set(want))}")
        check_readme(artifact, files, read, readme)
        copyright = next((f for f in files if f.endswith("share/doc/cupsize/copyright")), None)
        if copyright:
            copyrights[artifact] = packing.rpm_files(BUILD / artifact)[copyright] if read is None else \
                hashlib.sha256(read(copyright)).hexdigest()
            check_copyright(artifact, read(copyright).decode()) if read else None
        if artifact.endswith(".deb"):
            check_deb(artifact, files, read)
        elif artifact.endswith(".rpm"):
            check_rpm(artifact)
        elif targets.TARGETS[name]["holds"] != "page":
            with tempfile.TemporaryDirectory() as work:
                program = Path(work, targets.TARGETS[name]["file"])
                program.write_bytes(read(targets.program(name, folder, artifact)))
                program.chmod(0o755)
                check_program(name, artifact, program, work)
            changed = changed or (name if artifact.endswith(".tar.gz") else None)

    # make package's check: a program with one byte more is not the tested one.
    if changed:
        with tempfile.TemporaryDirectory() as work:
            path = Path(work, "changed")
            path.write_bytes(targets.file_of(changed).read_bytes() + b"x")
            try:
                fail(f"make package would take a changed program: {building.check(record[changed], path, changed)}")
            except targets.Failure as refused:
                print(f"a changed program is refused: {refused}")

    if len(set(copyrights.values())) > 1:
        fail(f"the artifacts hold different copyright files: {copyrights}")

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
