#!/usr/bin/env python3
"""Writes the table, index and update-list fixtures of the engine_table tests.

Each file is spelled out here entry by entry and line by line, from the file formats alone,
so that the tests compare the program's output with bytes it did not make itself.
Run from anywhere: python3 make_fixtures.py (writes next to this script).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
BOM = b"\xef\xbb\xbf"


def entry(data: bytes) -> bytes:
    return struct.pack("<i", len(data)) + data


def block(texts, encoding):
    return b"".join(entry(t.encode(encoding)) for t in ["#FOLDERLIST#"] + texts)


def write(name, data: bytes):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


def no_case_key(line: str) -> bytes:
    # Upper case, then UTF-16 code units: the order the program keeps (only characters whose
    # upper case is one character appear in these fixtures).
    return line.upper().encode("utf-16-be")


# Two blocks in code page 932. "表" is 0x95 0x5C: its second byte is the delimiter's byte.
PHOTOS = ["D:\\写真", "D:\\写真\\2023\\", "D:\\写真\\2023\\夏.jpg", "D:\\写真\\表紙.png"]
ARCHIVE = ["c:\\archive", "c:\\archive\\Readme.txt", "c:\\archive\\ﾃｽﾄ.txt"]
photos = block(PHOTOS, "cp932")
archive = block(ARCHIVE, "cp932")
write("two_blocks.tbl", photos + archive)
# Sorted without regard to case: "c:\archive" comes first although it was added second.
write("two_blocks.tat", f"c:\\archive={len(photos)}\r\nD:\\写真=0\r\n".encode("cp932"))

# A table that needed UTF-8 from its first block: the marker entry, then UTF-8 entries.
KOREAN = ["E:\\한국어", "E:\\한국어\\문서.txt", "E:\\한국어\\😀.png"]
marker = entry(b"#UTF8#")
write("utf8.tbl", marker + block(KOREAN, "utf-8"))
write("utf8.tat", BOM + f"E:\\한국어={len(marker)}\r\n".encode("utf-8"))

# two_blocks after the Korean folder was added: rewritten as UTF-8, blocks in their old order.
p8, a8, k8 = (block(x, "utf-8") for x in (PHOTOS, ARCHIVE, KOREAN))
write("converted.tbl", marker + p8 + a8 + k8)
write("converted.tat", BOM + (
    f"c:\\archive={len(marker) + len(p8)}\r\n"
    f"D:\\写真={len(marker)}\r\n"
    f"E:\\한국어={len(marker) + len(p8) + len(a8)}\r\n").encode("utf-8"))

# Update lists.
UPDATE = [
    "C:\\Src\\=C:\\Src\\a.txt",
    "c:\\src\\=c:\\src\\B.txt",
    "C:\\Src\\=C:\\Src\\資料\\報告.doc",
    "C:\\Src\\=C:\\Src\\表.xls",
    "D:\\メモ.txt=D:\\メモ.txt",
    "C:\\Src\\sub\\=C:\\Src\\sub\\ｿﾌﾄ.exe",
]
write("update.upd", "".join(l + "\r\n" for l in sorted(UPDATE, key=no_case_key)).encode("cp932"))

# In UTF-16 order the emoji (a surrogate pair, D83D) sorts before the full-width "ｚ" (FF5A,
# upper case FF3A), though its code point is higher.
UPDATE_UTF8 = [
    "C:\\Src\\=C:\\Src\\ｚ.txt",
    "C:\\Src\\=C:\\Src\\😀.txt",
    "C:\\Src\\=C:\\Src\\한.txt",
    "C:\\Src\\=C:\\Src\\写真.jpg",
]
write("update_utf8.upd",
      BOM + "".join(l + "\r\n" for l in sorted(UPDATE_UTF8, key=no_case_key)).encode("utf-8"))

# Seeds of the fuzz_table_reader target: table bytes, "\0TAT\0", index bytes.
SEEDS = os.path.join(HERE, "..", "..", "fuzz", "corpus", "fuzz_table_reader")
os.makedirs(SEEDS, exist_ok=True)
SEP = b"\0TAT\0"


def seed(name, table: bytes, index: bytes):
    with open(os.path.join(SEEDS, name), "wb") as f:
        f.write(table + SEP + index)


def read(name):
    with open(os.path.join(HERE, name), "rb") as f:
        return f.read()


for base in ("two_blocks", "utf8", "converted"):
    seed(base, read(base + ".tbl"), read(base + ".tat"))
data = block(["C:\\Data", "C:\\Data\\a.txt"], "cp932")
seed("truncated", data[:-3], b"C:\\Data=0\r\n")
seed("negative_length", data + struct.pack("<i", -1), b"C:\\Data=0\r\n")
seed("too_long", data + struct.pack("<i", 262145) + b"x" * 16, b"C:\\Data=0\r\n")
seed("offset_past_end", data, b"C:\\Data=9999\r\n")
seed("offset_inside", data, b"C:\\Data=4\r\n")
seed("offset_garbage", data, b"C:\\Data=abc\r\n")
seed("other_folder", data, b"C:\\Other=0\r\nC:\\Data\r\n")
seed("empty", b"", b"")
# A last byte that is odd makes the fuzzer's listing Korean: this one turns the table to UTF-8.
seed("two_blocks_korean", read("two_blocks.tbl"), read("two_blocks.tat") + b"#")
