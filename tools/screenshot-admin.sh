#!/usr/bin/env bash
# Pictures of the administrator dialog in its states, under Xvfb with openbox and a Wine
# prefix of its own that uses the X11 driver (the test prefix's null driver draws nothing):
#   tools/screenshot-admin.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/admin-<state>[-DPI].png for each state orvadmindemo.exe knows.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/demo/orvadmindemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }
# The main form starts only beside its own help file.
cp "$build/engine/Orvane.chm" "$(dirname "$demo")/"

orv_screen_xvfb "$0" "$@"
root=$build/screens-admin-$dpi
orv_screen_prefix "$root" "$dpi"

orv_screen_wm
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
shot() { # state, window title to wait for
    "$wine" "$demo" "$1" </dev/null >/dev/null 2>&1 &
    local app=$! win=""
    for _ in $(seq 1 75); do
        win=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1) && [[ -n $win ]] && break
        sleep 0.2
    done
    [[ -n $win ]] || { echo "screenshot: no window for $1" >&2; kill "$app" 2>/dev/null; return 1; }
    sleep 1.5
    # The dialog, with any box over it, and the frame openbox draws around them.
    local dialog frame x y w h
    dialog=$(xdotool search --onlyvisible --name '^Orvane Administrator Mode Configuration$' 2>/dev/null | head -1 || true)
    frame=$(xdotool getwindowgeometry --shell "${dialog:-$win}" |
        sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    read -r x y w h <<<"$frame"
    import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage \
        "$out/admin-$1$suffix.png"
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    "$server" -k 2>/dev/null || true
    sleep 0.5
}
shot nopassword 'Administrator Password'
shot set 'Orvane Administrator Mode Configuration'
shot notagree 'Password Not Agree'
shot verify 'Orvane Administrator Mode Configuration'
shot wrong 'Password Incorrect'
shot unlocked 'Orvane Administrator Mode Configuration'
kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
echo "screenshot: $out/admin-*$suffix.png"
