#!/usr/bin/env bash
# Packs the same folders with Orvane (-lh5-), jlha (its default -lh5-) and gzip -6, and prints
# size, ratio and time for each. Inputs are made as the sample notes describe (20 MiB of
# license and manual-page text, 20 MiB of /usr/bin), unless folders are given.
#
#   bench/lh5_compare.sh [FOLDER...]
#
# jlha's exit code means nothing (it reports success on failures), so its archive is checked
# with lhasa. Builds lh5_bench in a Release tree (ORV_LH5_BUILD, default build/release).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORV_LH5_BUILD:-$root/build/release}
work=$build/lh5-bench
mkdir -p "$work"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target lh5_bench >/dev/null

folders=("$@")
if ((${#folders[@]} == 0)); then
    n=20971520
    mkdir -p "$work/text" "$work/binary"
    if [[ ! -s $work/text/text20m.bin ]]; then
        { for f in $(ls /usr/share/common-licenses/* | sort); do cat "$f"; done
          find /usr/share/man -name '*.gz' -type f | LC_ALL=C sort |
              while read -r f; do zcat "$f" 2>/dev/null; done; } | head -c $n > "$work/text/text20m.bin" || true
    fi
    if [[ ! -s $work/binary/bin20m.bin ]]; then
        { find /usr/bin -maxdepth 1 -type f | LC_ALL=C sort |
              while read -r f; do cat "$f"; done; } | head -c $n > "$work/binary/bin20m.bin" || true
    fi
    folders=("$work/text" "$work/binary")
fi

now() { date +%s.%N; }
printf '%-10s %-8s %12s %12s %8s %8s %9s\n' input packer input_bytes output_bytes ratio seconds 'MB/s'
for dir in "${folders[@]}"; do
    label=$(basename "$dir")
    bytes=$(find "$dir" -type f -printf '%s\n' | awk '{s += $1} END {print s}')
    row() { # packer output seconds
        awk -v l="$label" -v p="$1" -v i="$bytes" -v o="$2" -v t="$3" \
            'BEGIN {printf "%-10s %-8s %12d %12d %7.2f%% %8.3f %9.1f\n", l, p, i, o, 100*o/i, t, i/t/1e6}'
    }
    out=$("$build/bench/lh5_bench" "$dir" --out "$work/orvane.lzh")
    secs=$(sed 's/.*  \([0-9.]*\) s .*/\1/' <<<"$out")
    row orvane "$(stat -c %s "$work/orvane.lzh")" "$secs"
    lhasa t "$work/orvane.lzh" >/dev/null

    rm -f "$work/jlha.lzh"
    t0=$(now)
    (cd "$dir" && find . -type f -printf '%P\n' | LC_ALL=C sort | xargs jlha aq "$work/jlha.lzh" >/dev/null 2>&1) || true
    t1=$(now)
    lhasa t "$work/jlha.lzh" >/dev/null
    row jlha "$(stat -c %s "$work/jlha.lzh")" "$(echo "$t1 - $t0" | bc)"

    t0=$(now)
    size=$(cd "$dir" && find . -type f -printf '%P\n' | LC_ALL=C sort |
        while read -r f; do gzip -6 -c "$f"; done | wc -c)
    t1=$(now)
    row gzip-6 "$size" "$(echo "$t1 - $t0" | bc)"
done
