#!/usr/bin/env python3
"""Writes the damaged archives kept beside this script (run it from this folder).

Each holds one entry, "English/Hello.txt", whose central directory lies:
  compressed-4gib.zip        a compressed size of 0xFFFFFFF0 bytes in a 200-byte file
  zip64-compressed-1tib.zip  a ZIP64 compressed size of 1 TiB
  inflates-past-size.zip     data that inflates to more than the declared size

and one holds several entries whose bytes overlap:
  overlapping.zip            "English/One.txt" and "English/Next.txt" are sound;
                             "English/Two.txt" and "English/Same.txt" start at the same place;
                             "English/Long.txt" claims compressed data that runs over the
                             header of the entry after it; "English/Last.txt" claims data
                             that runs into the central directory
"""
import struct
import zlib

TEXT = b"I love you so\r\n" * 4
NAME = b"English/Hello.txt"


def archive(size, compressed_size, data, zip64_sizes=None):
    crc = zlib.crc32(TEXT[:size]) if size <= len(TEXT) else zlib.crc32(TEXT)
    local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(data), size, len(NAME), 0) + NAME + data
    extra = b""
    csize32, size32 = compressed_size, size
    if zip64_sizes:
        extra = struct.pack("<HHQQ", 1, 16, *zip64_sizes)
        csize32 = size32 = 0xFFFFFFFF
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, 0, 8, 0, 0, crc, csize32, size32,
                          len(NAME), len(extra), 0, 0, 0, 0, 0) + NAME + extra
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 1, 1, len(central), len(local), 0)
    return local + central + end


deflater = zlib.compressobj(9, zlib.DEFLATED, -15)
packed = deflater.compress(TEXT) + deflater.flush()
with open("compressed-4gib.zip", "wb") as f:
    f.write(archive(len(TEXT), 0xFFFFFFF0, packed))
with open("zip64-compressed-1tib.zip", "wb") as f:
    f.write(archive(len(TEXT), 0, packed, zip64_sizes=(len(TEXT), 1 << 40)))
with open("inflates-past-size.zip", "wb") as f:
    f.write(archive(20, len(packed), packed))


def overlapping():
    """Local headers in the order given; each central record may say it lies elsewhere
    (`at`, the index of another entry) or has more compressed data (`more`)."""
    entries = [("English/One.txt", {}), ("English/Two.txt", {}), ("English/Same.txt", {"at": 1}),
               ("English/Long.txt", {"more": 40}), ("English/Next.txt", {}), ("English/Last.txt", {"more": 1})]
    locals_, offsets, body = [], [], b""
    for name, _ in entries:
        data = packed
        offsets.append(len(body))
        header = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, zlib.crc32(TEXT), len(data), len(TEXT),
                             len(name), 0)
        body += header + name.encode() + data
        locals_.append(len(data))
    central = b""
    for i, (name, lie) in enumerate(entries):
        at = offsets[lie.get("at", i)]
        csize = locals_[lie.get("at", i)] + lie.get("more", 0)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, zlib.crc32(TEXT), csize,
                               len(TEXT), len(name), 0, 0, 0, 0, 0, at) + name.encode()
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), len(body), 0)
    return body + central + end


with open("overlapping.zip", "wb") as f:
    f.write(overlapping())
