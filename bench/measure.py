"""Wall time, CPU time and peak memory of one command and every process it starts.

A Windows program started by another under Wine is not the starter's child on the Unix side:
Wine forks twice, so the new process is handed to the nearest "child subreaper". This
process makes itself that subreaper (prctl PR_SET_CHILD_SUBREAPER), so every process of a
measured command, however started, ends up as its child and is reaped here with its own
resource usage (wait4). The wineserver and the system processes of the prefix
(services.exe, winedevice.exe...) were started before and are nobody's child here: their
share is the growth of their user and system times in /proc/PID/stat over the run.

    wall    from the start of the command to the end of its first process
    cpu     user+sys of every process of the command, plus the prefix's server and services
    server  the part of cpu spent by the wineserver and the services
    rss     peak resident set of the command's first process (or of the process named in
            `rss_of`, by its /proc comm, e.g. the engine started by the receiver)

The command runs under GNU time (/usr/bin/time), which reports its peak resident set. Linux
counts in a process's ru_maxrss the peak of the process that forked it (the mm it was copied
from, or shared with vfork), so a command started straight from this Python process would
report at least Python's own 50 MB; time is small, so what it reports is the command's own.
A process reparented here (the engine started by the receiver) carries the peak of its Wine
starter in the same way: its rss is at least that of the receiver (about 15 MB).
"""

import ctypes
import os
import select
import time

PR_SET_CHILD_SUBREAPER = 36
TIME = "/usr/bin/time"
_TICK = os.sysconf("SC_CLK_TCK")


def become_subreaper():
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")


def _cpu_ticks(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            fields = f.read().rsplit(b")", 1)[1].split()
        return int(fields[11]) + int(fields[12])  # utime, stime
    except (OSError, IndexError, ValueError):
        return None


def session_processes(prefix):
    """Pids of the processes of a Wine prefix that are not ours: its server and services."""
    marker = b"WINEPREFIX=" + os.fsencode(prefix)
    me = os.getpid()
    found = []
    for d in os.listdir("/proc"):
        if not d.isdigit() or int(d) == me:
            continue
        try:
            with open(f"/proc/{d}/comm", "rb") as f:
                comm = f.read().strip()
            if not (comm.startswith(b"wineserver") or comm.lower().endswith(b".exe")):
                continue
            with open(f"/proc/{d}/environ", "rb") as f:
                if marker in f.read().split(b"\0"):
                    found.append(int(d))
        except OSError:
            continue
    return found


class Result(dict):
    """wall, cpu, server, rss (KiB), rc, processes: [(comm, user+sys, maxrss)]."""


def _children():
    kids = set()
    for tid in os.listdir("/proc/self/task"):
        try:
            with open(f"/proc/self/task/{tid}/children") as f:
                kids.update(int(p) for p in f.read().split())
        except OSError:
            pass
    return kids


def run(argv, prefix=None, stdout_path=os.devnull, env=None, cwd=None, rss_of=None,
        timeout=3600.0, ignore=()):
    """Runs argv to its end and every process it started; `ignore`: children of ours that
    live on (and are not part of the measurement)."""
    session = session_processes(prefix) if prefix else []
    before = {pid: _cpu_ticks(pid) for pid in session}
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, stdout_path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_DUP2, 1, 2),
    ]
    exe = argv[0] if os.path.isabs(argv[0]) else _which(argv[0])
    report = stdout_path + ".time"
    argv = [TIME, "-f", "%e %U %S %M %x", "-o", report, exe] + list(argv[1:])
    if cwd:
        old = os.getcwd()
        os.chdir(cwd)
    t0 = time.perf_counter()
    try:
        main = os.posix_spawn(TIME, argv, env if env is not None else os.environ, file_actions=actions)
    finally:
        if cwd:
            os.chdir(old)
    pidfd = os.pidfd_open(main)
    ready, _, _ = select.select([pidfd], [], [], timeout)
    wall = time.perf_counter() - t0
    os.close(pidfd)
    timed_out = not ready
    if timed_out:
        os.kill(main, 9)

    processes, rc = [], None
    deadline = time.monotonic() + 60
    main_reaped = False
    left_behind = []
    while True:
        try:
            info = os.waitid(os.P_ALL, 0, os.WEXITED | os.WNOHANG | os.WNOWAIT)
        except ChildProcessError:
            break
        if info is None:
            # Some process of the command may still be ending.
            rest = _children() - set(ignore)
            if main_reaped and not rest:
                break
            if main_reaped and time.monotonic() > deadline:
                left_behind = sorted(rest)
                break
            time.sleep(0.002)
            continue
        try:
            with open(f"/proc/{info.si_pid}/comm") as f:
                comm = f.read().strip()
        except OSError:
            comm = "?"
        pid, status, usage = os.wait4(info.si_pid, 0)
        processes.append((comm, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, pid == main))
        if pid == main:
            rc = os.waitstatus_to_exitcode(status)
            main_reaped = True

    after = {pid: _cpu_ticks(pid) for pid in session}
    own_rss = 0
    try:
        with open(report) as f:
            fields = f.read().split("\n")
        fields = [ln for ln in fields if ln.strip()][-1].split()
        own_rss, rc = int(fields[3]), int(fields[4])
        os.unlink(report)
    except (OSError, IndexError, ValueError):
        pass
    server = sum((after[p] - before[p]) for p in session
                 if before[p] is not None and after[p] is not None) / _TICK
    cpu = sum(p[1] for p in processes) + server
    rss = None
    for comm, _, maxrss, is_main in processes:
        if rss_of and comm.startswith(rss_of):
            rss = max(rss or 0, maxrss)
    if rss is None:
        rss = own_rss
    return Result(wall=wall, cpu=cpu, server=server, rss=rss, rc=rc, timed_out=timed_out,
                  processes=[p[:3] for p in processes], left_behind=left_behind)


def _which(name):
    for d in os.environ.get("PATH", "/usr/bin:/bin").split(":"):
        p = os.path.join(d, name)
        if os.access(p, os.X_OK):
            return p
    raise FileNotFoundError(name)
