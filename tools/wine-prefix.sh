#!/usr/bin/env bash
# Makes the private Wine prefix of a build tree: tools/wine-prefix.sh BUILD_DIR
#
# BUILD_DIR/wine/ then holds prefix/ (WINEPREFIX), home/ (HOME), tmp/ (TMPDIR), volumes/
# (the roots of the test drives V: and W:) and prefix.stamp. Idempotent: the stamp records
# the inputs the prefix was made from, and the prefix is made anew when it is missing or
# differs. Takes about 12 s, most of it waiting for the wineserver to write the registry.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/wine-env.sh"

[[ $# -eq 1 ]] || { echo "usage: $0 BUILD_DIR" >&2; exit 2; }
mkdir -p "$1/wine"
orv_wine_env "$1"

if ! locale -a 2>/dev/null | grep -qix 'ja_JP\.utf-\?8'; then
    echo "wine-prefix: the ja_JP.UTF-8 locale is missing; run scripts/setup.sh" >&2
    exit 1
fi

wanted="$(cat "$here/wine-prefix.sh" "$here/wine-env.sh" "$here/wine-settings.reg" | sha256sum)
$("$ORV_WINE_LOADER" --version)"

exec 9>"$ORV_WINE_DIR/prefix.lock"
flock 9
if [[ -f $ORV_WINE_STAMP && $(<"$ORV_WINE_STAMP") == "$wanted" && -d $WINEPREFIX ]]; then
    echo "wine-prefix: $WINEPREFIX is up to date"
    exit 0
fi

log=$ORV_WINE_DIR/prefix.log
fail() {
    echo "wine-prefix: $*; log follows" >&2
    cat "$log" >&2
    "$ORV_WINE_SERVER" -k 2>/dev/null || true
    exit 1
}

echo "wine-prefix: making $WINEPREFIX"
# A server still running on the old prefix would keep its registry and drives.
if orv_wine_server_up; then
    "$ORV_WINE_SERVER" -k 2>/dev/null || true
    "$ORV_WINE_SERVER" -w 2>/dev/null || true
fi
rm -f "$ORV_WINE_STAMP"
rm -rf "$WINEPREFIX" "$HOME" "$TMPDIR" "$ORV_WINE_DIR/volumes"
mkdir -p "$HOME" "$TMPDIR"

# Volumes. Labels, serials and drive types are read when the server starts, so they are in
# place before anything can start it again.
vol=$ORV_WINE_DIR/volumes
mkdir -p "$vol/v" "$vol/w"
printf 'ORVTEST\n' >"$vol/v/.windows-label"
printf '1234abcd\n' >"$vol/v/.windows-serial"
printf 'ＵＳＢメモリ\n' >"$vol/w/.windows-label"
printf '5eb0a11e\n' >"$vol/w/.windows-serial"

: >"$log"
# All fds away from our caller: the server and services outlive this command.
timeout 300 "$ORV_WINE_LOADER" wineboot -i </dev/null >>"$log" 2>&1 9>&- || fail "wineboot failed"
ln -sfn ../../volumes/v "$WINEPREFIX/dosdevices/v:"
ln -sfn ../../volumes/w "$WINEPREFIX/dosdevices/w:"

{ printf '\xff\xfe'; sed 's/$/\r/' "$here/wine-settings.reg" | iconv -f UTF-8 -t UTF-16LE; } \
    >"$ORV_WINE_DIR/settings.reg"
(cd "$ORV_WINE_DIR" && timeout 120 "$ORV_WINE_LOADER" regedit /s settings.reg </dev/null >>"$log" 2>&1 9>&-) ||
    fail "regedit failed"
# The registry reaches user.reg/system.reg only when the server exits.
timeout 300 "$ORV_WINE_SERVER" -w </dev/null >>"$log" 2>&1 9>&- || fail "the wineserver did not exit"

grep -q '"Graphics"="null"' "$WINEPREFIX/user.reg" || fail "settings.reg was not imported"
grep -qi '"v:"="hd"' "$WINEPREFIX/system.reg" || fail "drive types were not imported"

printf '%s\n' "$wanted" >"$ORV_WINE_STAMP"
echo "wine-prefix: ready"
