#!/usr/bin/env python3
"""The mirroring benchmark: Orvane's engine under Wine against the floor and its peers.

Run by bench/run.sh, which builds the programs, makes the Wine prefix, maps drive Q: to
the data folder and exports the prefix's environment; see bench/README.md.

    bench.py --data DIR --bin DIR [--runs N] PRESET...

PRESET is smoke, small, medium, large or huge. For each, the trees are made (or reused when the
generator and seed are unchanged), then every scenario runs each program on the same tree
state, the programs taking turns run after run, and one table per preset gives the medians.
"""

import argparse
import hashlib
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_tree  # noqa: E402
import measure  # noqa: E402
import project_file  # noqa: E402

LOADER = os.environ.get("ORV_WINE_LOADER", "/usr/lib/wine/wine64")
DRIVE = "Q:"
SEED = 1
MUTATION_SEED = 1

# tree preset, runs per scenario, runs of the first mirror, bytes of the packing tree
PRESETS = {
    "smoke": dict(tree="small", runs=1, first_runs=1, pack=5 << 20),
    "small": dict(tree="small", runs=5, first_runs=5, pack=10 << 20),
    "medium": dict(tree="medium", runs=5, first_runs=5, pack=50 << 20),
    # Listing and comparison: the first mirror only lays the destinations out.
    "large": dict(tree="large", runs=3, first_runs=1, pack=0),
    # A million files: start-up and the no-change run only, on destinations made of hard links
    # to the source (a first mirror of it would take the better part of an hour under Wine).
    "huge": dict(tree="huge", runs=2, first_runs=0, pack=0, only=("empty", "nochange"),
                 tools=("orv", "floor"), mutate=False),
}

LABELS = {
    "orv": "Orvane",
    "orvw": "Orvane + window",
    "orvres": "Orvane.exe",
    "orvres-hidden": "Orvane.exe, window hidden",
    "orvpreview": "Orvane preview",
    "floor": "floor",
    "xcopy": "xcopy /D /E",
    "rsync": "rsync -a --delete",
    "rsync-history": "rsync --backup-dir",
    "jlha": "jlha lh5",
    "gzip": "tar + gzip -6",
}

PACK_UNSUPPORTED = 999
# The programs that run Orvane's engine: alone, with the benchmark's receiver, and through the
# resident program Orvane.exe (progress window shown or hidden, log on).
ENGINE_TOOLS = ("orv", "orvw", "orvres", "orvres-hidden")
RESIDENT_FILES = ("Orvane.exe", "Orvane.chm", "orvbench_resident.exe")


def log(*a):
    print(*a, file=sys.stderr, flush=True)


