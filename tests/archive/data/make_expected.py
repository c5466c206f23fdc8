#!/usr/bin/env python3
"""Writes expected.txt: what an independent reader (lsar from unar) lists for every archive
under samples/ and jlha/, one entry per line, tab-separated:

    archive  index  name  kind  method  packed  size  crc  modified

kind is "d" for a folder entry and "f" otherwise; modified is the time the reader gives, in
its own terms (DOS fields as they are, or the Unix time as UTC).  Names are lsar's decoding.
Where lsar is known to be wrong or differs from Orvane's documented choices, the fix-ups
below say so; their values were checked with 7z and lhasa.""" 
import json, os, subprocess, sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Damaged on purpose: tested for their errors, not listed here.
SKIP = {"samples/probe/p18_l2_bad_hdr_crc.lzh", "samples/probe/p33_l1_bad_checksum.lzh"}
# p13 stores UTF-8 bytes without saying so. Orvane reads unlabelled names as code page 932
# and takes UTF-8 only for a component that is not valid code page 932 (here the folder).
NAMES = {
    ("samples/probe/p13_l2_utf8_plain.lzh", 0):
        "日本語/" + "ファイル.txt".encode("utf-8").decode("cp932"),
}
# lsar misreads extended header 0x41 (Windows time stamps), which Orvane ignores: the base
# header's time, as 7z gives it.
DATES = {
    ("samples/probe/p09_l2_winft.lzh", 0): "2021-03-04 05:06:09",
    ("samples/probe/p11_l1_winft.lzh", 0): "2021-03-04 05:06:08",
    ("samples/probe/p29_l2_winft_same.lzh", 0): "2021-03-04 05:06:09",
}
# lsar lists nothing for p07 (its first header is 256 bytes long); its entries are those of
# p28, as 7z and lhasa list them.
SAME_AS = {"samples/probe/p07_l2_hdr256_nopad.lzh": "samples/probe/p28_l2_hdr256_avoid_common.lzh"}

def archives():
    for top in ("samples", "jlha"):
        for root, _, files in os.walk(os.path.join(HERE, top)):
            for f in sorted(files):
                if f.endswith(".lzh"):
                    rel = os.path.relpath(os.path.join(root, f), HERE).replace(os.sep, "/")
                    if rel not in SKIP:
                        yield rel

def main():
    out = []
    for rel in sorted(archives()):
        listing = json.loads(subprocess.run(["lsar", "-j", os.path.join(HERE, SAME_AS.get(rel, rel))],
                                            capture_output=True, check=True).stdout)
        for i, e in enumerate(listing["lsarContents"]):
            name = NAMES.get((rel, i), e["XADFileName"])
            kind = "d" if e.get("XADIsDirectory") else "f"
            modified = DATES.get((rel, i), e["XADLastModificationDate"][:19])
            out.append("\t".join([rel, str(i), name, kind, e["XADCompressionName"],
                                  str(e.get("XADCompressedSize", 0)), str(e.get("XADFileSize", 0)),
                                  "%04x" % e.get("LHACRC16", 0), modified]))
    with open(os.path.join(HERE, "expected.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")

if __name__ == "__main__":
    sys.exit(main())
