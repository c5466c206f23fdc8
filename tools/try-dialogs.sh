#!/usr/bin/env bash
# The properties dialog in its three modes tried with the keyboard alone on a virtual display,
# with the real keyboard input of X (xdotool): letters typed into a number field are refused, a
# label's access key moves to its field (also a label after its field), F1 opens the focused
# control's help page, Ctrl+Tab and Ctrl+Shift+Tab turn the pages, a number out of range, an
# empty address and a mask written with ";" are refused at Enter with a box that names the
# field (which Enter or N closes, the field selected again for typing), and Enter presses OK.
# Then the new-project dialog (an empty name, a save path whose folder cannot be made, said in
# the system's words, then one that can), the add-item wizard (no path, a mask with "["
# pointed out at its end, a registry item without its file's name refused) and the time panel
# of the select-and-run dialog (no weekday, a day beyond 31, day 31 asked about). The
# demonstration programs print the help pages asked for and the values each dialog handed
# back; the script compares them:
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
newproject=$build/demo/orvnewprojectdemo.exe
select=$build/demo/orvselectdemo.exe
for f in "$demo" "$newproject" "$select"; do
    [[ -f $f ]] || { echo "try: build $f first" >&2; exit 2; }
done
orv_screen_xvfb "$0" "$@"
orv_screen_prefix "$build/screens-try-dialogs" 96
rm -rf "$WINEPREFIX/drive_c/orvane-try-dialogs" # the new project's folder, made by the trial
orv_screen_wm

shot() { import -window root "$out/try-dialog-$1.png"; }
keys() { xdotool key --delay 150 "$@"; sleep 0.5; }
type() { xdotool type --delay 100 -- "$1"; sleep 0.5; }
failed=0
# open MODE TITLE [PROGRAM]: runs the trial of that mode of the demonstration program (the
# properties' unless named) and waits for its window.
open() {
    log=$out/try-dialogs-$1.log
    "$wine" "${3:-$demo}" "$1" trial </dev/null >"$log" 2>/dev/null &
    app=$!
    win=$(orv_screen_window "$2") || { echo "try: no window ($1)" >&2; orv_screen_end; exit 1; }
    xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
    sleep 1
}
# The box that a refused value opens: the window that comes to the front over the dialog (its
# caption may be the dialog's own), shot and answered with KEY (Enter unless said).
box() {
    local b=""
    for _ in $(seq 1 40); do
        b=$(xdotool getactivewindow 2>/dev/null) && [[ -n $b && $b != "$win" ]] && break
        b=""
        sleep 0.2
    done
    [[ -n $b ]] || { echo "try: no box for a wrong value ($1)" >&2; return 1; }
    sleep 0.5
    shot "$1"
    keys "${2:-Return}"
}
# check MODE EXPECTED: the values the dialog handed back, as the demonstration printed them.
check() {
    wait "$app" || true
    local got
    got=$(tr -d '\r' <"$out/try-dialogs-$1.log")
    if [[ $got != "$2" ]]; then
        echo "try: the $1 dialog did not do what the keys asked" >&2
        diff <(echo "$2") <(echo "$got") >&2 || true
        failed=1
    fi
}

open project 'プロジェクト \['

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
check project $'help 13\nhelp 18\nresult 1\nName=毎日のバックアップ\nPerfectInterval=-1\nMaxHistory=20\nInterval=90'

open item 'アイテム \['
keys alt+a            # 対象アドレス(&A), its text selected
keys BackSpace        # empty: refused at OK
keys Return
box 5-item-address-box
type 'C:\Data\'       # the box gave the focus back to the address
keys alt+e            # 除外マスク(&E) holds "*.tmp;~*.*"
keys Return
box 6-item-mask-box n # No: back to the mask, selected
type '*.tmp ~*.*'
keys Return           # OK
check item $'result 1\nAddress=C:\\Data\nFileMask=*.*\nExcludeMask=*.tmp ~*.*\nDestinationSubFolder=マイドキュメント'

open program 'Orvane のプロパティ'
keys alt+z            # 最大サイズ(&Z)
type 99999999         # beyond 1048576
keys ctrl+Tab ctrl+Tab  # the advanced page
keys alt+l            # リアルタイムの遅延(&L)
type 200              # beyond 127
keys ctrl+shift+Tab ctrl+shift+Tab
keys Return           # the general page's field first
box 7-program-size-box
type 100
keys Return           # then the field on the advanced page, which the dialog shows
box 8-program-delay-box
type 10
keys Return           # OK
check program $'result 1\nLogSizeLimit=100\nRealtimeDelay=10\nEngineSilenceMinutes=30\nIdleValue=40'

open newproject '^新規プロジェクト$' "$newproject"
keys BackSpace        # the name, selected at the start, erased: refused at OK
keys Return
box 9-newproject-name-box
type 'キー操作の試し'
keys alt+f            # 保存場所(&F): below a file, where no folder can be made
type 'C:\windows\win.ini\sub\trial.ovp'
keys Return
box 10-newproject-folder-question y   # Yes: make the folder
box 11-newproject-folder-failed       # it cannot be: said in the system's words
type 'C:\orvane-try-dialogs\trial.ovp'  # the path selected again: typed anew
keys Return
box 12-newproject-folder-made y
check newproject $'result 1\nName=キー操作の試し\nProjectPath=C:\\orvane-try-dialogs\\trial.ovp'

open item-path 'ソースアイテムの追加ウィザード' "$newproject"
keys BackSpace        # the paths, selected at the start, erased
keys alt+n            # 次へ(&N): refused without a path
box 13-wizard-paths-box
type 'C:\Data\'       # the focus back in the box
keys alt+n            # 次へ(&N): the properties page
keys alt+m            # 検索マスク(&M)
type '['
keys alt+n            # the end: the mask is pointed out
box 14-wizard-mask-box n
type '*.txt'
keys alt+n
check item-path $'result 1\nlines=1\nfileMask=*.txt\nexcludeMask=\nregKey=HKEY_CURRENT_USER\\Software\nregFile=HKCU_Software.reg'

open item-registry 'ソースアイテムの追加ウィザード' "$newproject"
keys alt+f            # 書き出すファイル名(&F)
keys End shift+Home BackSpace
keys alt+n            # the end: the file's name is missing
box 15-wizard-file-box
type 'trial.reg'
keys alt+n
check item-registry $'result 1\nlines=0\nfileMask=*.*\nexcludeMask=\nregKey=HKEY_CURRENT_USER\\Software\nregFile=trial.reg'

open time '時間の設定' "$select"  # day 15, 9:30, Monday, Wednesday and Friday
keys alt+r            # 全解除(&R): no weekday, a time that never comes
keys Return
box 16-time-no-weekday-box
keys alt+a            # 全選択(&A)
keys alt+d            # 日にち(&D)
type 45               # beyond 31
keys Return
box 17-time-day-box
type 31               # every weekday and day 31: asked, and kept
keys Return
box 18-time-day-31-question y
check time $'result 1\nDay=31\nTime=9:30\nWeekDays=1111111'
orv_screen_end

[[ $failed == 0 ]] || exit 1
echo "try: keyboard trial passed ($out)"
