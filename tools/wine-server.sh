#!/usr/bin/env bash
# The wineserver of a build tree's Wine prefix:
#   tools/wine-server.sh BUILD_DIR start [SECONDS]   start it and warm it up (no-op if up)
#   tools/wine-server.sh BUILD_DIR stop              kill it and every Wine process of the
#                                                    prefix, and wait until they are gone
#   tools/wine-server.sh BUILD_DIR status            exit 0 if it runs, warmed up
#   tools/wine-server.sh BUILD_DIR reset             stop, and empty the test volumes
#                                                    (their label and serial files stay)
#
# start keeps the server for SECONDS after its last client exits, or until stop when no
# SECONDS is given. The server and the warm-up run with every fd on /dev/null: the system
# processes that the first client starts (services.exe, winedevice, explorer /desktop) inherit
# that client's fds and outlive it, and a test whose output pipe they held would never end.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/wine-env.sh"

usage() { echo "usage: $0 BUILD_DIR start [SECONDS] | stop | status | reset" >&2; exit 2; }
[[ $# -ge 2 ]] || usage
[[ -d $1 ]] || { echo "wine-server: no build tree $1" >&2; exit 1; }
orv_wine_env "$1"
action=$2

start() {
    local linger=${1:-}
    if [[ ! -f $ORV_WINE_STAMP ]]; then
        echo "wine-server: no Wine prefix in $ORV_BUILD_DIR; make it with tools/wine-prefix.sh $ORV_BUILD_DIR" >&2
        exit 1
    fi
    exec 9>"$ORV_WINE_DIR/server.lock"
    flock 9
    orv_wine_server_warm && return 0
    rm -f "$ORV_WINE_DIR/server.warm"
    # 9>&-: the server must not hold the lock (nor anything else of ours) for its lifetime.
    if ! orv_wine_server_up && ! "$ORV_WINE_SERVER" "-p$linger" </dev/null >/dev/null 2>&1 9>&-; then
        echo "wine-server: wineserver -p failed" >&2
        exit 1
    fi
    local warmup=$ORV_WINE_WARMUP_EXE rc=0
    if [[ ! -f $warmup ]]; then
        echo "wine-server: $warmup is not built; tests may hang on inherited pipes" >&2
        return 0
    fi
    timeout 120 "$ORV_WINE_LOADER" "$warmup" </dev/null >/dev/null 2>&1 9>&- || rc=$?
    if ((rc != 0)); then
        echo "wine-server: the warm-up program failed (exit $rc): no window could be made" >&2
        exit 1
    fi
    orv_wine_server_pid >"$ORV_WINE_DIR/server.warm"
}

# Waits up to $1 tenths of a second for every process of the prefix to end.
wait_gone() {
    local i
    for ((i = 0; i < $1; i++)); do
        [[ -z $(orv_wine_processes) ]] && return 0
        sleep 0.1
    done
    return 1
}

stop() {
    rm -f "$ORV_WINE_DIR/server.warm"
    [[ -z $(orv_wine_processes) ]] && return 0
    orv_wine_server_up && { "$ORV_WINE_SERVER" -k </dev/null >/dev/null 2>&1 || true; }
    wait_gone 100 && return 0
    # Still there after 10 s: end them by pid (a client also ends when its server goes).
    local left
    left=$(orv_wine_processes | tr '\n' ' ')
    echo "wine-server: killing what -k left: $left" >&2
    # shellcheck disable=SC2086  # one pid per word
    kill -KILL $left 2>/dev/null
    wait_gone 50 && return 0
    echo "wine-server: processes of $WINEPREFIX did not end: $(orv_wine_processes | tr '\n' ' ')" >&2
    exit 1
}

reset() {
    stop
    local v
    for v in "$ORV_WINE_DIR"/volumes/*/; do
        find "$v" -mindepth 1 -maxdepth 1 ! -name '.windows-*' -exec rm -rf {} +
    done
}

case $action in
    start) start "${3:-}" ;;
    stop) stop ;;
    status) orv_wine_server_warm ;;
    reset) reset ;;
    *) usage ;;
esac
