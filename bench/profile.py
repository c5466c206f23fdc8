#!/usr/bin/env python3
"""Where one engine run spends its time: perf samples of the engine process and of the
wineserver, with the engine's own functions named (perf cannot read the symbols of a PE
program, so its addresses are looked up in the program's symbol table with mingw nm).

Run by bench/run.sh profile PRESET SCENARIO, after bench/run.sh PRESET has made the trees:

    profile.py --data DIR --bin DIR PRESET SCENARIO [--window]

SCENARIO: first (mirror into an empty destination), nochange, changed (the 1% mutation).
--window runs the engine under the silent receiver, as the resident program would;
--resident runs it through Orvane.exe (log on, progress window shown; --hidden: hidden).
"""

import argparse
import bisect
import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_tree  # noqa: E402
import project_file  # noqa: E402

LOADER = "/usr/lib/wine/wine64"


def win(data, path):
    return "Q:\\" + os.path.relpath(path, data).replace("/", "\\")


def server_pid():
    tmp = os.environ["TMPDIR"]
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            with open(f"/proc/{d}/comm") as f:
                if not f.read().startswith("wineserver"):
                    continue
            if os.readlink(f"/proc/{d}/cwd").startswith(tmp + "/"):
                return int(d)
        except OSError:
            continue
    raise SystemExit("profile: the wineserver of this prefix is not running")


def pe_symbols(exe):
    out = subprocess.run(["x86_64-w64-mingw32-nm", "-C", "--numeric-sort", exe], capture_output=True,
                         text=True).stdout
    syms = []
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[0] and parts[1] in ("t", "T") and not parts[2].startswith("."):
            syms.append((int(parts[0], 16), parts[2]))
    return syms


def report(data_file, exe_syms, title, comm=None, top=18):
    """Shares of the samples of the processes named `comm` (all when None), by module and by
    function. Shares are of all samples in the file."""
    def rows(sort):
        out = subprocess.run(["perf", "report", "-i", data_file, "--stdio", "--sort", sort],
                             capture_output=True, text=True).stdout
        for line in out.splitlines():
            if not line.strip() or line.startswith("#"):
                continue
            cols = re.split(r"\s{2,}", line.strip())
            if comm and not cols[1].startswith(comm):
                continue
            yield float(cols[0].rstrip("%")), cols[2:]

    header = subprocess.run(["perf", "report", "-i", data_file, "--stdio", "--sort", "comm"],
                            capture_output=True, text=True).stdout
    m = re.search(r"# Event count \(approx\.\): (\d+)", header)
    total_ms = int(m.group(1)) / 1e6 if m else 0
    mine = sum(p for p, _ in rows("comm,dso"))
    # perf may lower its sampling rate under load: the shares hold, the total is a lower bound.
    print(f"### {title}: {total_ms * mine / 100:.0f} ms of CPU in the samples\n")
    print("by module:")
    for pct, cols in rows("comm,dso"):
        if pct >= 1.0:
            name = "the program (PE code)" if cols[0].startswith("[JIT]") else cols[0]
            print(f"  {pct * 100 / mine:6.2f}%  {name}")
    addrs = [a for a, _ in exe_syms]
    totals = {}
    for pct, cols in rows("comm,dso,sym"):
        if len(cols) < 2:
            continue
        module, name = cols[0], re.sub(r"^\[.\]\s*", "", cols[1])
        if module.startswith("[JIT]") and name.startswith("0x") and exe_syms:
            i = bisect.bisect_right(addrs, int(name, 16)) - 1
            name = "program: " + (exe_syms[i][1] if i >= 0 else name)
        else:
            name = f"{module}: {name}"
        totals[name] = totals.get(name, 0.0) + pct
    print("by function:")
    for name, pct in sorted(totals.items(), key=lambda x: -x[1])[:top]:
        print(f"  {pct * 100 / mine:6.2f}%  {name[:140]}")
    print()


