#!/usr/bin/env python3
"""Reads the version resource back from a Windows program and checks it: peversion.py PROGRAM.exe VERSION

Prints the fixed file version and each language block's strings, and exits 1 unless FileVersion
and ProductVersion, fixed and as text, are VERSION in both blocks, ProductName, FileDescription
and LegalCopyright are there, and the program carries an application manifest.
"""
import sys

try:
    import pefile
except ImportError:  # a Python of its own (pyenv's, say) does not look in Debian's folder
    sys.path.append("/usr/lib/python3/dist-packages")
    import pefile


def dotted(ms, ls):
    return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"


def manifest(pe):
    """The bytes of the program's first manifest, or none."""
    kinds = pe.DIRECTORY_ENTRY_RESOURCE.entries if hasattr(pe, "DIRECTORY_ENTRY_RESOURCE") else []
    for kind in kinds:
        if kind.id == pefile.RESOURCE_TYPE["RT_MANIFEST"]:
            data = kind.directory.entries[0].directory.entries[0].data.struct
            return pe.get_data(data.OffsetToData, data.Size)
    return b""


def main():
    path, want = sys.argv[1], sys.argv[2]
    pe = pefile.PE(path)
    ok = b"asInvoker" in manifest(pe)
    if not ok:
        print("no application manifest with asInvoker")
    fixed = pe.VS_FIXEDFILEINFO[0]
    fv = dotted(fixed.FileVersionMS, fixed.FileVersionLS)
    pv = dotted(fixed.ProductVersionMS, fixed.ProductVersionLS)
    print(f"fixed: FileVersion {fv}, ProductVersion {pv}")
    ok &= fv == pv == want + ".0"
    tables = [t for info in pe.FileInfo[0] for t in getattr(info, "StringTable", [])]
    for table in tables:
        values = {k.decode(): v.decode() for k, v in table.entries.items()}
        print(f"{table.LangID.decode()}: " + "; ".join(f"{k}={v}" for k, v in values.items()))
        ok &= values.get("FileVersion") == want and values.get("ProductVersion") == want
        ok &= all(values.get(k) for k in ("ProductName", "FileDescription", "LegalCopyright"))
    ok &= len(tables) == 2
    print("version resource: " + ("as expected" if ok else f"NOT as expected (want {want})"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
