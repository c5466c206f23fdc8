#!/usr/bin/env bash
# Pictures of the preview window on its sample project, under Xvfb (see screen-env.sh),
# driven by keyboard and a click on a column header as a user would:
#   tools/screenshot-preview.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/preview-all[-DPI].png and OUT_DIR/preview-copies[-DPI].png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/engine/orvpreviewdemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }
orv_screen_xvfb "$0" "$@"
orv_screen_prefix "$build/screens-$dpi" "$dpi"
orv_screen_wm
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
"$wine" "$demo" 'C:\orvane-preview-demo' </dev/null >/dev/null 2>&1 &
app=$!
win=$(orv_screen_window '実行内容の確認 - ' 150) || { echo "screenshot: no window" >&2; orv_screen_end; exit 1; }
sleep 3
orv_screen_shot "$win" "$out/preview-all$suffix.png"
# The copies only (the filter list is before the list in the tab order), then sorted by size,
# smallest first, with a click on the size column's header.
xdotool key --delay 400 --window "$win" shift+Tab Down
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
size_x=$((X + (8 + 90 + 250 + 40) * dpi / 96))
size_y=$((Y + (60 + 10) * dpi / 96 - 18))
xdotool mousemove --sync "$size_x" "$size_y" click 1
sleep 0.8
orv_screen_shot "$win" "$out/preview-copies$suffix.png"
kill "$app" 2>/dev/null || true
orv_screen_end
echo "screenshot: $out/preview-all$suffix.png $out/preview-copies$suffix.png"
