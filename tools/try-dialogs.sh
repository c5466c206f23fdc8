#!/usr/bin/env bash
# The project properties tried with the keyboard alone on a virtual display, with the real
# keyboard input of X (xdotool): letters typed into a number field are refused, a label's
# access key moves to its field, F1 opens the focused control's help page, Ctrl+Tab and
# Ctrl+Shift+Tab turn the pages, a number out of range is refused at Enter with a box that
# names the field (which Enter closes), and Enter presses OK. The demonstration program prints
# the help pages asked for and the values the dialog handed back; the script compares them:
#   tools/try-dialogs.sh BUILD_DIR [OUT_DIR]   (OUT_DIR receives try-dialog-*.png of the steps)
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 1 ]] || { echo "usage: $0 BUILD_DIR [OUT_DIR]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
out=${2:-$build/try-dialogs}
mkdir -p "$out"
out=$(cd "$out" && pwd -P)
demo=$build/demo/orvpropertydemo.exe
[[ -f $demo ]] || { echo "try: build $demo first" >&2; exit 2; }
orv_screen_xvfb "$0" "$@"
orv_screen_prefix "$build/screens-try-dialogs" 96
orv_screen_wm

log=$out/try-dialogs.log
"$wine" "$demo" project trial </dev/null >"$log" 2>/dev/null &
app=$!
win=$(orv_screen_window 'プロジェクト \[') || { echo "try: no properties window" >&2; orv_screen_end; exit 1; }
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 1
shot() { import -window root "$out/try-dialog-$1.png"; }
keys() { xdotool key --delay 150 "$@"; sleep 0.5; }
type() { xdotool type --delay 100 -- "$1"; sleep 0.5; }
# The box that a refused value opens, found by its caption and closed with Enter.
box() {
    local b
    b=$(orv_screen_window 'プロジェクト設定エラー' 40) || { echo "try: no box for a wrong value" >&2; return 1; }
    shot "$1"
    xdotool windowactivate --sync "$b" >/dev/null 2>&1 || true
    keys Return
}

keys alt+m            # 履歴の最大数(&M)
type abc              # refused: no letters in a number field
type 70000            # out of range, refused at OK
shot 1-max-history
keys Return
box 2-range-box
type 20               # the box gave the focus back to the field, its text selected
keys alt+p            # 完全実行の間隔(&P)
type -1               # the field takes -1 (never complete)
keys F1               # its help page: 13
keys ctrl+Tab         # the trigger page, the focus on its first field
shot 3-trigger-page
keys F1               # that field's page: 18
keys ctrl+shift+Tab   # back to the first page
shot 4-general-page
keys Return           # OK
wait "$app" || true
orv_screen_end

expected=$'help 13\nhelp 18\nresult 1\nName=毎日のバックアップ\nPerfectInterval=-1\nMaxHistory=20\nInterval=90'
got=$(tr -d '\r' <"$log")
if [[ $got != "$expected" ]]; then
    echo "try: the dialog did not do what the keys asked" >&2
    diff <(echo "$expected") <(echo "$got") >&2 || true
    exit 1
fi
echo "try: keyboard trial passed ($out)"
