#!/usr/bin/env bash
# Pictures of the preview window on its sample project, under Xvfb with openbox and the X11
# Wine driver, driven by keyboard and a click on a column header as a user would:
#   tools/screenshot-preview.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/preview-all[-DPI].png and OUT_DIR/preview-copies[-DPI].png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/engine/orvpreviewdemo.exe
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
"$wine" "$demo" 'C:\\orvane-preview-demo' </dev/null >/dev/null 2>&1 &
app=$!
win=""
for _ in $(seq 1 100); do
    win=$(xdotool search --name '実行内容の確認 - ' 2>/dev/null | head -1) && [[ -n $win ]] && break
    sleep 0.3
done
[[ -n $win ]] || { echo "screenshot: no window" >&2; kill "$wm"; exit 1; }
sleep 3
shot() {
    local frame x y w h
    frame=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    read -r x y w h <<<"$frame"
    import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage "$1"
}
shot "$out/preview-all$suffix.png"
# The copies only (the filter list is before the list in the tab order), then sorted by size,
# smallest first, with a click on the size column's header.
xdotool key --delay 400 --window "$win" shift+Tab Down
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
size_x=$((X + (8 + 90 + 250 + 40) * dpi / 96))
size_y=$((Y + (60 + 10) * dpi / 96 - 18))
xdotool mousemove --sync "$size_x" "$size_y" click 1
sleep 0.8
shot "$out/preview-copies$suffix.png"
kill "$app" 2>/dev/null || true
kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
echo "screenshot: $out/preview-all$suffix.png $out/preview-copies$suffix.png"