def main():
    a = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    a.add_argument("--data", required=True)
    a.add_argument("--bin", required=True)
    a.add_argument("--window", action="store_true")
    a.add_argument("--resident", action="store_true")
    a.add_argument("--hidden", action="store_true")
    a.add_argument("preset")
    a.add_argument("scenario", choices=["first", "nochange", "changed"])
    o = a.parse_args()
    if not shutil.which("perf"):
        raise SystemExit("profile: perf is missing (apt-get install linux-perf)")
    root = os.path.join(o.data, o.preset)
    base, mut = os.path.join(root, "src", "base"), os.path.join(root, "src", "mut")
    if not os.path.isdir(base):
        raise SystemExit(f"profile: no trees in {root}; run bench/run.sh {o.preset} first")
    prof = os.path.join(root, "prof")
    if os.path.exists(prof):
        gen_tree.remove_tree(prof)
    os.makedirs(prof)
    exe = os.path.join(o.bin, "orvengine.exe")
    shutil.copy2(exe, prof)
    shutil.copy2(os.path.join(o.bin, "orvbench_receiver.exe"), prof)
    shutil.copy2(os.path.join(o.bin, "orvbench_floor.exe"), prof)
    if o.resident:
        for f in ("Orvane.exe", "Orvane.chm", "orvbench_resident.exe"):
            shutil.copy2(os.path.join(o.bin, f), prof)
    dst, project = os.path.join(prof, "dst"), os.path.join(prof, "p.ovp")
    source = mut if o.scenario == "changed" else base

    def engine_argv():
        project_file.write_project(project, source=win(o.data, source), destination=win(o.data, dst),
                                   at_start=o.resident)
        if o.resident:
            project_file.write_list(os.path.join(prof, "_orvane.prj"), [win(o.data, project)])
            return [LOADER, win(o.data, os.path.join(prof, "orvbench_resident.exe")), win(o.data, prof),
                    "3600"] + (["--hidden"] if o.hidden else [])
        if o.window:
            return [LOADER, win(o.data, os.path.join(prof, "orvbench_receiver.exe")), win(o.data, prof),
                    win(o.data, project)]
        return [LOADER, win(o.data, os.path.join(prof, "orvengine.exe")), "0", win(o.data, project), ""]

    quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if o.scenario != "first":
        # The state a first mirror by the engine leaves: the destination and the update list.
        source = base
        resident, o.resident = o.resident, False
        subprocess.run(engine_argv(), check=True, **quiet)
        o.resident = resident
        source = mut if o.scenario == "changed" else base

    pid = server_pid()
    out_engine, out_server = os.path.join(prof, "engine.perf"), os.path.join(prof, "server.perf")
    watcher = subprocess.Popen(["perf", "record", "-q", "-F", "10000", "-o", out_server, "-p", str(pid)], **quiet)
    time.sleep(0.5)
    t = time.perf_counter()
    subprocess.run(["perf", "record", "-q", "-F", "10000", "-o", out_engine, "--"] + engine_argv(),
                   check=True, **quiet)
    wall = time.perf_counter() - t
    watcher.send_signal(2)
    watcher.wait()
    what = {"first": "first full mirror", "nochange": "no change", "changed": "1% changed, removed, added"}
    through = (", through Orvane.exe" + (", window hidden" if o.hidden else "") if o.resident else
               ", with the receiving window" if o.window else "")
    print(f"## {o.preset}, {what[o.scenario]}{through}: {wall:.3f} s under perf\n")
    report(out_engine, pe_symbols(exe), "the engine process", comm="orvengine.exe")
    if o.window:
        report(out_engine, pe_symbols(os.path.join(prof, "orvbench_receiver.exe")), "the receiver",
               comm="orvbench_receiv")
    if o.resident:
        report(out_engine, pe_symbols(os.path.join(prof, "Orvane.exe")), "Orvane.exe", comm="Orvane.exe")
    report(out_server, [], "the wineserver", comm="wineserver")
    gen_tree.remove_tree(dst)


if __name__ == "__main__":
    main()
