#!/usr/bin/env python3
"""Synthetic source trees for the mirroring benchmark, reproducible from a seed.

    gen_tree.py make PRESET SEED OUT        a tree of the preset's shape
    gen_tree.py mutate BASE SEED OUT        BASE with 1% changed, 1% removed, 1% added
    gen_tree.py pack SEED BYTES OUT         mixed text and binaries for the packing scenario
    gen_tree.py stats DIR                   files, folders and bytes of a tree

A tree has nested folders, file sizes from a few bytes to a few MB (most small, a tail of
large ones), a share of hidden entries (dot names, and the DOS attribute in the
user.DOSATTRIB extended attribute that Wine reads), read-only files and Japanese names.
Last-write times lie in the past with sub-second digits. The same preset and seed give the
same names, sizes, contents, times and attributes.

`make` writes OUT.json beside OUT: what was made (for the checks of bench.py). `mutate`
makes OUT from hard links to BASE (so only the changed and added files take space) and
writes OUT.json with the changed, removed and added paths, relative and with "/".
"""

import json
import os
import random
import shutil
import stat
import sys

# files, folders per file, and the size mixture: (weight, smallest, largest) in bytes, each
# part log-uniform.
PRESETS = {
    "small": dict(files=2000, files_per_folder=20,
                  sizes=[(0.85, 8, 8 << 10), (0.1465, 8 << 10, 128 << 10), (0.0035, 128 << 10, 3 << 20)]),
    "medium": dict(files=20000, files_per_folder=25,
                   sizes=[(0.85, 8, 8 << 10), (0.1465, 8 << 10, 128 << 10), (0.0035, 128 << 10, 3 << 20)]),
    # For listing and comparison: many small files.
    "large": dict(files=100000, files_per_folder=30,
                  sizes=[(0.97, 1, 2 << 10), (0.03, 2 << 10, 32 << 10)]),
    # Scale: a million files of the large tree's shape, for the no-change run alone.
    "huge": dict(files=1000000, files_per_folder=30,
                 sizes=[(0.97, 1, 2 << 10), (0.03, 2 << 10, 32 << 10)]),
}

HIDDEN_ATTRIBUTE = 0x2
SYSTEM_ATTRIBUTE = 0x4

WORDS = ("report data notes draft final backup image photo budget plan invoice minutes "
         "summary project archive music video source build config readme letter memo "
         "schedule list table chart sample test old new copy work home family travel").split()
JAPANESE = ("資料 写真 報告 会議 議事録 見積書 請求書 設計図 日報 月次 予算 顧客 社内 旅行 家族 "
            "音楽 文書 新しいフォルダー バックアップ 表計算 画像 メモ 年賀状 ﾃﾞｰﾀ ｶﾀﾛｸﾞ 案内 "
            "取扱説明 提案書 契約書 名簿 住所録 ～下書き～ 第①版").split()
# Names a user may have that code page 932 cannot hold.
FOREIGN = ["Café", "Müller", "Ελλάδα", "한글"]
TEXT_EXT = [".txt", ".log", ".csv", ".ini", ".htm", ".c", ".xml", ".md"]
BINARY_EXT = [".jpg", ".png", ".zip", ".bin", ".dat", ".xls", ".doc", ".pdf", ".exe", ".mp3"]

POOL_BYTES = 4 << 20
EPOCH_FROM = 1546300800  # 2019-01-01
EPOCH_TO = 1767139200    # 2025-12-31


def pools(rnd):
    """A pool of random bytes and one of text, sliced for file contents."""
    binary = rnd.randbytes(POOL_BYTES)
    words = WORDS + ["設定", "確認", "日本語", "ファイル", "送信"]
    parts, n = [], 0
    while n < POOL_BYTES:
        line = " ".join(rnd.choice(words) for _ in range(rnd.randint(3, 14)))
        line = f"{rnd.randint(0, 99999):05d} {line}\r\n"
        parts.append(line)
        n += len(line.encode("utf-8"))
    text = "".join(parts).encode("utf-8")[:POOL_BYTES]
    return binary, text


def content(rnd, pool, size):
    out = bytearray()
    while len(out) < size:
        at = rnd.randrange(POOL_BYTES)
        out += pool[at:at + size - len(out)]
    return bytes(out)


def log_uniform(rnd, lo, hi):
    import math
    return int(round(math.exp(rnd.uniform(math.log(lo), math.log(hi)))))


def draw_size(rnd, mixture):
    r = rnd.random()
    for weight, lo, hi in mixture:
        if r < weight:
            return log_uniform(rnd, lo, hi)
        r -= weight
    weight, lo, hi = mixture[-1]
    return log_uniform(rnd, lo, hi)


def draw_time(rnd):
    return rnd.randrange(EPOCH_FROM, EPOCH_TO) * 10**9 + rnd.randrange(10**7) * 100


