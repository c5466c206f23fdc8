#!/usr/bin/env bash
# Pictures of the restore window on its sample project, under Xvfb with openbox and the X11
# Wine driver, driven by keyboard as a user would (the place list, then the tree):
#   tools/screenshot-restore.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/restore-current[-DPI].png and OUT_DIR/restore-archived[-DPI].png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/restore/orvrestoredemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }

if [[ -z ${ORV_IN_XVFB:-} ]]; then
    ORV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

root=$build/screens-$dpi
export WINEPREFIX=$root/prefix HOME=$root/home TMPDIR=$root/tmp
export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
mkdir -p "$HOME" "$TMPDIR"

if [[ ! -f $root/prefix.done ]]; then
    "$wine" wineboot -i </dev/null >"$root/prefix.log" 2>&1
    # The test prefix's settings without the null driver, and the DPI asked for.
    {
        grep -v -e '^\[HKEY_CURRENT_USER\\Software\\Wine\\Drivers\]' -e '"Graphics"="null"' \
            "$here/wine-settings.reg"
        printf '\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' "$dpi"
    } | { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$root/settings.reg"
    (cd "$root" && "$wine" regedit /s settings.reg </dev/null >>"$root/prefix.log" 2>&1)
    "$server" -w
    touch "$root/prefix.done"
fi

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
"$wine" "$demo" 'C:\\orvane-restore-demo' </dev/null >/dev/null 2>&1 &
app=$!
win=""
for _ in $(seq 1 50); do
    win=$(xdotool search --name 'ファイルの復元 - ' 2>/dev/null | head -1) && [[ -n $win ]] && break
    sleep 0.2
done
[[ -n $win ]] || { echo "screenshot: no window" >&2; kill "$wm"; exit 1; }
sleep 1.5
shot() {
    local frame x y w h
    frame=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    read -r x y w h <<<"$frame"
    import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage "$1"
}
# The first item's folder "議事録": Tab to the tree and down to it.
xdotool key --delay 400 --window "$win" Tab Down
sleep 0.8
shot "$out/restore-current$suffix.png"
# The archived generation: back to the place list, two down, then the tree.
xdotool key --delay 400 --window "$win" shift+Tab Down Down Tab Down
sleep 0.8
shot "$out/restore-archived$suffix.png"
kill "$app" 2>/dev/null || true
kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
echo "screenshot: $out/restore-current$suffix.png $out/restore-archived$suffix.png"
