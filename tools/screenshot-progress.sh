#!/usr/bin/env bash
# Pictures of the progress window in both layouts, under Xvfb (see screen-env.sh):
#   tools/screenshot-progress.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/progress-detail[-DPI].png and OUT_DIR/progress-compact[-DPI].png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/demo/orvprogressdemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }
orv_screen_xvfb "$0" "$@"
orv_screen_prefix "$build/screens-$dpi" "$dpi"
orv_screen_wm
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
for layout in detail compact; do
    "$wine" "$demo" "$layout" 6 </dev/null >/dev/null 2>&1 &
    app=$!
    win=$(orv_screen_window 'を実行中 - Orvane') || { echo "screenshot: no window" >&2; orv_screen_end; exit 1; }
    sleep 1.5
    orv_screen_shot "$win" "$out/progress-$layout$suffix.png"
    wait "$app" || true
done
orv_screen_end
echo "screenshot: $out/progress-detail$suffix.png $out/progress-compact$suffix.png"
