#!/usr/bin/env bash
# Runs a Windows program in the private Wine prefix of a build tree:
#   tools/wine-run.sh [--build-dir BUILD_DIR] PROGRAM.exe [ARGS...]
#
# The win64 toolchain file makes it CMake's cross-compiling emulator with --build-dir, so
# ctest runs every Windows test through it. Without --build-dir the tree comes from
# ORV_BUILD_DIR, which the wrapper exports: a program it starts, and any Windows child of
# that program, gets the same prefix, HOME, TMPDIR, locale and wineserver. It never falls
# back to ~/.wine. A wineserver that is not yet up is started and warmed up first (see
# tools/wine-server.sh); it then lingers ORV_WINE_LINGER seconds (30) after the last client.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/wine-env.sh"

build=${ORV_BUILD_DIR:-}
case ${1:-} in
    --build-dir) build=${2:-}; shift 2 || shift ;;
    --build-dir=*) build=${1#--build-dir=}; shift ;;
esac
if [[ $# -eq 0 ]]; then
    echo "usage: $0 [--build-dir BUILD_DIR] PROGRAM.exe [ARGS...]" >&2
    exit 2
fi
if [[ -z $build ]]; then
    echo "wine-run: no build tree: pass --build-dir BUILD_DIR or set ORV_BUILD_DIR" >&2
    exit 2
fi
if [[ ! -d $build ]]; then
    echo "wine-run: no build tree $build" >&2
    exit 2
fi
orv_wine_env "$build"
if [[ ! -f $ORV_WINE_STAMP || ! -d $WINEPREFIX ]]; then
    echo "wine-run: the Wine prefix of $ORV_BUILD_DIR is missing; make it with" >&2
    echo "    $here/wine-prefix.sh $ORV_BUILD_DIR" >&2
    exit 2
fi
if ! orv_wine_server_warm; then
    "$here/wine-server.sh" "$ORV_BUILD_DIR" start "${ORV_WINE_LINGER:-30}" >&2
fi
# The program writes into a file that is shown as it grows, and this script ends when the
# program's own process ends. A Wine system process that the program started (services.exe,
# winedevice, explorer) inherits its output and may outlive it; on a pipe of the caller's
# (ctest's) it would keep the caller waiting for the end of the output long after the program.
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out"' EXIT
exec 3<&0 # a program started in the background would otherwise read /dev/null
"$ORV_WINE_LOADER" "$@" <&3 3<&- >"$out" 2>&1 &
pid=$!
# Ending this script ends the program, as it did when the script became the program.
for sig in TERM INT HUP; do
    # shellcheck disable=SC2064  # the signal's name now
    trap "kill -$sig $pid 2>/dev/null || true" "$sig"
done
tail -n +1 -s 0.2 -f --pid="$pid" "$out" &
shown=$!
rc=0
wait "$pid" || rc=$?
while kill -0 "$pid" 2>/dev/null; do # a signal for the program ended the wait early
    rc=0
    wait "$pid" || rc=$?
done
wait "$shown" || true
exit "$rc"
