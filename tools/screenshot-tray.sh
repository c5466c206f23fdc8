#!/usr/bin/env bash
# Pictures of the tray icon and its menu, under Xvfb with openbox and a Wine prefix of its own
# that uses the X11 driver; with no tray of the window manager, Wine's explorer keeps the
# icons in its own "Wine System Tray" window, which is what is shot:
#   tools/screenshot-tray.sh BUILD_DIR OUT_DIR [DPI]
# Runs the built Orvane.exe in a program folder of its own (D:\Orvane) on a project whose run
# asks for confirmation (so that the batch, and the animation, last until it is answered) and
# whose copy of a.txt fails (a folder stands where the copy would go). Writes OUT_DIR/tray-*.png;
# at a DPI other than 96 only the icon in its modes, OUT_DIR/tray-modes-DPI.png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
for exe in engine/Orvane.exe engine/orvengine.exe; do
    [[ -f $build/$exe ]] || { echo "screenshot: build $build/$exe first" >&2; exit 2; }
done

ORV_SCREEN="-screen 0 800x600x24"
orv_screen_xvfb "$0" "$@"
root=$build/screens-tray-$dpi
orv_screen_prefix "$root" "$dpi"

# The program folder, D:\Orvane.
fixture=$root/fixture
program=$fixture/Orvane
rm -rf "$fixture"
mkdir -p "$program/source" "$program/backup/source/a.txt"
cp "$build/engine/Orvane.exe" "$build/engine/orvengine.exe" "$build/engine/Orvane.chm" "$program/"
printf 'alpha\r\n' >"$program/source/a.txt"
printf 'beta\r\n' >"$program/source/b.txt"
ln -sfn "$fixture" "$WINEPREFIX/dosdevices/d:"
cp_932() { sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$1"; }
cp_932 "$program/_orvane.prj" <<'INI'
;Orvane for Windows 9x/NT Initilization File

[Lists]
D:\Orvane\tray.ovp=1
INI
cp_932 "$program/tray.ovp" <<'INI'
;Orvane for Windows 9x/NT Project File

[Project]
Name=日次バックアップ
Version=1
FirstCreatedDate=46000.5
UpdateDate=46000.5
PreviousExecuted=46000.5
LastExecutedDate=46000.5
Destination=D:\Orvane\backup\
HistoryDestination=
SourceItems=1
Compression=0
ConfirmFileCheck=1
ConfirmDeleteFile=0
CheckDestinationSerial=0
DestinationSerial=
HistoryDestinationSerial=
ErrorRange=3
[ExecuteOption]
Appointment=0
Interval=90
IdleTime=5
PerfectInterval=5
NormalDone=0
MaxHistory=0
ExecuteOnStarting=1
[Item0]
Category=1
Timing=0
Address=D:\Orvane\source
SubFolder=1
FileMask=*.*
ExcludeMask=
Synchronize=0
UseTable=0
Compression=0
DestinationSubFolder=source
INI
orv_screen_reg_file "$root/orvane.reg" <<'REG'
Windows Registry Editor Version 5.00

[-HKEY_CURRENT_USER\Software\Tarvix\Orvane]

[HKEY_CURRENT_USER\Software\Tarvix\Orvane]
"Automatic"=dword:00000001
"LogCreation"=dword:00000001
"ProgressVisible"=dword:00000000
REG
(cd "$root" && "$wine" regedit /s orvane.reg </dev/null >/dev/null 2>&1)

openbox >/dev/null 2>&1 &
wm=$!
cleanup() {
    kill "$wm" 2>/dev/null || true
    "$server" -k 2>/dev/null || true
}
trap cleanup EXIT
sleep 1

wait_window() { # name -> window id
    local w=""
    for _ in $(seq 1 100); do
        w=$(xdotool search --name "$1" 2>/dev/null | head -1) && [[ -n $w ]] && { echo "$w"; return 0; }
        sleep 0.2
    done
    echo "screenshot: no window '$1'" >&2
    return 1
}
geometry() { # window -> "x y w h" of its client area on the screen
    xwininfo -id "$1" | sed -n -e 's/^ *Absolute upper-left [XY]: *//p' -e 's/^ *Width: *//p' \
        -e 's/^ *Height: *//p' | paste -sd' '
}
# Wine gives a tray menu no keyboard focus (its owner is a hidden window), so items are
# clicked: the menu opens at the cursor, its rows at these offsets (96 DPI, the menu font).
open_menu() {
    xdotool mousemove "$ix" "$iy" click 3
    sleep 1.5
    eval "$(xdotool getmouselocation --shell)"
    read -r mx my mw mh <<<"$(geometry "$WINDOW")"
}
click_row() { # offset of the row from the menu's top
    xdotool mousemove "$((mx + 40))" "$((my + $1))"
    sleep 0.4
    xdotool click 1
}
# The tray window and what lies around it (menus, balloons and tips open next to it).
shoot() { # name x y w h
    import -window root -crop "$4x$5+$2+$3" +repage "$out/tray-$1.png"
}

"$wine" "$program/Orvane.exe" </dev/null >"$root/orvane.log" 2>&1 &
app=$!
tray=$(wait_window 'Wine System Tray')
read -r tx ty tw th <<<"$(geometry "$tray")"
ix=$((tx + th / 2)) iy=$((ty + th / 2)) # the first icon's centre
mkdir -p "$root/shots"
icon_shot() { # file: the icon alone, four times its size
    xdotool mousemove 600 500
    sleep 0.3
    import -window root -crop "${th}x${th}+$tx+$ty" +repage -filter point -resize 400% "$1"
}

# The project runs at start and waits for its confirmation: the icon animates meanwhile.
box=$(wait_window 'プロジェクト実行の確認')
if [[ $dpi != 96 ]]; then
    # The icon as the shell draws it at this DPI, animating, then in the failure state.
    icon_shot "$root/shots/running.png"
    xdotool windowactivate --sync "$box" key Return
    sleep 13
    icon_shot "$root/shots/failure.png"
    montage "$root/shots/running.png" "$root/shots/failure.png" -background '#d4d0c8' \
        -geometry +4+4 -tile 2x1 "$out/tray-modes-$dpi.png"
    echo "screenshot: $out/tray-modes-$dpi.png (tray window ${tw}x$th)"
    exit 0
fi
for i in 1 2 3 4 5 6 7; do
    icon_shot "$root/shots/frame$i.png"
    sleep 0.5
done
montage "$root"/shots/frame?.png -background '#d4d0c8' -geometry +4+4 -tile 7x1 "$out/tray-animation.png"
shoot running 0 0 600 400

# Yes: the run copies b.txt, fails on a.txt and ends; the balloon names the project.
xdotool windowactivate --sync "$box" key Return
sleep 2.5
shoot failure-balloon 0 0 560 200
# The balloon goes by itself after its time.
sleep 12
icon_shot "$out/tray-failure-icon.png"
# The tooltip over the icon.
xdotool mousemove "$ix" "$iy"
sleep 0.3
xdotool mousemove "$((ix + 1))" "$iy"
sleep 2
shoot failure-tip 0 0 560 120

# The menu, opened with the right button.
open_menu
shoot menu 0 0 380 340
# "ログ表示(&G)": the log opens, the icon returns to its mode.
click_row 114
sleep 2
icon_shot "$root/shots/after-log.png"

# "自動実行モード(&A)" off: the manual image.
open_menu
click_row 37
sleep 1
icon_shot "$root/shots/manual.png"
montage "$out/tray-failure-icon.png" "$root/shots/after-log.png" "$root/shots/manual.png" \
    -background '#d4d0c8' -geometry +4+4 -tile 3x1 "$out/tray-modes.png"
rm -f "$out/tray-failure-icon.png"

# The version box from the help submenu.
open_menu
xdotool mousemove "$((mx + 40))" "$((my + 163))"
sleep 1.5
# The submenu opens at the right of its row: its last row is the version box.
xdotool mousemove "$((mx + mw + 40))" "$((my + 163))"
sleep 0.5
eval "$(xdotool getmouselocation --shell)"
read -r sx sy sw sh <<<"$(geometry "$WINDOW")"
import -window root -crop "$((sx + sw + 20))x$((sy + sh + 20))+0+0" +repage "$out/tray-menu-help.png"
xdotool mousemove "$((sx + 40))" "$((sy + sh - 12))"
sleep 0.4
xdotool click 1
about=$(wait_window 'バージョン情報')
sleep 1
read -r ax ay aw ah <<<"$(geometry "$about")"
shoot version $((ax - 10)) $((ay - 35)) $((aw + 20)) $((ah + 45))
xdotool windowactivate --sync "$about" key Return
sleep 0.5

# "終了(&X)" ends the program; it starts again in manual mode with the administrator's
# settings restriction: the menu keeps only what that leaves.
open_menu
click_row 188
wait "$app" || true
orv_screen_reg_file "$root/admin.reg" <<'REG'
Windows Registry Editor Version 5.00

[HKEY_CURRENT_USER\Software\Tarvix\Orvane]
"Automatic"=dword:00000000
"AdminMode"=dword:00000001
"AdminDisabledSetting"=dword:00000001
REG
(cd "$root" && "$wine" regedit /s admin.reg </dev/null >/dev/null 2>&1)
"$wine" "$program/Orvane.exe" </dev/null >>"$root/orvane.log" 2>&1 &
app=$!
sleep 3
tray=$(wait_window 'Wine System Tray')
read -r tx ty tw th <<<"$(geometry "$tray")"
open_menu
shoot menu-restricted 0 0 300 200
# A click elsewhere closes the menu (its owner was brought to the foreground first).
menu=$WINDOW
xdotool mousemove 600 500 click 1
sleep 1
if xwininfo -id "$menu" 2>/dev/null | grep -q 'IsViewable'; then
    echo "screenshot: the menu stayed open after a click elsewhere" >&2
else
    echo "screenshot: a click elsewhere closed the menu"
fi
echo "screenshot: $(cd "$out" && ls tray-*.png | paste -sd' ')"
