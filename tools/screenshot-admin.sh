#!/usr/bin/env bash
# Pictures of the administrator dialog in its states, under Xvfb with openbox and a Wine
# prefix of its own that uses the X11 driver (the test prefix's null driver draws nothing):
#   tools/screenshot-admin.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/admin-<state>[-DPI].png for each state orvadmindemo.exe knows.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/resident/admin/orvadmindemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }

if [[ -z ${ORV_IN_XVFB:-} ]]; then
    ORV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

root=$build/screens-admin-$dpi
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
