#!/usr/bin/env python3
"""Reads the version resource back from a Windows program and checks it.

    peversion.py PROGRAM.exe VERSION

Prints the fixed file version and the strings of each language block, and
exits 1 unless FileVersion and ProductVersion, fixed and as text, are VERSION
in every block, and ProductName, FileDescription and LegalCopyright are there.
Also checks that the program carries an application manifest.
"""
import struct
import sys

RT_VERSION, RT_MANIFEST = 16, 24


def sections(pe):
    """(virtual address, size, file offset) of each section."""
    off = struct.unpack_from("<I", pe, 0x3C)[0]
    assert pe[off:off + 4] == b"PE\0\0", "not a PE file"
    count = struct.unpack_from("<H", pe, off + 6)[0]
    optsize = struct.unpack_from("<H", pe, off + 20)[0]
    table = off + 24 + optsize
    out = []
    for i in range(count):
        vsize, va, rawsize, raw = struct.unpack_from("<IIII", pe, table + 40 * i + 8)
        out.append((va, max(vsize, rawsize), raw))
    rsrc_dir = off + 24 + (112 if struct.unpack_from("<H", pe, off + 24)[0] == 0x20B else 96) + 2 * 8
    return out, struct.unpack_from("<I", pe, rsrc_dir)[0]


def resources(pe):
    """{type: [data bytes, ...]} from the resource tree."""
    secs, rva = sections(pe)
    base = next(raw + rva - va for va, size, raw in secs if va <= rva < va + size)

    def entries(at):
        named, ids = struct.unpack_from("<HH", pe, base + at + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", pe, base + at + 16 + 8 * i)
            yield name, target

    def leaves(target):
        if target & 0x80000000:
            for _, t in entries(target & 0x7FFFFFFF):
                yield from leaves(t)
        else:
            data_rva, size = struct.unpack_from("<II", pe, base + target)
            start = next(raw + data_rva - va for va, s, raw in secs if va <= data_rva < va + s)
            yield pe[start:start + size]

    found = {}
    for kind, target in entries(0):
        found[kind] = list(leaves(target))
    return found


def blocks(data, at=0, end=None):
    """The children of a version block: (key, value bytes, children offset, end)."""
    end = len(data) if end is None else end
    while at + 6 <= end:
        length, vlen, vtype = struct.unpack_from("<HHH", data, at)
        if length == 0:
            break
        k = at + 6
        key_end = data.index(b"\0\0", k)
        while (key_end - k) % 2:
            key_end = data.index(b"\0\0", key_end + 1)
        key = data[k:key_end].decode("utf-16-le")
        v = (key_end + 2 + 3) & ~3
        size = vlen * 2 if vtype == 1 else vlen
        yield key, data[v:v + size], (v + size + 3) & ~3, at + length
        at = (at + length + 3) & ~3


def main():
    path, want = sys.argv[1], sys.argv[2]
    pe = open(path, "rb").read()
    res = resources(pe)
    ok = True
    if not res.get(RT_MANIFEST) or b"asInvoker" not in res[RT_MANIFEST][0]:
        print("no application manifest with asInvoker")
        ok = False
    info = res[RT_VERSION][0]
    (_, fixed, kids, end), = list(blocks(info))
    sig, _, ms, ls, pms, pls = struct.unpack_from("<IIIIII", fixed)
    assert sig == 0xFEEF04BD, "no VS_FIXEDFILEINFO"
    fv = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    pv = f"{pms >> 16}.{pms & 0xFFFF}.{pls >> 16}.{pls & 0xFFFF}"
    print(f"fixed: FileVersion {fv}, ProductVersion {pv}")
    ok &= fv == pv == want + ".0"
    langs = 0
    for key, _, sub, send in blocks(info, kids, end):
        if key != "StringFileInfo":
            continue
        for lang, _, strings, lend in blocks(info, sub, send):
            langs += 1
            values = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in blocks(info, strings, lend)}
            print(f"{lang}: " + "; ".join(f"{k}={v}" for k, v in values.items()))
            ok &= values.get("FileVersion") == want and values.get("ProductVersion") == want
            ok &= all(values.get(k) for k in ("ProductName", "FileDescription", "LegalCopyright"))
    ok &= langs == 2
    print("version resource: " + ("as expected" if ok else f"NOT as expected (want {want})"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
