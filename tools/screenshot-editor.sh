#!/usr/bin/env bash
# Pictures of the project editor on its sample projects, under Xvfb with openbox and a Wine
# prefix of its own that uses the X11 driver:
#   tools/screenshot-editor.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/editor-main[-DPI].png (a row selected), editor-menu[-DPI].png (the item menu
# opened with Alt+I) and editor-list[-DPI].png (the project list page).
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/demo/orveditordemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }

if [[ -z ${ORV_IN_XVFB:-} ]]; then
    # The screen grows with the DPI, so that the window (half the screen) has room at 144.
    w=$((1280 * ${3:-96} / 96)) h=$((960 * ${3:-96} / 96))
    ORV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 ${w}x${h}x24" "$0" "$@"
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
sample='C:\orvane-sample'
rm -rf "$WINEPREFIX/drive_c/orvane-sample"
"$wine" reg delete 'HKCU\Software\Tarvix\OrvaneEditorDemo' /f >/dev/null 2>&1 || true
# ORV_EDITOR_COLUMNS="60,50,150,..." stores column widths first, as a session at 96 DPI left
# them (the pictures then show what a user who changed the DPI since sees).
if [[ -n ${ORV_EDITOR_COLUMNS:-} ]]; then
    IFS=, read -ra widths <<<"$ORV_EDITOR_COLUMNS"
    for i in "${!widths[@]}"; do
        "$wine" reg add 'HKCU\Software\Tarvix\OrvaneEditorDemo' /v "ColumnWidth$i" /t REG_DWORD \
            /d "${widths[$i]}" /f >/dev/null 2>&1
    done
fi

shoot() { # name: crops the frame of the editor window
    local frame x y w h
    frame=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    read -r x y w h <<<"$frame"
    import -window root -crop "$((w + 16))x$((h + 40))+$((x - 8))+$((y - 32))" +repage \
        "$out/editor-$1$suffix.png"
}

"$wine" "$demo" "$sample" 2 </dev/null >/dev/null 2>&1 &
app=$!
win=""
for _ in $(seq 1 80); do
    win=$(xdotool search --name 'Orvane プロジェクト編集' 2>/dev/null | head -1) && [[ -n $win ]] && break
    sleep 0.25
done
[[ -n $win ]] || { echo "screenshot: no window" >&2; kill "$wm"; exit 1; }
sleep 2
xdotool windowactivate --sync "$win" 2>/dev/null || true
shoot main
xdotool key --window "$win" alt+i
sleep 1
shoot menu
xdotool key Escape
sleep 0.5
read -r px py pw ph < <(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
# The tab of the right-hand panel's second page, near the top right of the client area.
xdotool mousemove $((px + pw - 60 * dpi / 96)) $((py + 72 * dpi / 96))
sleep 0.5
xdotool mousedown 1
sleep 0.2
xdotool mouseup 1
sleep 1
xdotool mousemove $((px + pw / 3)) $((py + ph / 2))
sleep 0.5
shoot list
xdotool windowactivate --sync "$win" key alt+F4 2>/dev/null || true
for _ in $(seq 1 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
kill "$app" 2>/dev/null || true
wait "$app" || true
kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
echo "screenshot: $out/editor-{main,menu,list}$suffix.png"
