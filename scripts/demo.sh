#!/usr/bin/env bash
# Builds Orvane for Windows and lays out a demo program folder with the demo project:
#   scripts/demo.sh
#
# build/demo/Orvane/ gets the programs of the win64 build and the contents of demo/ (the
# project list, the project, a source tree and its backup folder). The demo has a Wine
# prefix of its own (build/demo/wine/prefix), apart from the tests' one, in which D: is
# build/demo, so the program folder is always D:\Orvane and the project can name fixed paths.
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd -P)
cd "$root"

scripts/setup.sh
cmake --preset win64
# Keep going past a target that fails (a test being written, say): the demo needs only the
# programs, and says below which of them it has.
if ! cmake --build --preset win64 -- -k 0; then
    echo "demo: the win64 build had failures; going on with what was built" >&2
fi

demo=$root/build/demo
program=$demo/Orvane
export ORV_WINE_WARMUP=$root/build/win64/tests/harness/orvwarmup.exe
mkdir -p "$demo"
trap 'tools/wine-server.sh "$demo" stop' EXIT
tools/wine-prefix.sh "$demo"
# Drives are read when the server starts; it is down after wine-prefix.sh.
tools/wine-server.sh "$demo" stop
ln -sfn ../../.. "$demo/wine/prefix/dosdevices/d:"

rm -rf "$program"
mkdir -p "$program"
(cd demo && find . -mindepth 1 -maxdepth 1 ! -name README.md -exec cp -a {} "$program/" \;)
mkdir -p "$program/source" "$program/backup"

built=()
for exe in Orvane.exe orvengine.exe orvremove.exe Orvane.chm; do
    found=$(find build/win64 -name "$exe" -type f -not -path '*/CMakeFiles/*' -print -quit)
    if [[ -n $found ]]; then
        cp "$found" "$program/"
        built+=("$exe")
    fi
done

show_tree() {
    (cd "$demo" && find "$1" -printf '%p\t%y\t%s\n' | sort |
        awk -F'\t' '{ n = split($1, part, "/"); printf "%*s%s%s\n", 2 * (n - 1), "", part[n],
                      $2 == "d" ? "/" : "  (" $3 " bytes)" }')
}

echo
echo "Demo program folder $program (D:\\Orvane in the demo prefix):"
show_tree Orvane
[[ -f $program/orvengine.exe ]] || { echo "orvengine.exe was not built" >&2; exit 1; }
cp build/win64/tests/e2e/orvdemo.exe "$program/"

# One standard run and then a complete run (the demo project makes every third run complete),
# each reported step by step as the engine sends its reports.
tools/wine-server.sh "$demo" start
for run in 1 2 3; do
    echo
    echo "==== run $run: orvengine.exe on D:\\Orvane\\demo.ovp ===="
    tools/wine-run.sh --build-dir "$demo" 'D:\Orvane\orvdemo.exe' 'D:\Orvane' 'D:\Orvane\demo.ovp'
    if ((run == 1)); then
        # A change for the next runs: one file edited, one added, one removed.
        echo "changed in the demo at $(date +%T)" >>"$program/source/readme.txt"
        echo "新しいファイル" >"$program/source/新規.txt"
        rm -f "$program/source/はじめに.txt"
        touch -d '+2 seconds' "$program/source/readme.txt"
    fi
done
rm -f "$program/orvdemo.exe"

# The resident program on the same folder, in automatic mode with a log: the demo project runs
# at start (as at log-on), the log is printed once the batch has ended, then the program is
# closed as a user would close it.
if [[ -f $program/Orvane.exe ]]; then
    echo
    echo "==== Orvane.exe on D:\\Orvane (automatic mode, the project runs at start) ===="
    sed -i 's/^ExecuteOnStarting=0\r$/ExecuteOnStarting=1\r/' "$program/demo.ovp"
    reg() { tools/wine-run.sh --build-dir "$demo" 'C:\windows\system32\reg.exe' "$@" >/dev/null; }
    reg delete 'HKCU\Software\Tarvix\Orvane' /f 2>/dev/null || true
    reg add 'HKCU\Software\Tarvix\Orvane' /v Automatic /t REG_DWORD /d 1 /f
    reg add 'HKCU\Software\Tarvix\Orvane' /v LogCreation /t REG_DWORD /d 1 /f
    log=$program/logfile.txt
    rm -f "$log"
    tools/wine-run.sh --build-dir "$demo" 'D:\Orvane\Orvane.exe' &
    resident=$!
    for ((i = 0; i < 600; i++)); do
        [[ -f $log ]] && break
        kill -0 "$resident" 2>/dev/null || break
        sleep 0.2
    done
    if [[ -f $log ]]; then
        echo "The log D:\\Orvane\\logfile.txt:"
        if [[ $(head -c 3 "$log" | od -An -tx1 | tr -d ' ') == efbbbf ]]; then
            tail -c +4 "$log" | tr -d '\r'
        else
            iconv -f CP932 -t UTF-8 "$log" | tr -d '\r'
        fi
    else
        echo "demo: Orvane.exe wrote no log" >&2
    fi
    # Without /f taskkill asks the program's windows to close, as the exit command does.
    tools/wine-run.sh --build-dir "$demo" 'C:\windows\system32\taskkill.exe' /im Orvane.exe \
        >/dev/null 2>&1 || true
    for ((i = 0; i < 100; i++)); do
        kill -0 "$resident" 2>/dev/null || break
        sleep 0.2
    done
    if kill -0 "$resident" 2>/dev/null; then
        echo "demo: Orvane.exe did not end; stopping it" >&2
        kill "$resident" 2>/dev/null || true
    fi
    wait "$resident" 2>/dev/null || true
    echo
    echo "Orvane's settings after it ended (HKCU\\Software\\Tarvix\\Orvane):"
    tools/wine-run.sh --build-dir "$demo" 'C:\windows\system32\reg.exe' query \
        'HKCU\Software\Tarvix\Orvane' | tr -d '\r' | sed -n 's/^ \{4\}//p'
else
    echo "Orvane.exe was not built: the resident program is left out" >&2
fi

echo
echo "The backup and its history after the runs:"
show_tree Orvane/backup
[[ -d $program/history ]] && show_tree Orvane/history
echo
echo "Engine's list and execute state (demo.ovp [ExecuteOption]):"
grep -a -E '^(NormalDone|PerfectInterval|MaxHistory)=' "$program/demo.ovp" | tr -d '\r'
