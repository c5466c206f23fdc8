#!/usr/bin/env bash
# The progress window during a real run, tried as a user would, under Xvfb (see screen-env.sh):
#   tools/try-progress-run.sh BUILD_DIR OUT_DIR [cancel]
# Lays out a program folder (D:\Orvane) with Orvane.exe, the engine and a project of 8,000
# files that runs at start, shows the progress window while the engine copies (shot:
# OUT_DIR/progress-run.png), and checks at the end of the run that the log names every copy
# (each reported by the engine) and that the program is still there. With "cancel" it opens
# the window's menu with the mouse during the copying, picks キャンセル with the keyboard,
# answers the question with いいえ (only the running project), and checks that the log names
# the cancelled run (shots: OUT_DIR/progress-run-menu.png, progress-run-question.png).
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
root=$(cd "$here/.." && pwd -P)
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [cancel]" >&2; exit 2; }
cancel=${3:-}
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
orv_screen_xvfb "$0" "$@"
orv_screen_prefix "$build/screens-96" 96
orv_screen_wm

work=$build/try-progress
program=$work/Orvane
rm -rf "$work"
mkdir -p "$program/source" "$program/backup"
ln -sfn "$work" "$WINEPREFIX/dosdevices/d:"
"$server" -k 2>/dev/null || true # drives are read when the server starts
for exe in Orvane.exe orvengine.exe Orvane.chm; do
    cp "$(find "$build" -name "$exe" -type f -not -path '*/CMakeFiles/*' -print -quit)" "$program/"
done
cp "$root/demo/_orvane.prj" "$program/"
sed 's/^ExecuteOnStarting=0\r$/ExecuteOnStarting=1\r/' "$root/demo/demo.ovp" >"$program/demo.ovp"
python3 - "$program/source" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(80):
    folder = os.path.join(root, f"フォルダ{d:02}")
    os.makedirs(folder)
    for f in range(100):
        with open(os.path.join(folder, f"ファイル{f:03}.txt"), "wb") as h:
            h.write(os.urandom(60000 + 1500 * f))
PY
reg() { "$wine" reg "$@" </dev/null >/dev/null 2>&1; }
reg add 'HKCU\Software\Tarvix\Orvane' /v Automatic /t REG_DWORD /d 1 /f
reg add 'HKCU\Software\Tarvix\Orvane' /v LogCreation /t REG_DWORD /d 1 /f
reg add 'HKCU\Software\Tarvix\Orvane' /v ProgressVisible /t REG_DWORD /d 1 /f
reg add 'HKCU\Software\Tarvix\Orvane' /v ProgressShowInDetail /t REG_DWORD /d 1 /f

"$wine" 'D:\Orvane\Orvane.exe' </dev/null >/dev/null 2>&1 &
app=$!
fail() { echo "try-progress: $*" >&2; orv_screen_end; exit 1; }
win=$(orv_screen_window 'を実行中' 100) || fail "no progress window"
# Until the engine is copying: the window names the step.
for _ in $(seq 1 100); do
    compgen -G "$program/backup/source/フォルダ0[1-9]" >/dev/null && break
    sleep 0.1
done
# The speed is measured over a second before the time left is told.
sleep 1.2
orv_screen_shot "$win" "$out/progress-run.png"
echo "try-progress: shot $out/progress-run.png"

if [[ $cancel == cancel ]]; then
    # The menu button (272,8 25x25 at 96 DPI), from the client area's corner on the screen.
    read -r cx cy < <(xwininfo -id "$win" |
        awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
    xdotool mousemove --sync $((cx + 284)) $((cy + 20))
    sleep 0.3
    xdotool click 1
    sleep 0.8
    import -window root -crop 560x360+$((cx - 250))+$((cy - 200)) +repage "$out/progress-run-menu.png"
    xdotool key c
    question=$(orv_screen_window 'キャンセルの選択' 25) || fail "no question after キャンセル"
    sleep 0.5
    orv_screen_shot "$question" "$out/progress-run-question.png"
    # While the question is open nothing more is copied.
    held=$(find "$program/backup" -type f | wc -l)
    sleep 1
    now=$(find "$program/backup" -type f | wc -l)
    ((now == held)) || fail "copies went on while the question was open: $held -> $now"
    echo "try-progress: $held copies made, none more while the question was open"
    xdotool key n # いいえ(&N): only the running project
fi
log=$program/logfile.txt
# The batch has ended when the progress window is gone; its log is written then.
for _ in $(seq 1 600); do
    xdotool search --name 'を実行中' >/dev/null 2>&1 || break
    sleep 0.2
done
sleep 1
[[ -f $log ]] || fail "no log written at the end of the run"
text=$(iconv -f CP932 -t UTF-8 "$log" 2>/dev/null || tail -c +4 "$log")
copied=$(grep -c 'backup' <<<"$text" || true)
echo "try-progress: the log names $copied copies; its last lines:"
tr -d '\r' <<<"$text" | tail -3
if [[ $cancel == cancel ]]; then
    grep -q 'ユーザにより実行がキャンセルされました' <<<"$text" || fail "the log does not name the cancel"
    ((copied < 8000)) || fail "the run was not cancelled: $copied copies"
else
    ((copied >= 8000)) || fail "the log names $copied copies, not 8,000"
fi
kill -0 "$app" 2>/dev/null || fail "Orvane.exe ended"
echo "try-progress: the log is as it should be, the program is still running"
"$wine" taskkill /im Orvane.exe </dev/null >/dev/null 2>&1 || true
sleep 2
orv_screen_end