class Namer:
    """Names unique per folder without regard to case, as Windows sees them."""

    def __init__(self, rnd):
        self.rnd = rnd
        self.taken = {}

    def name(self, folder, stem_kind, ext):
        rnd = self.rnd
        used = self.taken.setdefault(folder, set())
        while True:
            r = rnd.random()
            if r < stem_kind.get("foreign", 0):
                stem = f"{rnd.choice(FOREIGN)}_{rnd.randint(1, 999)}"
            elif r < stem_kind.get("foreign", 0) + stem_kind.get("japanese", 0):
                stem = f"{rnd.choice(JAPANESE)}{rnd.randint(1, 9999)}"
            else:
                stem = f"{rnd.choice(WORDS)}_{rnd.randint(1, 99999)}"
            if stem_kind.get("dot"):
                stem = "." + stem
            n = stem + ext
            if n.upper() not in used:
                used.add(n.upper())
                return n


def set_dos_attributes(path, attributes):
    os.setxattr(path, "user.DOSATTRIB", b"0x%x" % attributes, follow_symlinks=False)


def make(preset, seed, out):
    p = PRESETS[preset]
    rnd = random.Random(f"{preset}/{seed}")
    binary, text = pools(rnd)
    namer = Namer(rnd)
    if os.path.exists(out):
        remove_tree(out)
    os.makedirs(out)

    # Folders: each new one under a random earlier one, nesting at most 7 deep.
    folders = [("", 0, False)]  # (relative path, depth, hidden)
    n_folders = max(1, p["files"] // p["files_per_folder"])
    for _ in range(n_folders - 1):
        # Hidden folders stay leaves, so that their share of the files stays small.
        parent, depth, hidden = rnd.choice(folders)
        if depth >= 7 or hidden:
            parent, depth, hidden = folders[0]
        r = rnd.random()
        kind = {"japanese": 0.15, "foreign": 0.005}
        dot = r < 0.02
        attr_hidden = 0.02 <= r < 0.03
        if dot:
            kind["dot"] = True
        name = namer.name(parent, kind, "")
        rel = f"{parent}/{name}" if parent else name
        os.mkdir(os.path.join(out, rel))
        if attr_hidden:
            set_dos_attributes(os.path.join(out, rel), HIDDEN_ATTRIBUTE)
        folders.append((rel, depth + 1, hidden or dot or attr_hidden))

    files = []
    for _ in range(p["files"]):
        folder, _, in_hidden = rnd.choice(folders)
        size = draw_size(rnd, p["sizes"])
        is_text = rnd.random() < 0.5
        ext = rnd.choice(TEXT_EXT if is_text else BINARY_EXT)
        r = rnd.random()
        kind = {"japanese": 0.12, "foreign": 0.003}
        attributes = 0
        if r < 0.02:
            kind["dot"] = True
        elif r < 0.03:
            attributes = HIDDEN_ATTRIBUTE
        elif r < 0.033:
            attributes = HIDDEN_ATTRIBUTE | SYSTEM_ATTRIBUTE
        read_only = rnd.random() < 0.03
        name = namer.name(folder, kind, ext)
        rel = f"{folder}/{name}" if folder else name
        write_file(os.path.join(out, rel), content(rnd, text if is_text else binary, size),
                   draw_time(rnd), attributes, read_only)
        files.append(dict(path=rel, size=size, hidden_folder=in_hidden,
                          hidden=bool(attributes) or name.startswith("."), read_only=read_only))

    manifest = dict(preset=preset, seed=seed, files=len(files),
                    folders=len(folders) - 1, bytes=sum(f["size"] for f in files),
                    visible_files=sum(not f["hidden_folder"] for f in files),
                    visible_folders=sum(not h for _, _, h in folders[1:]))
    with open(out + ".json", "w", encoding="utf-8") as f:
        json.dump(dict(manifest, entries=files), f, ensure_ascii=False)
    return manifest


def write_file(path, data, mtime_ns, attributes=0, read_only=False):
    fd = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    try:
        os.write(fd, data)
    finally:
        os.close(fd)
    if attributes:
        set_dos_attributes(path, attributes)
    os.utime(path, ns=(mtime_ns, mtime_ns))
    if read_only:
        os.chmod(path, 0o444)


def remove_tree(path):
    def writable(func, p, _):
        os.chmod(os.path.dirname(p), 0o755)
        func(p)
    shutil.rmtree(path, onerror=writable)


def mutate(base, seed, out):
    with open(base + ".json", encoding="utf-8") as f:
        made = json.load(f)
    rnd = random.Random(f"mutate/{made['preset']}/{made['seed']}/{seed}")
    binary, text = pools(rnd)
    if os.path.exists(out):
        remove_tree(out)
    import subprocess
    subprocess.run(["cp", "-al", base, out], check=True)

    # Only files every peer sees: outside hidden folders.
    candidates = sorted(e["path"] for e in made["entries"] if not e["hidden_folder"])
    n = max(1, round(made["files"] * 0.01))
    picked = rnd.sample(candidates, 2 * n)
    changed, removed = sorted(picked[:n]), sorted(picked[n:])
    sizes = {e["path"]: e["size"] for e in made["entries"]}
    for rel in changed:
        path = os.path.join(out, rel)
        st = os.stat(path)
        attributes = None
        try:
            attributes = os.getxattr(path, "user.DOSATTRIB")
        except OSError:
            pass
        os.unlink(path)  # a new inode: BASE keeps its own
        size = max(1, int(sizes[rel] * rnd.uniform(0.8, 1.25)))
        is_text = os.path.splitext(rel)[1] in TEXT_EXT
        write_file(path, content(rnd, text if is_text else binary, size),
                   st.st_mtime_ns + (86400 + rnd.randrange(86400)) * 10**9)
        if attributes:
            os.setxattr(path, "user.DOSATTRIB", attributes)
        os.chmod(path, stat.S_IMODE(st.st_mode))
    for rel in removed:
        os.unlink(os.path.join(out, rel))

    # Added: most in folders that exist, some in new folders.
    visible_folders = sorted({os.path.dirname(p) for p in candidates})
    namer = Namer(rnd)
    added, added_folders = [], []
    mixture = PRESETS[made["preset"]]["sizes"]
    for i in range(n):
        folder = rnd.choice(visible_folders)
        if rnd.random() < 0.2:
            name = namer.name(folder, {"japanese": 0.3}, "")
            new = f"{folder}/追加_{name}" if folder else f"追加_{name}"
            if not os.path.exists(os.path.join(out, new)):
                os.mkdir(os.path.join(out, new))
                added_folders.append(new)
            folder = new
        is_text = rnd.random() < 0.5
        name = "new_" + namer.name(folder, {"japanese": 0.12}, rnd.choice(TEXT_EXT if is_text else BINARY_EXT))
        rel = f"{folder}/{name}" if folder else name
        write_file(os.path.join(out, rel), content(rnd, text if is_text else binary, draw_size(rnd, mixture)),
                   EPOCH_TO * 10**9 + rnd.randrange(86400 * 10**9))
        added.append(rel)
    record = dict(base=os.path.abspath(base), changed=changed, removed=removed,
                  added=sorted(added), added_folders=sorted(added_folders))
    with open(out + ".json", "w", encoding="utf-8") as f:
        json.dump(record, f, ensure_ascii=False)
    return record


def pack(seed, total, out):
    """Documents, logs and sources next to photos, archives and programs."""
    rnd = random.Random(f"pack/{seed}/{total}")
    binary, text = pools(rnd)
    namer = Namer(rnd)
    if os.path.exists(out):
        remove_tree(out)
    os.makedirs(out)
    folders = [""]
    for _ in range(12):
        parent = rnd.choice(folders)
        name = namer.name(parent, {"japanese": 0.4}, "")
        rel = f"{parent}/{name}" if parent else name
        os.mkdir(os.path.join(out, rel))
        folders.append(rel)
    made, count = 0, 0
    while made < total:
        is_text = rnd.random() < 0.6
        size = min(total - made, draw_size(rnd, [(0.8, 200, 64 << 10), (0.2, 64 << 10, 2 << 20)]))
        size = max(size, 1)
        folder = rnd.choice(folders)
        name = namer.name(folder, {"japanese": 0.2}, rnd.choice(TEXT_EXT if is_text else BINARY_EXT))
        rel = f"{folder}/{name}" if folder else name
        write_file(os.path.join(out, rel), content(rnd, text if is_text else binary, size), draw_time(rnd))
        made += size
        count += 1
    return dict(files=count, bytes=made)


def stats(top):
    files = folders = size = 0
    for root, dirs, names in os.walk(top):
        folders += len(dirs)
        for n in names:
            files += 1
            size += os.lstat(os.path.join(root, n)).st_size
    return dict(files=files, folders=folders, bytes=size)


def main(argv):
    if len(argv) >= 2 and argv[1] == "make" and len(argv) == 5:
        print(json.dumps(make(argv[2], int(argv[3]), argv[4])))
    elif len(argv) >= 2 and argv[1] == "mutate" and len(argv) == 5:
        r = mutate(argv[2], int(argv[3]), argv[4])
        print(json.dumps({k: len(v) for k, v in r.items() if isinstance(v, list)}))
    elif len(argv) >= 2 and argv[1] == "pack" and len(argv) == 5:
        print(json.dumps(pack(int(argv[2]), int(argv[3]), argv[4])))
    elif len(argv) == 3 and argv[1] == "stats":
        print(json.dumps(stats(argv[2])))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
