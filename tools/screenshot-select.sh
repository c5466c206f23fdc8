#!/usr/bin/env bash
# Pictures of the select-and-run dialog's two panels, under Xvfb with openbox and a Wine prefix
# of its own that uses the X11 driver (the test prefix's null driver draws nothing):
#   tools/screenshot-select.sh BUILD_DIR OUT_DIR [DPI]
# Writes OUT_DIR/select-projects[-DPI].png and OUT_DIR/select-time[-DPI].png.
set -euo pipefail

here=$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")
# shellcheck source-path=SCRIPTDIR
source "$here/screen-env.sh"
[[ $# -ge 2 ]] || { echo "usage: $0 BUILD_DIR OUT_DIR [DPI]" >&2; exit 2; }
build=$(cd "$1" && pwd -P)
mkdir -p "$2"
out=$(cd "$2" && pwd -P)
dpi=${3:-96}
demo=$build/demo/orvselectdemo.exe
[[ -f $demo ]] || { echo "screenshot: build $demo first" >&2; exit 2; }
orv_screen_xvfb "$0" "$@"
orv_screen_prefix "$build/screens-select-$dpi" "$dpi"
orv_screen_wm
suffix=""
[[ $dpi == 96 ]] || suffix="-$dpi"
shoot() { # panel argument, window title, picture name
    xdotool mousemove 0 0 # no tooltip over the dialog
    "$wine" "$demo" "$1" 6 </dev/null >/dev/null 2>&1 &
    local app=$! win
    win=$(orv_screen_window "^$2\$") || { echo "screenshot: no window '$2'" >&2; orv_screen_end; exit 1; }
    sleep 1.5
    orv_screen_shot "$win" "$out/select-$3$suffix.png"
    wait "$app" || true
}
shoot select '実行するプロジェクトの選択' projects
shoot time '時間の設定' time
orv_screen_end
echo "screenshot: $out/select-projects$suffix.png $out/select-time$suffix.png"
