#!/usr/bin/env bash
# Pictures of every page of the properties dialog in each mode, under Xvfb with openbox and a
# Wine prefix of its own that uses the X11 driver (made as tools/screenshot-progress.sh does):
#   tools/screenshot-properties.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/properties-<mode>-<page>[-DPI].png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/../tools/screen-env.sh"
tools=$here/../tools
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
demo=$build/demo/orvpropertydemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }

orv_screen_xvfb "$0" "$@"
dpi=${3:-96}
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
root=$build/screens-properties-$dpi
orv_screen_prefix "$root" "$dpi" $'[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\n"v:"="hd"\n"w:"="floppy"'
# The sample destinations name V: (fixed) and W: (removable), as in the test prefix.
mkdir -p "$root/v" "$root/w"
ln -sfn "$root/v" "$WINEPREFIX/dosdevices/v:"
ln -sfn "$root/w" "$WINEPREFIX/dosdevices/w:"
printf 'ORVTEST' >"$root/v/.windows-label"

orv_screen_wm
shoot() { # mode page title-pattern name
    "$wine" "$demo" "$1" "$2" 8 </dev/null >/dev/null 2>&1 &
    local app=$! win=""
    for _ in $(seq 1 60); do
        win=$(xdotool search --name "$3" 2>/dev/null | head -1) && [[ -n $win ]] && break
        sleep 0.2
    done
    [[ -n $win ]] || { echo "screenshot: no window for $4" >&2; kill "$wm"; exit 1; }
    xdotool mousemove 0 0 # no tooltip in the picture
    sleep 1.5
    local frame x y w h
    frame=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    read -r x y w h <<<"$frame"
    import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage \
        "$out/properties-$4$suffix.png"
    wait "$app" || true
}
shoot item 0 'アイテム \[' item
shoot project 1 'プロジェクト \[' project-general
shoot project 2 'プロジェクト \[' project-trigger
shoot project 3 'プロジェクト \[' project-advanced
shoot program 4 'Orvane のプロパティ' program-general
shoot program 5 'Orvane のプロパティ' program-projectlist
shoot program 6 'Orvane のプロパティ' program-advanced
kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
echo "screenshot: $out/properties-*.png"
