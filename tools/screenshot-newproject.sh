#!/usr/bin/env bash
# Pictures of the new-project dialog and of each page of the add-item wizard, under Xvfb with
# openbox and a Wine prefix of its own that uses the X11 driver:
#   tools/screenshot-newproject.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/newproject-dialog.png, newproject-item-path.png, newproject-item-property.png
# and newproject-item-registry.png (with -DPI before .png unless DPI is 96).
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/demo/orvnewprojectdemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }

if [[ -z ${ORV_IN_XVFB:-} ]]; then
    ORV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

root=$build/screens-newproject-$dpi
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

# The demo proposes a project file beside itself: a folder with one project already there.
work=$root/folder
rm -rf "$work"
mkdir -p "$work"
cp "$demo" "$work/"
: >"$work/Project1.ovp"

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
shoot() { # page title picture
    "$wine" "$work/orvnewprojectdemo.exe" "$1" 8 </dev/null >/dev/null 2>&1 &
    local app=$! win=""
    for _ in $(seq 1 50); do
        win=$(xdotool search --name "^$2\$" 2>/dev/null | head -1) && [[ -n $win ]] && break
        sleep 0.2
    done
    [[ -n $win ]] || { echo "screenshot: no window for $1" >&2; kill "$wm"; exit 1; }
    # The pointer away from the window, so that no tooltip covers it.
    xdotool mousemove 1 1 2>/dev/null || true
    sleep 1.5
    local frame x y w h
    frame=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    read -r x y w h <<<"$frame"
    import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage \
        "$out/newproject-$3$suffix.png"
    wait "$app" || true
}
shoot newproject "新規プロジェクト" dialog
shoot item-path "ソースアイテムの追加ウィザード" item-path
shoot item-property "ソースアイテムの追加ウィザード" item-property
shoot item-registry "ソースアイテムの追加ウィザード" item-registry
kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
echo "screenshot: $out/newproject-*$suffix.png"
