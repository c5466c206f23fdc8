#!/bin/sh
# Opening a long project list, natively and under Wine (bench/list_load_bench.cpp):
#     bench/list_load.sh [count...]      (default 2500 10000 20000 100000)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
cmake --preset native >/dev/null
cmake --build --preset native --target orvbench_list_load >/dev/null
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target orvbench_list_load >/dev/null
work=$(mktemp -d "$root/build/list-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
echo "native (with the sanitizers of the native build):"
"$root/build/native/bench/orvbench_list_load" "$work/native" "$@"
echo "Wine:"
tools/wine-prefix.sh build/win64 >/dev/null
tools/wine-run.sh --build-dir build/win64 build/win64/bench/orvbench_list_load.exe \
    "Z:$(echo "$work/wine" | tr / '\\')" "$@"
