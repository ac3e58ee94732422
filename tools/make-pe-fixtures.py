#!/usr/bin/env python3
"""Writes small Windows library files with icon resources for the icon reader's tests.

icons.dll: a minimal PE32 file whose one ".rsrc" section holds two icon groups.
  group id 1 (position 0): 16 px bitmap, 24 bits, opaque red, its top row masked out;
                           32 px PNG, opaque green.
  group id 2 (position 1): 16 px PNG, opaque blue;
                           32 px bitmap, 32 bits, yellow with alpha 200.
The variants below keep that layout and lie in one place each:
  lying-size.dll   the data entry of icon 2 claims 0x7FFFFFF0 bytes
  lying-root.dll   the resource directory's address lies past the end of the file
  loop.dll         the icon-group type's subdirectory points back at the root
  lying-count.dll  the root directory claims 65535 named and 65535 numbered entries
overlapping.dll: one group of 64 entries naming icons 100..163, whose data entries all point
  at the one 128 px 32-bit bitmap of icon 100 (about 66 KB each, 4.3 MB together)
Usage: make-pe-fixtures.py <output folder>  (tests/data/pe; icons.dll, loop.dll,
lying-size.dll and overlapping.dll are also the seeds in fuzz/corpus/fuzz_pe_icons)
"""
import os
import struct
import sys
import zlib

SECTION_RVA = 0x1000
SECTION_FILE = 0x200


def png(side, rgba):
    raw = b"".join(b"\0" + bytes(rgba) * side for _ in range(side))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", side, side, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def bitmap(side, bits, bgra, masked_top_rows=0):
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, bits, 0, 0, 0, 0, 0, 0)
    row = bytes(bgra[: bits // 8]) * side
    row += b"\0" * ((-len(row)) % 4)
    colour = row * side
    mask_row_bytes = (side + 31) // 32 * 4
    mask = b""
    for y in range(side):  # bottom-up: the last rows stored are the top of the picture
        masked = y >= side - masked_top_rows
        mask += (b"\xff" if masked else b"\0") * mask_row_bytes
    return header + colour + mask


# (id, data, width, bits); groups: (id, [icon ids])
ICONS = [
    (1, bitmap(16, 24, (0, 0, 255, 255), masked_top_rows=1), 16, 24),
    (2, png(32, (0, 255, 0, 255)), 32, 32),
    (3, png(16, (0, 0, 255, 255)), 16, 32),
    (4, bitmap(32, 32, (0, 255, 255, 200)), 32, 32),
]
GROUPS = [(1, [1, 2]), (2, [3, 4])]


def directory(numbered):
    return struct.pack("<IIHHHH", 0, 0, 0, 0, 0, numbered)


def resources(icons=None, groups=None):
    """The resource tree: root, the two type directories, one language directory per name,
    the data entries and then the data. Returns the bytes and the offsets the variants patch."""
    icons = ICONS if icons is None else icons
    groups = GROUPS if groups is None else groups
    by_id = {i[0]: i for i in icons}
    group_data = []
    for gid, members in groups:
        g = struct.pack("<HHH", 0, 1, len(members))
        for m in members:
            _, data, side, bits = by_id[m]
            g += struct.pack("<BBBBHHIH", side % 256, side % 256, 0, 0, 1, bits, len(data), m)
        group_data.append((gid, g))
    names = [(3, [(i[0], i[1]) for i in icons]), (14, group_data)]

    root = 0
    type_dirs = 16 + 8 * len(names)
    offsets = {}
    layout = []  # (type, id, language dir offset, data entry offset, data)
    at = type_dirs
    type_at = []
    for kind, items in names:
        type_at.append(at)
        at += 16 + 8 * len(items)
    lang_at = at
    all_items = [(kind, rid, data) for kind, items in names for rid, data in items]
    at += len(all_items) * (16 + 8)
    entry_at = at
    at += len(all_items) * 16
    data_at = at
    out = bytearray(at)
    out[root : root + 16] = directory(len(names))
    index = 0
    for t, (kind, items) in enumerate(names):
        struct.pack_into("<II", out, 16 + 8 * t, kind, 0x80000000 | type_at[t])
        out[type_at[t] : type_at[t] + 16] = directory(len(items))
        for n, (rid, data) in enumerate(items):
            lang = lang_at + index * 24
            entry = entry_at + index * 16
            struct.pack_into("<II", out, type_at[t] + 16 + 8 * n, rid, 0x80000000 | lang)
            out[lang : lang + 16] = directory(1)
            struct.pack_into("<II", out, lang + 16, 0x409, entry)
            while len(out) % 4:
                out.append(0)
            struct.pack_into("<IIII", out, entry, SECTION_RVA + len(out), len(data), 0, 0)
            offsets[(kind, rid)] = entry
            out += data
            index += 1
    offsets["type14"] = 16 + 8 * 1
    return bytes(out), offsets


def pe(rsrc, root_rva=SECTION_RVA):
    b = bytearray(SECTION_FILE)
    b[0:2] = b"MZ"
    struct.pack_into("<I", b, 0x3C, 0x40)
    b[0x40:0x44] = b"PE\0\0"
    coff = 0x44
    struct.pack_into("<HHIIIHH", b, coff, 0x14C, 1, 0, 0, 0, 224, 0x2102)
    opt = coff + 20
    struct.pack_into("<H", b, opt, 0x10B)
    struct.pack_into("<I", b, opt + 92, 16)
    struct.pack_into("<II", b, opt + 96 + 2 * 8, root_rva, len(rsrc))
    section = opt + 224
    raw = len(rsrc) + (-len(rsrc)) % 0x200
    b[section : section + 8] = b".rsrc\0\0\0"
    struct.pack_into("<IIII", b, section + 8, len(rsrc), SECTION_RVA, raw, SECTION_FILE)
    struct.pack_into("<I", b, section + 36, 0x40000040)
    return bytes(b) + rsrc + b"\0" * (raw - len(rsrc))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    os.makedirs(out, exist_ok=True)
    rsrc, offsets = resources()
    files = {"icons.dll": pe(rsrc), "lying-root.dll": pe(rsrc, root_rva=0x7FFF0000)}

    lying = bytearray(rsrc)
    struct.pack_into("<I", lying, offsets[(3, 2)] + 4, 0x7FFFFFF0)
    files["lying-size.dll"] = pe(bytes(lying))

    loop = bytearray(rsrc)
    struct.pack_into("<I", loop, offsets["type14"] + 4, 0x80000000)
    files["loop.dll"] = pe(bytes(loop))

    counts = bytearray(rsrc)
    struct.pack_into("<HH", counts, 12, 0xFFFF, 0xFFFF)
    files["lying-count.dll"] = pe(bytes(counts))

    big = bitmap(128, 32, (0, 0, 255, 255))
    many = [(100, big, 128, 32)] + [(i, b"", 128, 32) for i in range(101, 164)]
    rsrc, offsets = resources(many, [(1, list(range(100, 164)))])
    overlapping = bytearray(rsrc)
    first = struct.unpack_from("<II", overlapping, offsets[(3, 100)])
    for i in range(101, 164):
        struct.pack_into("<II", overlapping, offsets[(3, i)], *first)
    files["overlapping.dll"] = pe(bytes(overlapping))
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
