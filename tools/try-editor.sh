#!/usr/bin/env bash
# The project editor tried as a new user would, with the keyboard and the mouse on a virtual
# display: a new project, a folder, a file and a registry key added, a row dragged to the top,
# saved; then the project file is printed. Uses the demonstration program (its input boxes
# stand in for the new-project dialog and the add-item wizard):
#   tools/try-editor.sh BUILD_DIR [OUT_DIR]   (OUT_DIR receives try-*.png of each step)
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
build=$(cd "$1" && pwd -P)
out=${2:-$build/try-editor}
mkdir -p "$out"
out=$(cd "$out" && pwd -P)
demo=$build/demo/orveditordemo.exe
if [[ -z ${ORV_IN_XVFB:-} ]]; then
    ORV_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x960x24" "$0" "$@"
fi
root=$build/screens-96
[[ -f $root/prefix.done ]] || { echo "run tools/screenshot-editor.sh $1 DIR first (it makes the prefix)" >&2; exit 2; }
export WINEPREFIX=$root/prefix HOME=$root/home TMPDIR=$root/tmp
export XDG_CACHE_HOME=$HOME/.cache XDG_CONFIG_HOME=$HOME/.config
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LC_ALL=ja_JP.UTF-8 LANG=ja_JP.UTF-8
wine=/usr/lib/wine/wine64
server=/usr/lib/wine/wineserver64

c=$WINEPREFIX/drive_c
rm -rf "$c/orvane-try"
mkdir -p "$c/orvane-try/src/docs"
echo notes >"$c/orvane-try/src/notes.txt"
"$wine" reg delete 'HKCU\Software\Tarvix\OrvaneEditorDemo' /f >/dev/null 2>&1 || true

openbox >/dev/null 2>&1 &
wm=$!
sleep 1
"$wine" "$demo" 'C:\orvane-try\prog' </dev/null >/dev/null 2>&1 &
app=$!
find_window() { # title [tries]: waits for a window of that title and prints its id
    local w=""
    for _ in $(seq 1 "${2:-60}"); do
        w=$(xdotool search --name "$1" 2>/dev/null | head -1) && [[ -n $w ]] && break
        sleep 0.25
    done
    echo "$w"
}
step() { echo "try: $*"; }
shot() { import -window root "$out/try-$1.png"; }
win=$(find_window 'Orvane プロジェクト編集')
[[ -n $win ]] || { echo "try: no editor window" >&2; exit 1; }
sleep 1.5
xdotool windowactivate --sync "$win"
read -r px py pw ph < <(xdotool getwindowgeometry --shell "$win" | sed -n 's/^\(X\|Y\|WIDTH\|HEIGHT\)=//p' | paste -sd' ')

step "Ctrl+N: a new project named MyBackup"
box=""
for _ in 1 2 3; do # the first key may come before the window has the X focus
    xdotool windowactivate --sync "$win" key ctrl+n
    box=$(find_window '新規プロジェクト' 12)
    [[ -n $box ]] && break
done
[[ -n $box ]] || { shot 0-no-box; echo "try: no new-project box" >&2; exit 1; }
xdotool windowactivate --sync "$box" type --delay 30 'MyBackup'
xdotool key Return
sleep 1.5
shot 1-new-project
step "its tab: a click on the first tab, then the right arrow to the fourth"
xdotool mousemove $((px + 40)) $((py + 72)) click 1
sleep 0.5
xdotool key Right Right Right
sleep 1
shot 2-new-tab

add_path() { # menu keys, then the text for the input box
    xdotool windowactivate --sync "$win" key "$1" key "$2"
    local b
    b=$(find_window "$3")
    [[ -n $b ]] || { echo "try: no box $3" >&2; exit 1; }
    if [[ -n $4 ]]; then
        xdotool windowactivate --sync "$b" key ctrl+a type --delay 30 "$4"
    fi
    xdotool key Return
    sleep 1
}
step "Alt+P, S: a folder"
add_path alt+p s '^アイテムの追加' 'C:\orvane-try\src\docs'
step "Alt+P, S: a file"
add_path alt+p s '^アイテムの追加' 'C:\orvane-try\src\notes.txt'
step "Alt+P, G: the registry key the box offers"
add_path alt+p g 'レジストリアイテムの追加' ''
shot 3-three-items
step "drag the third row (the key) onto the first"
row() { echo $((py + 111 + 17 * $1)); }
xdotool mousemove $((px + 40)) "$(row 2)" click 1
sleep 0.4
xdotool mousemove $((px + 40)) "$(row 2)" mousedown 1
sleep 0.2
xdotool mousemove $((px + 40)) $(($(row 2) - 6))
sleep 0.2
xdotool mousemove $((px + 40)) "$(row 0)"
sleep 0.3
xdotool mouseup 1
sleep 1
shot 4-reordered
step "Ctrl+S"
xdotool windowactivate --sync "$win" key ctrl+s
sleep 1
shot 5-saved
xdotool windowactivate --sync "$win" key alt+F4 || true
for _ in $(seq 1 20); do kill -0 "$app" 2>/dev/null || break; sleep 0.25; done
kill "$app" 2>/dev/null || true
kill "$wm" 2>/dev/null || true
"$server" -k 2>/dev/null || true
f="$c/orvane-try/prog/MyBackup.ovp"
if [[ -f $f ]]; then
    echo "try: $f"
    iconv -f cp932 -t utf-8 "$f" | tr -d '\r' | sed -n '/^\[Project\]/,$p' | grep -E '^\[|^(Name|SourceItems|Category|Address|DestinationSubFolder)='
else
    echo "try: no project file" >&2
    exit 1
fi
