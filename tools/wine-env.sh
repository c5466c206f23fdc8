# Sourced by the Wine tools. Pins the environment of every Wine process of one build tree:
# a private prefix, HOME and TMPDIR inside the tree (a different TMPDIR would start a second
# wineserver on the same prefix), the Japanese locale, and the DLL overrides.
# shellcheck shell=bash disable=SC2034  # variables for the scripts that source this

ORV_WINE_LOADER=/usr/lib/wine/wine64
# The /usr/bin/wineserver script adds -p0, which would override our -p.
ORV_WINE_SERVER=/usr/lib/wine/wineserver64

# orv_wine_env BUILD_DIR: export the environment for the build tree BUILD_DIR (must exist).
orv_wine_env() {
    local build
    build=$(cd "$1" && pwd -P) || return 1
    export ORV_BUILD_DIR=$build
    ORV_WINE_DIR=$build/wine
    ORV_WINE_STAMP=$ORV_WINE_DIR/prefix.stamp
    # The window-making program that warms a fresh server up; another tree (the demo's)
    # can name the one of a win64 build.
    ORV_WINE_WARMUP_EXE=${ORV_WINE_WARMUP:-$build/tests/harness/orvwarmup.exe}
    export WINEPREFIX=$ORV_WINE_DIR/prefix
    export HOME=$ORV_WINE_DIR/home
    export TMPDIR=$ORV_WINE_DIR/tmp
    export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share
    export WINELOADER=$ORV_WINE_LOADER WINESERVER=$ORV_WINE_SERVER
    # err+module reports a missing DLL, which -all alone turns into a silent exit code 53.
    export WINEDEBUG=${ORV_WINEDEBUG:--all,err+module}
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    # ACP follows LC_CTYPE, the user locale and UI language follow LC_MESSAGES: pin both.
    export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
    unset LANGUAGE
    export TZ=${TZ:-UTC}
}

# Prints the pid of the wineserver of this build tree's prefix, if one runs. The server keeps
# its working directory in its socket folder under our TMPDIR, which identifies it.
orv_wine_server_pid() {
    local pid cwd
    for pid in $(pgrep -x wineserver64 2>/dev/null; pgrep -x wineserver 2>/dev/null); do
        cwd=$(readlink "/proc/$pid/cwd" 2>/dev/null) || continue
        if [[ $cwd == "$TMPDIR"/* ]]; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

orv_wine_server_up() { orv_wine_server_pid >/dev/null; }

# Prints the pids of every Wine process of this prefix, the server included: a Wine binary
# whose environment names our WINEPREFIX. Zombies are left out.
orv_wine_processes() {
    local dir pid state exe
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        exe=$(readlink "$dir/exe" 2>/dev/null) || continue
        [[ $exe == /usr/lib/wine/* ]] || continue
        grep -qzxF "WINEPREFIX=$WINEPREFIX" "$dir/environ" 2>/dev/null || continue
        read -r _ _ state _ <"$dir/stat" 2>/dev/null || continue
        [[ $state == Z ]] || echo "$pid"
    done
}

# True when the running server has been warmed up (tools/wine-server.sh start records it).
orv_wine_server_warm() {
    local pid warm
    pid=$(orv_wine_server_pid) || return 1
    warm=$(cat "$ORV_WINE_DIR/server.warm" 2>/dev/null) || return 1
    [[ $warm == "$pid" ]]
}
