#!/usr/bin/env bash
# Pictures of the restore window on its sample project, under Xvfb (see screen-env.sh),
# driven by keyboard as a user would (the place list, then the tree):
#   tools/screenshot-restore.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/restore-current[-DPI].png, restore-archived, restore-versions (a file of the
# archived generation chosen: its versions below) and restore-search (a search by name).
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/demo/orvrestoredemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }
orv_screen_xvfb "$0" "$@"
orv_screen_prefix "$build/screens-$dpi" "$dpi"
orv_screen_wm
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
"$wine" "$demo" 'C:\orvane-restore-demo' </dev/null >/dev/null 2>&1 &
app=$!
win=$(orv_screen_window 'ファイルの復元 - ') || { echo "screenshot: no window" >&2; orv_screen_end; exit 1; }
sleep 1.5
# The first item's folder "議事録": to the tree by its label's access key, and down to it.
xdotool key --delay 400 --window "$win" alt+f Down
sleep 0.8
orv_screen_shot "$win" "$out/restore-current$suffix.png"
# The archived generation: the place list, two down, then the tree.
xdotool key --delay 400 --window "$win" alt+p Down Down alt+f Down
sleep 0.8
orv_screen_shot "$win" "$out/restore-archived$suffix.png"
# The file list: its first file, with every version of it below.
xdotool key --delay 400 --window "$win" alt+l Down
sleep 0.8
orv_screen_shot "$win" "$out/restore-versions$suffix.png"
kill "$app" 2>/dev/null || true
wait "$app" 2>/dev/null || true
# A search by part of a name, across the destination and the generations.
"$wine" "$demo" 'C:\orvane-restore-demo' '月次' </dev/null >/dev/null 2>&1 &
app=$!
win=$(orv_screen_window 'ファイルの復元 - ') || { echo "screenshot: no window" >&2; orv_screen_end; exit 1; }
sleep 1.5
orv_screen_shot "$win" "$out/restore-search$suffix.png"
kill "$app" 2>/dev/null || true
orv_screen_end
echo "screenshot: $out/restore-{current,archived,versions,search}$suffix.png"
