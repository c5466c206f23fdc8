#!/usr/bin/env bash
# Pictures of the uninstaller under Xvfb with openbox and a Wine prefix of its own that uses
# the X11 driver (the test prefix's null driver draws nothing):
#   tools/screenshot-uninstall.sh BUILD_DIR OUT_DIR
# Writes OUT_DIR/uninstall-choices.png (the first window), uninstall-confirm.png (the last
# question), uninstall-completed.png (the copy in the temporary folder at its end) and
# uninstall-running.png (refused while the resident program runs).
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
for f in orvremove.exe Orvane.exe Orvane.chm; do
    [[ -f $build/engine/$f ]] || { echo "screenshot: build $build/engine/$f first" >&2; exit 2; }
done

if [[ -z ${ORV_IN_XVFB:-} ]]; then
    ORV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

root=$build/screens-uninstall
export WINEPREFIX=$root/prefix HOME=$root/home TMPDIR=$root/tmp
export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64
mkdir -p "$HOME" "$TMPDIR"

if [[ ! -f $root/prefix.done ]]; then
    "$wine" wineboot -i </dev/null >"$root/prefix.log" 2>&1
    grep -v -e '^\[HKEY_CURRENT_USER\\Software\\Wine\\Drivers\]' -e '"Graphics"="null"' \
        "$here/wine-settings.reg" |
        { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$root/settings.reg"
    (cd "$root" && "$wine" regedit /s settings.reg </dev/null >>"$root/prefix.log" 2>&1)
    "$server" -w
    touch "$root/prefix.done"
fi

# A program folder with Orvane's files, and the temporary folder the copy runs from.
prog=$root/prog
rm -rf "$prog" "$root/temp"
mkdir -p "$prog" "$root/temp"
cp "$build/engine/orvremove.exe" "$build/engine/Orvane.exe" "$build/engine/Orvane.chm" "$prog/"
printf '[Lists]\r\n' >"$prog/_orvane.prj"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

openbox >/dev/null 2>&1 &
wm=$!
sleep 1

# find NAME: the X window of that title, waiting up to 10 s.
find() {
    local win=""
    for _ in $(seq 1 50); do
        win=$(xdotool search --name "^$1\$" 2>/dev/null | head -1) && [[ -n $win ]] && break
        sleep 0.2
    done
    [[ -n $win ]] || { echo "screenshot: no window '$1'" >&2; kill "$wm"; exit 1; }
    echo "$win"
}

# shot WINDOW FILE: the window with its frame and a margin.
shot() {
    local x y w h
    read -r x y w h < <(xdotool getwindowgeometry --shell "$1" |
        sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage "$out/$2"
}

"$wine" "$(winpath "$prog/orvremove.exe")" </dev/null >/dev/null 2>&1 &
app=$!
win=$(find 'Orvane Uninstaller')
sleep 1.5
shot "$win" uninstall-choices.png
xdotool windowactivate --sync "$win" key Return
box=$(find 'Final Verification')
sleep 1
shot "$box" uninstall-confirm.png
xdotool windowactivate --sync "$box" key n
sleep 0.5
xdotool windowactivate --sync "$win" key alt+F4 || true
wait "$app" || true

cp "$prog/orvremove.exe" "$root/temp/orvremove.exe"
"$wine" "$(winpath "$root/temp/orvremove.exe")" Uninstall "15" "$(winpath "$prog")\\" \
    </dev/null >/dev/null 2>&1 &
app=$!
win=$(find 'Orvane Uninstaller')
sleep 3.5 # the 1.5 s wait, the deletion, then the 5 s completion wait
shot "$win" uninstall-completed.png
wait "$app" || true

# The resident program running from a program folder of its own.
mkdir -p "$root/resident"
cp "$build/engine/Orvane.exe" "$build/engine/Orvane.chm" "$build/engine/orvremove.exe" "$root/resident/"
printf '[Lists]\r\n' >"$root/resident/_orvane.prj"
"$wine" "$(winpath "$root/resident/Orvane.exe")" </dev/null >/dev/null 2>&1 &
resident=$!
sleep 4
"$wine" "$(winpath "$root/resident/orvremove.exe")" </dev/null >/dev/null 2>&1 &
app=$!
box=$(find 'Detecting Orvane')
sleep 1
shot "$box" uninstall-running.png
xdotool windowactivate --sync "$box" key Return
wait "$app" || true

kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
wait "$resident" 2>/dev/null || true
echo "screenshot: $out/uninstall-choices.png uninstall-confirm.png uninstall-completed.png uninstall-running.png"
