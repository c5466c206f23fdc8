#!/usr/bin/env bash
# Pictures of every page of the properties dialog in each mode, under Xvfb with openbox and a
# Wine prefix of its own that uses the X11 driver (made as tools/screenshot-progress.sh does):
#   properties/screenshots.sh BUILD_DIR OUT_DIR
# Writes OUT_DIR/properties-<mode>-<page>.png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
tools=$here/../tools
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
demo=$build/properties/orvpropertydemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }

if [[ -z ${ORV_IN_XVFB:-} ]]; then
    ORV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

root=$build/screens-properties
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
            "$tools/wine-settings.reg"
        printf '\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Drives]\n"v:"="hd"\n"w:"="floppy"\n'
    } |
        { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$root/settings.reg"
    (cd "$root" && "$wine" regedit /s settings.reg </dev/null >>"$root/prefix.log" 2>&1)
    "$server" -w
    touch "$root/prefix.done"
fi
# The sample destinations name V: (fixed) and W: (removable), as in the test prefix.
mkdir -p "$root/v" "$root/w"
ln -sfn "$root/v" "$WINEPREFIX/dosdevices/v:"
ln -sfn "$root/w" "$WINEPREFIX/dosdevices/w:"
printf 'ORVTEST' >"$root/v/.windows-label"

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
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
        "$out/properties-$4.png"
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
