# Shared by the screenshot scripts (source it): a Wine prefix of its own with the X11 driver
# (the test prefix's null driver draws nothing), under Xvfb with openbox, and the shot of a
# window with its frame.
#   orv_screen_xvfb "$0" "$@"        runs the calling script again under xvfb-run, once
#   orv_screen_prefix ROOT DPI [REG] makes (once) the prefix below ROOT at DPI, with the extra
#                                    registry lines REG (UTF-8 .reg text), and exports its
#                                    environment; sets wine and server
#   orv_screen_wm                    starts openbox (wm)
#   orv_screen_window TITLE [TRIES]  prints the X window whose name holds TITLE
#   orv_screen_shot WIN FILE         the window with its frame and a margin, as PNG
#   orv_screen_end                   stops openbox and the prefix's server
# shellcheck shell=bash

orv_screen_here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")

orv_screen_xvfb() {
    local script=$1
    shift
    if [[ -z ${ORV_IN_XVFB:-} ]]; then
        ORV_IN_XVFB=1 exec xvfb-run -a -s "${ORV_SCREEN:-"-screen 0 1024x768x24"}" "$script" "$@"
    fi
}

# UTF-8 .reg text on stdin -> the UTF-16LE file regedit reads.
orv_screen_reg_file() {
    { printf '\xff\xfe'; sed 's/$/\r/' | iconv -f UTF-8 -t UTF-16LE; } >"$1"
}

orv_screen_prefix() {
    local root=$1 dpi=$2 extra=${3:-}
    export WINEPREFIX=$root/prefix HOME=$root/home TMPDIR=$root/tmp
    export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
    wine=/usr/lib/wine/wine64
    server=/usr/lib/wine/wineserver64
    mkdir -p "$HOME" "$TMPDIR"
    [[ -f $root/prefix.done ]] && return 0
    "$wine" wineboot -i </dev/null >"$root/prefix.log" 2>&1
    # The test prefix's settings without the null driver, and the DPI asked for.
    {
        grep -v -e '^\[HKEY_CURRENT_USER\\Software\\Wine\\Drivers\]' -e '"Graphics"="null"' \
            "$orv_screen_here/wine-settings.reg"
        printf '\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"LogPixels"=dword:%08x\n' "$dpi"
        [[ -z $extra ]] || printf '\n%s\n' "$extra"
    } | orv_screen_reg_file "$root/settings.reg"
    (cd "$root" && "$wine" regedit /s settings.reg </dev/null >>"$root/prefix.log" 2>&1)
    "$server" -w
    touch "$root/prefix.done"
}

orv_screen_wm() {
    openbox >/dev/null 2>&1 &
    wm=$!
    sleep 1
}

orv_screen_window() {
    local title=$1 tries=${2:-50} found=""
    for _ in $(seq 1 "$tries"); do
        found=$(xdotool search --name "$title" 2>/dev/null | head -1) && [[ -n $found ]] && break
        sleep 0.2
    done
    [[ -n $found ]] || return 1
    echo "$found"
}

orv_screen_shot() {
    local win=$1 file=$2 frame x y w h
    # The frame that openbox draws is the parent of the client window: a margin takes it in.
    frame=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')
    read -r x y w h <<<"$frame"
    import -window root -crop "$((w + 40))x$((h + 60))+$((x - 20))+$((y - 40))" +repage "$file"
}

orv_screen_end() {
    [[ -z ${wm:-} ]] || kill "$wm" 2>/dev/null || true
    "$server" -k 2>/dev/null || true
}
