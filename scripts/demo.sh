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
for exe in Orvane.exe orvengine.exe orvremove.exe; do
    found=$(find build/win64 -name "$exe" -type f -not -path '*/CMakeFiles/*' -print -quit)
    if [[ -n $found ]]; then
        cp "$found" "$program/"
        built+=("$exe")
    fi
done

echo
echo "Demo program folder $program (D:\\Orvane in the demo prefix):"
(cd "$demo" && find Orvane -printf '%p\t%y\t%s\n' | sort |
    awk -F'\t' '{ n = split($1, part, "/"); printf "%*s%s%s\n", 2 * (n - 1), "", part[n],
                  $2 == "d" ? "/" : "  (" $3 " bytes)" }')
echo
if ((${#built[@]})); then
    echo "Programs: ${built[*]}"
else
    echo "Programs: none built yet (Orvane.exe, orvengine.exe, orvremove.exe)"
fi
echo "Run a program of the demo: tools/wine-run.sh --build-dir build/demo 'D:\\Orvane\\orvengine.exe' ..."
