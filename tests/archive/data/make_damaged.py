#!/usr/bin/env python3
"""Writes written/damaged/*.lzh: Orvane's golden archives with one fault each, the header
sums and CRCs set right again where the fault is meant to be elsewhere.  archive_tests
expects the error each one names; the fuzzers start from them."""
import os, struct

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "written")
OUT = os.path.join(SRC, "damaged")

def crc16(data):
    crc = 0
    for b in data:
        crc ^= b
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc

def headers(a):
    """(offset, header size, data size) of each entry of a well-formed archive."""
    out, at = [], 0
    while at < len(a) and a[at] != 0:
        level = a[at + 20]
        if level == 0:
            size = a[at] + 2
            data = struct.unpack_from("<I", a, at + 7)[0]
        elif level == 1:
            size = a[at] + 2
            nxt = struct.unpack_from("<H", a, at + size - 2)[0]
            while nxt:
                size += nxt
                nxt = struct.unpack_from("<H", a, at + size - 2)[0]
            data = struct.unpack_from("<I", a, at + 7)[0] - (size - (a[at] + 2))
        else:
            size = struct.unpack_from("<H", a, at)[0]
            data = struct.unpack_from("<I", a, at + 7)[0]
        out.append((at, size, data))
        at += size + data
    return out

def fix(a, at, size):
    """Sets the level-0/1 sum and the header CRC (extended header 0 first) of one header."""
    level = a[at + 20]
    if level in (0, 1):
        base = a[at] + 2
        a[at + 1] = sum(a[at + 2:at + base]) & 0xFF
    if level == 1:
        crc_at = at + a[at] + 2 + 1
    elif level == 2:
        crc_at = at + 27
    else:
        return
    a[crc_at:crc_at + 2] = b"\0\0"
    a[crc_at:crc_at + 2] = struct.pack("<H", crc16(a[at:at + size]))

def load(name):
    with open(os.path.join(SRC, name), "rb") as f:
        return bytearray(f.read())

def entry(a, name_bytes):
    for h in headers(a):
        if name_bytes in a[h[0]:h[0] + h[1]]:
            return h
    raise KeyError(name_bytes)

def main():
    os.makedirs(OUT, exist_ok=True)
    made = {}
    l1, l2, l0 = load("l1_lh5.lzh"), load("l2_lh5.lzh"), load("l0_lh5.lzh")
    text1 = entry(l1, b"text.txt")
    text2 = entry(l2, b"text.txt")
    hs1 = headers(l1)

    made["truncated_header"] = l1[:hs1[1][0] + 10]
    made["truncated_data"] = l1[:text1[0] + text1[1] + text1[2] // 2]

    a = bytearray(l1); a[hs1[0][0] + 1] ^= 0x55
    made["bad_checksum"] = a

    a = bytearray(l2); a[27] ^= 0x01
    made["bad_header_crc"] = a

    a = bytearray(l1); at = text1[0]; n = a[at + 21]
    struct.pack_into("<H", a, at + 22 + n, struct.unpack_from("<H", a, at + 22 + n)[0] ^ 0x1234)
    fix(a, at, text1[1]); made["bad_data_crc"] = a

    a = bytearray(l1); at = text1[0]; a[at + 2:at + 7] = b"-lh9-"
    fix(a, at, text1[1]); made["unknown_method"] = a

    a = bytearray(l0); at = headers(l0)[0][0]; a[at + 21] = 0xF0
    fix(a, at, headers(l0)[0][1]); made["l0_name_past_header"] = a

    a = bytearray(l1); at = hs1[0][0]; a[at + 21] = 0xE0
    fix(a, at, hs1[0][1]); made["l1_name_past_header"] = a

    # The stream holds more symbols than the (now smaller) original size.
    a = bytearray(l1); at = text1[0]
    struct.pack_into("<I", a, at + 11, struct.unpack_from("<I", a, at + 11)[0] - 100)
    fix(a, at, text1[1]); made["lh5_past_size"] = a

    # The stream ends before the original size is reached: the archive ends with its data.
    a = bytearray(l2[:text2[0] + text2[1] + text2[2] // 2]); at = text2[0]
    struct.pack_into("<I", a, at + 7, text2[2] // 2)
    fix(a, at, text2[1]); made["lh5_ends_early"] = a + b"\0"

    a = bytearray(l1); at = hs1[0][0]
    struct.pack_into("<I", a, at + 7, 0x7FFFFFF0)
    fix(a, at, hs1[0][1]); made["size_past_file"] = a

    # Level 2: the first extended header claims more than the header holds.
    a = bytearray(l2); struct.pack_into("<H", a, 24, 0x7000)
    fix(a, 0, headers(l2)[0][1]); made["ext_past_header"] = a

    # Level 1: an extended header shorter than its own type and size fields.
    a = bytearray(l1); at = hs1[0][0]
    struct.pack_into("<H", a, at + a[at] + 2 - 2, 2)
    fix(a, at, hs1[0][1]); made["ext_too_short"] = a

    made["trailing_garbage"] = l1 + b"garbage after the end"
    made["not_an_archive"] = bytearray(b"PK\x03\x04 this is something else entirely")

    for name, data in made.items():
        with open(os.path.join(OUT, name + ".lzh"), "wb") as f:
            f.write(data)

if __name__ == "__main__":
    main()
