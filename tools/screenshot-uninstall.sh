#!/usr/bin/env bash
# Pictures of the uninstaller under Xvfb with openbox and a Wine prefix of its own that uses
# the X11 driver (the test prefix's null driver draws nothing):
#   tools/screenshot-uninstall.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/uninstall-choices.png (the first window), uninstall-confirm.png (the last
# question), uninstall-completed.png (the copy in the temporary folder at its end) and
# uninstall-running.png (refused while the resident program runs); at another DPI than 96
# the first window only, as uninstall-choices-DPI.png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
for f in orvremove.exe Orvane.exe Orvane.chm; do
    [[ -f $build/engine/$f ]] || { echo "screenshot: build $build/engine/$f first" >&2; exit 2; }
done

orv_screen_xvfb "$0" "$@"
dpi=${3:-96}
root=$build/screens-uninstall
[[ $dpi == 96 ]] || root=$build/screens-uninstall-$dpi
orv_screen_prefix "$root" "$dpi"

# A program folder with Orvane's files, and the temporary folder the copy runs from.
prog=$root/prog
rm -rf "$prog" "$root/temp"
mkdir -p "$prog" "$root/temp"
cp "$build/engine/orvremove.exe" "$build/engine/Orvane.exe" "$build/engine/Orvane.chm" "$prog/"
printf '[Lists]\r\n' >"$prog/_orvane.prj"
winpath() { printf 'Z:%s' "${1//\//\\}"; }

orv_screen_wm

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
if [[ $dpi != 96 ]]; then
    shot "$win" "uninstall-choices-$dpi.png"
    kill "$app" 2>/dev/null || true
    kill "$wm" 2>/dev/null || true
    "$server" -k 2>/dev/null || true
    echo "screenshot: $out/uninstall-choices-$dpi.png"
    exit 0
fi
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
