#!/usr/bin/env python3
"""Writes a .zip archive of a game data folder as the tests, the fault sweep and the fuzzer's
seeds need it: each file stored (not deflated) under its path, then members added or changed
in ways zip -r never writes, with full control of what the archive declares.

    python3 tests/support/make_zip.py OUT.zip DATA_DIR [CHANGE ...]

Changes, applied in order:
    text:MEMBER=TEXT        a member holding TEXT (replacing one of that name)
    declare:MEMBER=BYTES    MEMBER declares BYTES inflated (zip64 past 4 GiB), its data unchanged
    link:MEMBER=TARGET      MEMBER stored as a symbolic link to TARGET
    twice:MEMBER            a second member of MEMBER's name, holding "{}"
    deep:N                  one picture N folders deep under assets/art/
    many:N                  N more empty pictures in assets/art/many/
    cut:BYTES               the archive's last BYTES bytes cut off
"""
import os
import pathlib
import stat
import struct
import sys
import zlib


class Member:
    def __init__(self, name, data, link=False):
        self.name, self.data, self.link = name, data, link
        self.declared = len(data)
        self.crc = zlib.crc32(data)


def read_folder(root):
    out = []
    for path in sorted(root.rglob("*")):
        if path.is_file():
            out.append(Member(path.relative_to(root).as_posix(), path.read_bytes()))
    return out


def write(members):
    """The archive's bytes: local headers and data, the table of members, its end record (and
    the zip64 end records when a count or a size does not fit its 16 or 32 bits)."""
    body, table = bytearray(), bytearray()
    for m in members:
        name = m.name.encode()
        big = m.declared >= 0xFFFFFFFF
        extra = struct.pack("<HHQQ", 1, 16, m.declared, len(m.data)) if big else b""
        size32 = 0xFFFFFFFF if big else m.declared
        csize32 = 0xFFFFFFFF if big else len(m.data)
        offset = len(body)
        body += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45 if big else 20, 0, 0, 0, 0, m.crc,
                            csize32, size32, len(name), len(extra)) + name + extra + m.data
        mode = (stat.S_IFLNK | 0o777) if m.link else (stat.S_IFREG | 0o644)
        table += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, (3 << 8) | 45, 45 if big else 20,
                             0, 0, 0, 0, m.crc, csize32, size32, len(name), len(extra), 0, 0, 0,
                             mode << 16, offset) + name + extra
    at, count = len(body), len(members)
    out = body + table
    if count >= 0xFFFF:
        end64 = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count,
                           len(table), at)
        out += struct.pack("<IIQI", 0x07064B50, 0, end64, 1)
    short = min(count, 0xFFFF)
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, short, short, len(table), at, 0)
    return bytes(out)


def main(argv):
    if len(argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    out, data = pathlib.Path(argv[1]), pathlib.Path(argv[2])
    members = read_folder(data)
    cut = 0

    def replace(m):
        members[:] = [x for x in members if x.name != m.name] + [m]

    for change in argv[3:]:
        kind, _, what = change.partition(":")
        member, _, value = what.partition("=")
        if kind == "text":
            replace(Member(member, value.encode()))
        elif kind == "declare":
            m = next(x for x in members if x.name == member)
            m.declared = int(value)
        elif kind == "link":
            replace(Member(member, value.encode(), link=True))
        elif kind == "twice":
            members.append(Member(member, b"{}"))
        elif kind == "deep":
            members.append(Member("assets/art/" + "d/" * int(member) + "deep.svg", b"<svg/>"))
        elif kind == "many":
            members += [Member(f"assets/art/many/{i}.svg", b"") for i in range(int(member))]
        elif kind == "cut":
            cut = int(member)
        else:
            print(f"unknown change {change}", file=sys.stderr)
            return 2
    archive = write(members)
    out.write_bytes(archive[:len(archive) - cut] if cut else archive)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