class Bench:
    def __init__(self, data, bindir, runs=None, names=None):
        self.data = os.path.abspath(data)
        self.bindir = os.path.abspath(bindir)
        self.runs_override = runs
        self.prefix = os.environ.get("WINEPREFIX", "")
        if not self.prefix:
            raise SystemExit("bench.py: WINEPREFIX is not set; run bench/run.sh")
        self.engine = os.path.join(self.bindir, "orvengine.exe")
        self.have_engine = os.path.isfile(self.engine)
        self.have_resident = self.have_engine and all(
            os.path.isfile(os.path.join(self.bindir, f)) for f in RESIDENT_FILES)
        self.hold = None
        self.identity = engine_identity(self.engine) if self.have_engine else "not built"
        self.failures = []
        self.results = {}

    # ---- paths

    def win(self, path):
        rel = os.path.relpath(os.path.abspath(path), self.data)
        if rel.startswith(".."):
            raise ValueError(f"{path} is not under {self.data}")
        return DRIVE + "\\" + ("" if rel == "." else rel.replace("/", "\\"))

    # ---- the desktop keeper

    def start_desktop(self):
        """A process that keeps a window open, so that Wine's desktop process stays up, as the
        desktop does on Windows, instead of being started again by every run that makes a
        window."""
        exe = os.path.join(self.data, "bin", "orvbench_receiver.exe")
        self.hold = os.posix_spawn(LOADER, [LOADER, self.win(exe), "--hold"], os.environ,
                                   file_actions=[(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
                                                 (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
                                                 (os.POSIX_SPAWN_DUP2, 1, 2)])
        time.sleep(1.0)

    def stop_desktop(self):
        if self.hold:
            try:
                os.kill(self.hold, 15)
                os.waitpid(self.hold, 0)
            except (ProcessLookupError, ChildProcessError):
                pass
            self.hold = None

    # ---- set-up

    def install_programs(self):
        binto = os.path.join(self.data, "bin")
        os.makedirs(binto, exist_ok=True)
        for exe in ("orvbench_floor.exe", "orvbench_receiver.exe"):
            shutil.copy2(os.path.join(self.bindir, exe), binto)
        if self.have_resident:
            shutil.copy2(os.path.join(self.bindir, "orvbench_resident.exe"), binto)

    def tree_stamp(self, *parts):
        h = hashlib.sha256()
        for f in ("gen_tree.py",):
            with open(os.path.join(HERE, f), "rb") as fh:
                h.update(fh.read())
        h.update(repr(parts).encode())
        return h.hexdigest()

    def make_trees(self, preset, base, mut, pack, empty):
        cfg = PRESETS[preset]
        src = os.path.dirname(base)
        os.makedirs(src, exist_ok=True)
        stamp_path = os.path.join(src, "stamp")
        stamp = self.tree_stamp(cfg["tree"], SEED, MUTATION_SEED, cfg["pack"])
        if os.path.isfile(stamp_path) and open(stamp_path).read() == stamp:
            log(f"[{preset}] trees are up to date")
            return
        if os.path.exists(stamp_path):
            os.unlink(stamp_path)
        t = time.perf_counter()
        made = gen_tree.make(cfg["tree"], SEED, base)
        if cfg.get("mutate", True):
            gen_tree.mutate(base, MUTATION_SEED, mut)
        if cfg["pack"]:
            gen_tree.pack(SEED, cfg["pack"], pack)
        os.makedirs(empty, exist_ok=True)
        with open(stamp_path, "w") as f:
            f.write(stamp)
        log(f"[{preset}] made {made['files']} files in {made['folders']} folders, "
            f"{made['bytes'] / 1e6:.0f} MB, in {time.perf_counter() - t:.1f} s")

    # ---- one run of one program

    def run(self, preset, tool, argv, out, rss_of=None, cwd=None, env=None):
        # What earlier runs and the preparation wrote reaches the disk first, outside the
        # measurement: otherwise one run pays for another's write-back.
        os.sync()
        r = measure.run(argv, prefix=self.prefix, stdout_path=out, rss_of=rss_of, cwd=cwd,
                        env=env, ignore={self.hold} if self.hold else ())
        if r["left_behind"]:
            log(f"[{preset}] {tool}: processes left behind: {r['left_behind']}")
        with open(out, encoding="utf-8", errors="replace") as f:
            r["output"] = f.read()[-4000:]
        return r


class Preset:
    def __init__(self, bench, name):
        self.b = bench
        self.name = name
        self.cfg = dict(PRESETS[name])
        if bench.runs_override:
            self.cfg["runs"] = bench.runs_override
            self.cfg["first_runs"] = min(self.cfg["first_runs"], bench.runs_override) \
                if name in ("large", "huge") else bench.runs_override
        root = self.root = os.path.join(bench.data, name)
        self.base = os.path.join(root, "src", "base")
        self.mut = os.path.join(root, "src", "mut")
        self.pack = os.path.join(root, "src", "pack")
        self.empty = os.path.join(root, "src", "empty")
        self.out = os.path.join(root, "out")
        self.snap = os.path.join(root, "snap")
        self.rows = []

    # ---- layout of each program's side

    def dst(self, tool):
        return os.path.join(self.root, "dst", tool)

    def tree(self, tool):
        return os.path.join(self.dst(tool), "tree")

    def prog(self, tool):
        return os.path.join(self.root, "prog", tool)

    def proj(self, tool):
        return os.path.join(self.root, "proj", tool + ".ovp")

    def upd(self, tool):
        return os.path.join(self.root, "proj", tool + ".upd")

    def hist(self, tool):
        return os.path.join(self.root, "hist", tool)

    def setup(self):
        b = self.b
        b.make_trees(self.name, self.base, self.mut, self.pack, self.empty)
        with open(self.base + ".json", encoding="utf-8") as f:
            self.made = json.load(f)
        self.mutation = None
        if os.path.exists(self.mut + ".json"):
            with open(self.mut + ".json", encoding="utf-8") as f:
                self.mutation = json.load(f)
        for d in ("dst", "prog", "proj", "hist", "out", "snap"):
            p = os.path.join(self.root, d)
            if os.path.exists(p):
                gen_tree.remove_tree(p)
            os.makedirs(p)
        if b.have_engine:
            for tool in self.engine_tools():
                os.makedirs(self.prog(tool))
                shutil.copy2(b.engine, self.prog(tool))
            shutil.copy2(os.path.join(b.bindir, "orvbench_receiver.exe"), self.prog("orvw"))
            for tool in self.engine_tools()[2:]:
                for f in RESIDENT_FILES[:2]:
                    shutil.copy2(os.path.join(b.bindir, f), self.prog(tool))
        # What the engine lists of the base tree: the root, the folders it enters, their files.
        self.listed = 1 + self.made["visible_folders"] + self.made["visible_files"]

    # ---- programs

    def engine_tools(self):
        if not self.b.have_engine:
            return []
        return list(ENGINE_TOOLS if self.b.have_resident else ENGINE_TOOLS[:2])

    def tools(self, scenario):
        if self.cfg.get("tools"):
            return [t for t in self.cfg["tools"] if t in self.engine_tools() or t not in ENGINE_TOOLS]
        engine = self.engine_tools()
        mirror = engine + ["floor", "xcopy", "rsync"]
        return {
            "history": engine + ["floor", "rsync-history"],
            "pack": engine[:2] + ["jlha", "gzip"],
            "empty": engine + ["floor", "xcopy", "rsync"],
            # The cost of reading each copy back: beside the first mirror without it.
            "firstverify": engine[:2] + ["floor"],
            # The preview's planning of the same project, beside a run of it with nothing to do.
            "preview": engine[:1] + ["orvpreview"] if engine else [],
        }.get(scenario, mirror)

    def plan(self):
        return os.path.join(self.out, "preview-plan.txt")

    def argv(self, tool, source, scenario):
        b = self.b
        if tool == "orvpreview":
            # The engine's preview of the engine's own project (it writes only its plan file).
            if os.path.exists(self.plan()):
                os.unlink(self.plan())
            return self.argv("orv", source, "nochange") + ["/preview:" + b.win(self.plan())]
        if tool in ENGINE_TOOLS:
            pack = scenario == "pack"
            history = scenario == "history"
            dest = self.dst(tool + "-pack") if pack else self.dst(tool)
            resident = tool.startswith("orvres")
            project_file.write_project(
                self.proj(tool), source=b.win(source), destination=b.win(dest),
                history=b.win(self.hist(tool)) if history else "", complete=history,
                max_history=3 if history else 0, pack=pack, at_start=resident,
                verify=scenario == "firstverify")
            if resident:
                # The resident program's list names the one project; it runs at start.
                project_file.write_list(os.path.join(self.prog(tool), "_orvane.prj"),
                                        [b.win(self.proj(tool))])
                return [LOADER, b.win(os.path.join(b.data, "bin", "orvbench_resident.exe")),
                        b.win(self.prog(tool)), "3600"] + (["--hidden"] if tool.endswith("hidden") else [])
            if tool == "orv":
                return [LOADER, b.win(os.path.join(self.prog(tool), "orvengine.exe")), "0",
                        b.win(self.proj(tool)), ""]
            return [LOADER, b.win(os.path.join(self.prog(tool), "orvbench_receiver.exe")),
                    b.win(self.prog(tool)), b.win(self.proj(tool)), "3600"]
        if tool == "floor":
            return [LOADER, b.win(os.path.join(b.data, "bin", "orvbench_floor.exe")), b.win(source),
                    b.win(self.tree(tool))]
        if tool == "xcopy":
            return [LOADER, "C:\\windows\\system32\\xcopy.exe", "/D", "/E", "/Y", "/I", b.win(source),
                    b.win(self.tree(tool))]
        if tool == "rsync":
            return ["rsync", "-a", "--delete", source + "/", self.tree(tool) + "/"]
        if tool == "rsync-history":
            # Deletions after the transfer: rsync's generator and receiver would otherwise both
            # make folders in the backup folder at once, and one of them fails now and then.
            return ["rsync", "-a", "--delete-after", "--backup",
                    "--backup-dir=" + os.path.join(self.hist(tool), "1", "tree"),
                    source + "/", self.tree(tool) + "/"]
        if tool == "jlha":
            return ["jlha", "ao5q", self.archive(tool), "."]
        if tool == "gzip":
            return ["sh", "-c", 'tar -cf - -C "$1" . | gzip -6 >"$2"', "sh", source, self.archive(tool)]
        raise ValueError(tool)

    def archive(self, tool):
        return os.path.join(self.dst(tool), "pack.lzh" if tool == "jlha" else "pack.tar.gz")

    # ---- tree states

    def clear(self, tool):
        for d in (self.dst(tool), self.dst(tool + "-pack")):
            if os.path.exists(d):
                gen_tree.remove_tree(d)
        os.makedirs(self.dst(tool))
        if os.path.exists(self.upd(tool)):
            os.unlink(self.upd(tool))

    def undo_mutation(self, tool):
        """Brings a destination that mirrored the mutated tree back to a mirror of the base."""
        m, tree = self.mutation, self.tree(tool)
        for rel in m["added"]:
            p = os.path.join(tree, rel)
            if os.path.lexists(p):
                os.unlink(p)
        for rel in sorted(m["added_folders"], reverse=True):
            p = os.path.join(tree, rel)
            if os.path.exists(p):
                gen_tree.remove_tree(p)
        for rel in m["changed"] + m["removed"]:
            restore_file(os.path.join(self.base, rel), os.path.join(tree, rel))
        if tool in ENGINE_TOOLS:
            snap = os.path.join(self.snap, tool + ".upd")
            if os.path.exists(snap):
                shutil.copy2(snap, self.upd(tool))
            elif os.path.exists(self.upd(tool)):
                os.unlink(self.upd(tool))

    def link_mirror(self, tool):
        """A destination in step with the base tree, made of hard links to it: what a first
        mirror leaves (hidden and system folders left out, as the engine and the floor leave
        them), in seconds instead of a mirror's minutes. Used when no earlier run made it."""
        tree = self.tree(tool)
        # A tree with entries was made by an earlier scenario; the empty-tree run leaves an
        # empty one.
        if os.path.isdir(tree) and os.listdir(tree):
            return
        everything = tool in ("rsync", "rsync-history")  # rsync enters every folder
        for root, dirs, files in os.walk(self.base):
            if not everything:
                dirs[:] = [d for d in dirs if not hidden(os.path.join(root, d), d)]
            to = os.path.join(tree, os.path.relpath(root, self.base))
            os.makedirs(to, exist_ok=True)
            for f in files:
                os.link(os.path.join(root, f), os.path.join(to, f))

    def history_template(self):
        """Three earlier generations, each with the previous versions of the changed files."""
        t = os.path.join(self.snap, "history")
        if not os.path.exists(t):
            for g in ("1", "2", "3"):
                for rel in self.mutation["changed"]:
                    restore_file(os.path.join(self.base, rel), os.path.join(t, g, "tree", rel))
        return t

    def prepare_history(self, tool):
        h = self.hist(tool)
        if os.path.exists(h):
            gen_tree.remove_tree(h)
        if tool in ENGINE_TOOLS:
            shutil.copytree(self.history_template(), h, copy_function=shutil.copy2)
            # The state after an earlier complete run: the update list is empty.
            if os.path.exists(self.upd(tool)):
                os.unlink(self.upd(tool))
        else:
            os.makedirs(h)

    # ---- checks (after the run, outside the measurement)

    def check(self, tool, scenario, source, r):
        if r["timed_out"]:
            return "timed out"
        out = r.get("output", "")
        if tool in ("orvw", "orvres", "orvres-hidden"):
            code = parse_end_code(out)
            if code is None:
                return "no end report: " + out.strip()[-200:]
            r["end_code"] = code
            if code != 0:
                return f"end code {code}"
        elif tool == "xcopy" and r["rc"] not in (0, 1):  # 1: nothing was found to copy
            return f"exit code {r['rc']}: " + out.strip()[-200:]
        elif tool in ("orv", "orvpreview", "floor", "rsync", "rsync-history", "gzip") and r["rc"] != 0:
            return f"exit code {r['rc']}: " + out.strip()[-200:]
        if tool == "orvpreview":
            # A whole plan ends with its end line; the destination stays as it was.
            try:
                with open(self.plan(), "rb") as f:
                    plan = f.read()
            except OSError:
                return "no plan file"
            if not plan.rstrip().rsplit(b"\r\n", 1)[-1].startswith(b"END\t"):
                return "the plan file is not whole: " + plan[-100:].decode("cp932", "replace")
            return compare_trees(source, self.tree("orv"), "engine")
        if scenario == "pack":
            return self.check_pack(tool, source, r)
        kind = {"floor": "engine", "xcopy": "xcopy"}.get(tool, "engine" if tool in ENGINE_TOOLS else "all")
        problem = compare_trees(source, self.tree(tool), kind)
        if problem:
            return problem
        if scenario == "history" and tool in ENGINE_TOOLS:
            gen1 = os.path.join(self.hist(tool), "1", "tree")
            want = len(self.mutation["changed"]) + len(self.mutation["added"])
            have = count_files(gen1)
            gens = sorted(os.listdir(self.hist(tool))) if os.path.isdir(self.hist(tool)) else []
            if have != want or gens != ["1", "2", "3"]:
                return f"history: generations {gens}, {have} files in 1 (expected 1 2 3 and {want})"
        return None

    def check_pack(self, tool, source, r):
        files = sum(1 for p in walk_all(source) if not p.endswith("/"))
        folders = sum(1 for p in walk_all(source) if p.endswith("/"))
        if tool in ENGINE_TOOLS:
            found = [os.path.join(d, f) for d, _, fs in os.walk(self.dst(tool + "-pack"))
                     for f in fs if f.lower().endswith(".lzh")]
            if len(found) != 1:
                return f"{len(found)} archives in {self.dst(tool + '-pack')}"
            a, want = found[0], files
        else:
            a = self.archive(tool)
            # jlha and tar list the folders too, and "./".
            want = files + folders + 1
        if not os.path.isfile(a) or os.path.getsize(a) == 0:
            return "no archive"
        r["archive"] = os.path.getsize(a)
        if a.endswith(".lzh"):
            # jlha's exit code says nothing: list the archive instead.
            listing = subprocess.run(["jlha", "l", a], capture_output=True, text=True, errors="replace",
                                     env=dict(os.environ, JAVA_TOOL_OPTIONS="-XX:-UsePerfData")).stdout
            total = [ln for ln in listing.splitlines() if ln.strip().startswith("Total")]
            n = int(total[0].split()[1]) if total else -1
        else:
            out = subprocess.run(f'gzip -dc "{a}" | tar -tf - | wc -l', shell=True,
                                 capture_output=True, text=True).stdout.strip()
            n = int(out or -1)
        if n != want:
            return f"the archive lists {n} entries, expected {want}"
        return None

    # ---- scenarios

    def scenario(self, key, title, source, runs, before=None, tools=None):
        only = os.environ.get("ORV_BENCH_ONLY", "").split(",")
        if only != [""] and key not in only:
            return None
        if self.cfg.get("only") and key not in self.cfg["only"]:
            return None
        tools = tools or self.tools(key)
        chosen = os.environ.get("ORV_BENCH_TOOLS", "").split(",")
        if chosen != [""]:
            tools = [t for t in tools if t in chosen]
        load0 = os.getloadavg()[0]
        samples = {t: [] for t in tools}
        problems = {t: [] for t in tools}
        skipped = {}
        for i in range(runs):
            order = tools[i % len(tools):] + tools[:i % len(tools)]
            for tool in order:
                if tool in skipped:
                    continue
                if before:
                    before(tool)
                argv = self.argv(tool, source, key)
                out = os.path.join(self.out, f"{key}-{tool}-{i}.txt")
                cwd = source if tool == "jlha" else None
                env = dict(os.environ, JAVA_TOOL_OPTIONS="-XX:-UsePerfData") if tool == "jlha" else None
                rss_of = "orvengine" if tool in ENGINE_TOOLS + ("orvpreview",) else ("java" if tool == "jlha" else None)
                r = self.b.run(self.name, tool, argv, out, rss_of=rss_of, cwd=cwd, env=env)
                problem = self.check(tool, key, source, r)
                if key == "pack" and tool == "orvw" and r.get("end_code") == PACK_UNSUPPORTED:
                    skipped["orvw"] = skipped["orv"] = ("skipped: this engine does not pack yet "
                                                        f"(end code {PACK_UNSUPPORTED})")
                    log(f"[{self.name}] {title}: Orvane skipped, the engine ended with code "
                        f"{PACK_UNSUPPORTED}: packing into Orvane.lzh is not supported yet")
                    continue
                if problem:
                    problems[tool].append(problem)
                    self.b.failures.append(f"{self.name} / {title} / {LABELS[tool]}: {problem}")
                    log(f"[{self.name}] {title}: {LABELS[tool]} run {i + 1}: FAILED: {problem}")
                else:
                    samples[tool].append(r)
                    log(f"[{self.name}] {title}: {LABELS[tool]} run {i + 1}: {r['wall']:.3f} s")
        load1 = os.getloadavg()[0]
        row = dict(key=key, title=title, load=(load0, load1), tools={})
        for t in tools:
            if t in skipped:
                row["tools"][t] = dict(skipped=skipped[t])
                continue
            s = samples[t]
            row["tools"][t] = dict(
                runs=len(s), failed=len(problems[t]), problems=problems[t][:3],
                wall=med(s, "wall"), cpu=med(s, "cpu"), server=med(s, "server"),
                rss=med(s, "rss"), archive=med(s, "archive"), walls=[x["wall"] for x in s])
        self.rows.append(row)
        return row

    def run_all(self):
        c = self.cfg
        runs = c["runs"]
        log(f"[{self.name}] {self.made['files']} files, {self.made['bytes'] / 1e6:.0f} MB; "
            f"{runs} runs per scenario")
        self.scenario("empty", "empty tree (start-up)", self.empty, runs,
                      before=lambda t: self.clear(t))
        self.scenario("first", "first full mirror", self.base, c["first_runs"],
                      before=lambda t: self.clear(t))
        self.scenario("firstverify", "first full mirror, copies verified", self.base,
                      c["first_runs"], before=lambda t: self.clear(t))
        # The destinations the first mirror left, or (when it did not run) linked ones.
        self.scenario("nochange", "no change", self.base, runs, before=self.link_mirror)
        self.scenario("preview", "preview of a run with no change", self.base, runs)
        for t in self.engine_tools():
            if os.path.exists(self.upd(t)):
                shutil.copy2(self.upd(t), os.path.join(self.snap, t + ".upd"))
        if self.mutation is None:
            return
        self.scenario("changed", "1% changed, removed, added", self.mut, runs,
                      before=self.undo_mutation)
        for t in self.tools("changed"):
            self.undo_mutation(t)

        def before_history(t):
            self.undo_mutation(t)
            self.prepare_history(t)
        self.scenario("history", "complete run, history of 3", self.mut, runs, before=before_history)
        for t in self.tools("history"):
            self.undo_mutation(t)
        if c["pack"]:
            def before_pack(t):
                self.clear(t)
                if t in ("jlha", "gzip"):
                    os.makedirs(self.dst(t), exist_ok=True)
            self.scenario("pack", f"packing {c['pack'] >> 20} MB", self.pack, runs, before=before_pack)

    # ---- the table

    def table(self):
        m = self.made
        lines = [f"## {self.name}: {m['files']:,} files in {m['folders']:,} folders, "
                 f"{m['bytes'] / 1e6:,.0f} MB ({self.listed:,} entries listed by the engine); "
                 f"median of {self.cfg['runs']} runs" +
                 (f" ({self.cfg['first_runs']} for the first mirror)"
                  if self.cfg["first_runs"] and self.cfg["first_runs"] != self.cfg["runs"] else ""),
                 "",
                 "| scenario | program | wall s | CPU s | of it server s | peak RSS MiB | ratios (wall) |",
                 "|---|---|---:|---:|---:|---:|---|"]
        for row in self.rows:
            tools = row["tools"]
            first = True
            for t, v in tools.items():
                name = row["title"] + f" (load {row['load'][0]:.1f})" if first else ""
                first = False
                if "skipped" in v:
                    lines.append(f"| {name} | {LABELS[t]} | {v['skipped']} | | | | |")
                    continue
                if not v["runs"]:
                    lines.append(f"| {name} | {LABELS[t]} | FAILED: {'; '.join(v['problems'])} | | | | |")
                    continue
                ratios = []
                if t in ENGINE_TOOLS:
                    for peer in ("floor", "xcopy", "rsync"):
                        p = tools.get(peer)
                        if p and p.get("runs"):
                            ratios.append(f"{v['wall'] / p['wall']:.2f}× {peer}")
                    if t == "orvw" and tools.get("orv", {}).get("runs"):
                        ratios.append(f"{v['wall'] / tools['orv']['wall']:.2f}× no window")
                    if t.startswith("orvres") and tools.get("orv", {}).get("runs"):
                        ratios.append(f"{v['wall'] / tools['orv']['wall']:.2f}× engine alone")
                        net = self.net_ratio(row["key"], t, "orv")
                        if net is not None:
                            ratios.append(f"{net:.2f}× engine alone, start-up taken off")
                if t == "orvpreview" and tools.get("orv", {}).get("runs"):
                    ratios.append(f"{v['wall'] / tools['orv']['wall']:.2f}× no-change run")
                if v.get("archive") == v.get("archive"):  # not NaN
                    ratios.append(f"archive {v['archive'] / 1e6:.2f} MB")
                note = ", ".join(ratios)
                if v["failed"]:
                    note += f" ({v['failed']} runs failed)"
                lines.append(f"| {name} | {LABELS[t]} | {v['wall']:.3f} | {v['cpu']:.3f} | "
                             f"{v['server']:.2f} | {v['rss'] / 1024:.1f} | {note} |")
        return "\n".join(lines)

    def net_ratio(self, key, tool, base):
        """The ratio of two programs' walls in a scenario, each less its own wall on the empty
        tree (process start-up, and for Orvane.exe its own start and end): None without it."""
        return net_ratio(self.rows, key, tool, base)

    def summary(self):
        return dict(preset=self.name, made={k: v for k, v in self.made.items() if k != "entries"},
                    listed=self.listed, runs=self.cfg["runs"], rows=self.rows, engine=self.b.identity,
                    when=time.strftime("%Y-%m-%d %H:%M:%S"))


# ---- helpers

def engine_identity(exe):
    """Which engine was measured: the commit, whether the work tree differed, the program's hash."""
    with open(exe, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()[:12]
    def git(*a):
        return subprocess.run(["git", "-C", HERE] + list(a), capture_output=True, text=True).stdout.strip()
    head = git("rev-parse", "--short", "HEAD") or "?"
    dirty = " + uncommitted changes" if git("status", "--porcelain", "--untracked-files=no") else ""
    return f"commit {head}{dirty}, orvengine.exe sha256 {digest}"


def net_ratio(rows, key, tool, base):
    byk = {r["key"]: r["tools"] for r in rows}
    row, empty = byk.get(key, {}), byk.get("empty", {})
    try:
        a = row[tool]["wall"] - empty[tool]["wall"]
        b = row[base]["wall"] - empty[base]["wall"]
    except KeyError:
        return None
    if not (row[tool].get("runs") and row[base].get("runs") and empty[tool].get("runs")
            and empty[base].get("runs")) or b <= 0:
        return None
    return a / b


def med(samples, key):
    vals = [s[key] for s in samples if s.get(key) is not None]
    return statistics.median(vals) if vals else float("nan")


def parse_end_code(out):
    for line in out.splitlines():
        if (line.startswith("receiver:") or line.startswith("resident:")) and "end-code" in line:
            return int(line.split("end-code")[1].split()[0])
    return None


def restore_file(src, dst):
    if os.path.lexists(dst):
        os.unlink(dst)
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    shutil.copy2(src, dst)  # with the times, the mode and the DOS attributes (xattrs)


def dos_attributes(path):
    try:
        return int(os.getxattr(path, "user.DOSATTRIB", follow_symlinks=False).split(b"\0")[0], 16)
    except (OSError, ValueError):
        return 0


def hidden(path, name):
    return name.startswith(".") or bool(dos_attributes(path) & (gen_tree.HIDDEN_ATTRIBUTE | gen_tree.SYSTEM_ATTRIBUTE))


def walk_all(top):
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        for d in dirs:
            yield os.path.normpath(os.path.join(rel, d)) + "/"
        for f in files:
            yield os.path.normpath(os.path.join(rel, f))


def expected(top, kind):
    """rel -> (size, mtime_ns) of what a mirror of `top` holds; folders end with "/".
    engine: hidden and system folders are not entered, every file of the others is taken;
    xcopy without /H: neither hidden folders nor hidden files; all: everything."""
    out = {}
    for root, dirs, files in os.walk(top):
        rel = os.path.relpath(root, top)
        if kind != "all":
            dirs[:] = [d for d in dirs if not hidden(os.path.join(root, d), d)]
        for d in dirs:
            out[os.path.normpath(os.path.join(rel, d)) + "/"] = None
        for f in files:
            p = os.path.join(root, f)
            if kind == "xcopy" and hidden(p, f):
                continue
            st = os.lstat(p)
            out[os.path.normpath(os.path.join(rel, f))] = (st.st_size, st.st_mtime_ns)
    return out


_EXPECTED = {}


def compare_trees(source, tree, kind):
    # The sources never change during a benchmark: each is walked once (a walk of the million
    # files takes a while).
    if (source, kind) not in _EXPECTED:
        _EXPECTED[(source, kind)] = expected(source, kind)
    want = _EXPECTED[(source, kind)]
    have = expected(tree, "all") if os.path.isdir(tree) else {}
    missing = [p for p in want if p not in have]
    # xcopy never removes: what is gone at the source may stay.
    extra = [] if kind == "xcopy" else [p for p in have if p not in want]
    wrong = [p for p, v in want.items() if v and p in have and
             (have[p][0] != v[0] or abs(have[p][1] - v[1]) > 2 * 10**9)]
    if missing or extra or wrong:
        def few(x):
            return ", ".join(sorted(x)[:3])
        return (f"destination differs: {len(missing)} missing ({few(missing)}), {len(extra)} extra "
                f"({few(extra)}), {len(wrong)} with other size or time ({few(wrong)})")
    return None


def count_files(top):
    return sum(len(f) for _, _, f in os.walk(top)) if os.path.isdir(top) else 0


# ---- across presets

def targets(results):
    """The engine's goals, checked against what was measured."""
    lines = ["## Goals", "", "| goal | measured | met |", "|---|---|---|"]

    def row(preset, key):
        for r in results.get(preset, {}).get("rows", []):
            if r["key"] == key:
                return r["tools"]
        return None

    def add(goal, text, ok):
        lines.append(f"| {goal} | {text} | {'yes' if ok else 'NO'} |")

    def ratio(preset, key, goal, limit):
        r = row(preset, key)
        if r and r.get("orv", {}).get("runs") and r.get("floor", {}).get("runs"):
            o, f = r["orv"]["wall"], r["floor"]["wall"]
            add(f"{goal}, {preset}: ≤ {limit}× floor", f"{o:.3f} s / {f:.3f} s = {o / f:.2f}×", o <= limit * f)
            return r
        return None

    for preset in ("medium", "large", "huge"):
        r = ratio(preset, "nochange", "no change", 0.6)
        if r and preset == "large" and r.get("xcopy", {}).get("runs"):
            o, x = r["orv"]["wall"], r["xcopy"]["wall"]
            add("no change, large: faster than xcopy /D /E", f"{o:.3f} s vs {x:.3f} s", o < x)
    med_first = ratio("medium", "first", "first mirror", 0.65)
    if med_first and med_first.get("orvw", {}).get("runs"):
        o, w = med_first["orv"]["wall"], med_first["orvw"]["wall"]
        add("first mirror, medium, with window: ≤ 1.1× without", f"{w:.3f} s / {o:.3f} s = {w / o:.2f}×",
            w <= 1.1 * o)
    for preset in ("medium", "large"):
        ratio(preset, "changed", "1% changed", 0.7)
    # Through the resident program: each run as the engine alone, start-up taken off both.
    for key, title in (("first", "first mirror"), ("history", "complete run with history"),
                       ("changed", "1% changed")):
        rows = results.get("medium", {}).get("rows", [])
        for tool in ("orvres", "orvres-hidden"):
            net = net_ratio(rows, key, tool, "orv")
            if net is not None:
                add(f"{title}, medium, through {LABELS[tool]}: ≤ 1.1× the engine alone "
                    "(start-up taken off)", f"{net:.2f}×", net <= 1.1)
    for preset in ("large", "medium"):
        p = row(preset, "preview")
        if p and p.get("orv", {}).get("runs") and p.get("orvpreview", {}).get("runs"):
            o, v = p["orv"]["wall"], p["orvpreview"]["wall"]
            add(f"preview's planning, {preset}: ≤ 1.2× a no-change run",
                f"{v:.3f} s / {o:.3f} s = {v / o:.2f}×", v <= 1.2 * o)
            break
    # Memory: every mirroring scenario of every preset from medium up, against the empty tree.
    # A first mirror lists the source only; the others list the destination as well.
    for preset in ("medium", "large", "huge"):
        empty = row(preset, "empty")
        if not (empty and empty.get("orv", {}).get("runs")):
            continue
        listed = results[preset]["listed"]
        for key, title, entries in (("first", "first mirror", listed), ("nochange", "no change", 2 * listed),
                                    ("changed", "1% changed", 2 * listed),
                                    ("history", "complete run, history of 3", 2 * listed)):
            r = row(preset, key)
            if not (r and r.get("orv", {}).get("runs")):
                continue
            grown = (r["orv"]["rss"] - empty["orv"]["rss"]) * 1024
            per = grown / entries
            add(f"peak memory, {title}, {preset}: ≤ 300 B per listed entry above the empty-tree run",
                f"{r['orv']['rss'] / 1024:.1f} MiB − {empty['orv']['rss'] / 1024:.1f} MiB over {entries:,} "
                f"listed entries = {per:.0f} B ({grown / listed:.0f} B per source entry)", per <= 300)
    return "\n".join(lines) if len(lines) > 4 else ""


def growth(results):
    """Cost against n log n: no-change runs of the presets, start-up (empty tree) taken off."""
    pts = []
    for name in ("smoke", "small", "medium", "large", "huge"):
        r = results.get(name)
        if not r or (name == "smoke" and "small" in results):
            continue
        rows = {x["key"]: x["tools"] for x in r["rows"]}
        for tool in ("orv", "floor", "xcopy", "rsync"):
            nc, em = rows.get("nochange", {}).get(tool), rows.get("empty", {}).get(tool)
            if nc and em and nc.get("runs") and em.get("runs"):
                pts.append((tool, name, r["listed"], nc["wall"], nc["wall"] - em["wall"], nc["cpu"]))
    if len({p[1] for p in pts}) < 2:
        return ""
    lines = ["## Growth of a no-change run (listing and comparison)", "",
             "n = entries listed in the source (the destination holds as many). "
             "net = wall − wall on an empty tree (process start-up). Exponent: "
             "ln(net ratio) / ln(n ratio) from the preset above; n log n gives the value in brackets.", "",
             "| program | preset | n | wall s | net s | net µs per n | net ns per n·log2 n | exponent | CPU s |",
             "|---|---|---:|---:|---:|---:|---:|---:|---:|"]
    previous = {}
    for tool, name, n, wall, net, cpu in sorted(pts, key=lambda p: (p[0], p[2])):
        exponent = ""
        if tool in previous and net > 0 and previous[tool][1] > 0:
            n0, net0 = previous[tool]
            e = math.log(net / net0) / math.log(n / n0)
            ideal = 1 + math.log(math.log2(n) / math.log2(n0)) / math.log(n / n0)
            exponent = f"{e:.2f} ({ideal:.2f})"
        previous[tool] = (n, net)
        lines.append(f"| {LABELS[tool]} | {name} | {n:,} | {wall:.3f} | {net:.3f} | {net / n * 1e6:.1f} | "
                     f"{net / (n * math.log2(n)) * 1e9:.1f} | {exponent} | {cpu:.3f} |")
    return "\n".join(lines)


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--data", required=True, help="the folder drive Q: maps to")
    a.add_argument("--bin", required=True, help="the folder with orvengine.exe and the bench programs")
    a.add_argument("--results", required=True, help="folder for the tables and the raw numbers")
    a.add_argument("--runs", type=int, default=None)
    a.add_argument("presets", nargs="+", choices=sorted(PRESETS))
    o = a.parse_args()

    measure.become_subreaper()
    b = Bench(o.data, o.bin, o.runs)
    os.makedirs(o.results, exist_ok=True)
    if not b.have_engine:
        log(f"bench: {b.engine} is not built: Orvane's rows are left out")
    b.install_programs()
    results = {}
    # The growth table and the goals take the other presets from their last runs; a smoke
    # run stands alone.
    for name in () if o.presets == ["smoke"] else ("small", "medium", "large", "huge"):
        p = os.path.join(o.results, name + ".json")
        if name not in o.presets and os.path.exists(p):
            with open(p, encoding="utf-8") as f:
                results[name] = json.load(f)
    print(f"Engine: {b.identity}\n", flush=True)
    b.start_desktop()
    tables = []
    try:
        for name in o.presets:
            p = Preset(b, name)
            p.setup()
            p.run_all()
            results[name] = p.summary()
            with open(os.path.join(o.results, name + ".json"), "w", encoding="utf-8") as f:
                json.dump(results[name], f, ensure_ascii=False, indent=1)
            tables.append(p.table())
            print(tables[-1] + "\n", flush=True)
    finally:
        b.stop_desktop()
    extra = [growth(results), targets(results)]
    for t in extra:
        if t:
            print(t + "\n")
    stamp = time.strftime("%Y%m%d-%H%M%S")
    with open(os.path.join(o.results, f"tables-{stamp}.md"), "w", encoding="utf-8") as f:
        f.write(f"# Mirroring benchmark, {time.strftime('%Y-%m-%d %H:%M')}, {os.cpu_count()} cores\n\n"
                f"Engine: {b.identity}\n\n")
        f.write("\n\n".join(tables + [t for t in extra if t]) + "\n")
    if b.failures:
        print(f"{len(b.failures)} runs failed:")
        for f in b.failures:
            print("  " + f)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
