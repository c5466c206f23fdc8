#!/usr/bin/env bash
# The mirroring benchmark: bench/run.sh [smoke|small|medium|large|huge|all|scale]   (default: small)
#                          bench/run.sh calls [FILES]       what each file-system call costs
#                          bench/run.sh profile PRESET first|nochange|changed [--window]
#
# Builds what it needs of the win64 configuration (the engine, the floor, the receiver),
# makes a Wine prefix of its own in build/bench/wine with drive Q: on build/bench/data,
# starts that prefix's wineserver once (kept warm for every run), runs the scenarios and
# prints one table per preset; the tables and raw numbers stay in build/bench/results/.
# The server and every Wine process of the prefix are stopped at the end. See bench/README.md.
#
# Settings (environment): ORV_BENCH_RUNS        runs per scenario (preset's default: 1 to 5)
#                         ORV_BENCH_BUILD_DIR   the win64 build tree (build/win64)
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd -P)
cd "$root"

mode=run
case ${1:-small} in
    smoke | small | medium | large | huge) presets=("${1:-small}") ;;
    all) presets=(small medium large) ;;
    # The growth of a no-change run: medium, large and the million files of huge.
    scale) presets=(medium large huge); export ORV_BENCH_ONLY=${ORV_BENCH_ONLY:-empty,nochange} ;;
    calls) mode=calls calls=${2:-4000} ;;
    profile)
        mode=profile
        [[ $# -ge 3 ]] || { echo "usage: $0 profile PRESET first|nochange|changed [--window]" >&2; exit 2; }
        profile_args=("${@:2}")
        ;;
    *) echo "usage: $0 [smoke|small|medium|large|huge|all|scale] | calls [FILES] | profile PRESET SCENARIO [--window]" >&2; exit 2 ;;
esac

build=${ORV_BENCH_BUILD_DIR:-$root/build/win64}
bench=$root/build/bench
say() { printf 'bench: %s\n' "$*" >&2; }

# The peers that run on the host.
if ! command -v rsync >/dev/null; then
    if [[ $(id -u) -ne 0 ]]; then
        echo "bench: rsync is missing; install it (apt-get install rsync) or run as root" >&2
        exit 1
    fi
    say "installing rsync"
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends rsync >/dev/null ||
        { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends rsync >/dev/null; }
fi
for tool in jlha gzip tar python3 /usr/bin/time /usr/lib/wine/wine64; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing; run scripts/setup.sh" >&2; exit 1; }
done

targets=(orvengine orvbench_floor orvbench_receiver orvbench_calls orvwarmup Orvane orvbench_resident orvane_chm)
if [[ $build == "$root/build/win64" ]]; then
    cmake --preset win64 >/dev/null
    if ! cmake --build --preset win64 --target "${targets[@]}" >"$root/build/bench-build.log" 2>&1; then
        say "the engine did not build (build/bench-build.log); measuring the peers only"
        cmake --build --preset win64 --target orvbench_floor orvbench_receiver orvbench_calls orvwarmup >/dev/null
    fi
else
    cmake --preset win64 -B "$build" >/dev/null
    if ! cmake --build "$build" --target "${targets[@]}" >"$root/build/bench-build.log" 2>&1; then
        say "the engine did not build (build/bench-build.log); measuring the peers only"
        cmake --build "$build" --target orvbench_floor orvbench_receiver orvbench_calls orvwarmup >/dev/null
    fi
fi
rm -f "$root/build/bench-build.log"

mkdir -p "$bench/bin" "$bench/data"
rm -f "$bench/bin/"*.exe "$bench/bin/"*.chm
for exe in engine/orvengine.exe bench/orvbench_floor.exe bench/orvbench_receiver.exe bench/orvbench_calls.exe \
    engine/Orvane.exe engine/Orvane.chm bench/orvbench_resident.exe; do
    [[ -f $build/$exe ]] && cp "$build/$exe" "$bench/bin/"
done

# The prefix; drive Q: goes in while its server is down, since drives are read at its start.
tools/wine-prefix.sh "$bench" >&2
tools/wine-server.sh "$bench" stop
ln -sfn ../../../data "$bench/wine/prefix/dosdevices/q:"
export ORV_WINE_WARMUP=$build/tests/harness/orvwarmup.exe
trap 'tools/wine-server.sh "$bench" stop' EXIT
trap 'exit 130' INT TERM
tools/wine-server.sh "$bench" start

# shellcheck source-path=SCRIPTDIR/../tools
source tools/wine-env.sh
orv_wine_env "$bench"
calls_probe() {
    mkdir -p "$bench/data/bin"
    cp "$bench/bin/orvbench_calls.exe" "$bench/data/bin/"
    timeout 600 "$ORV_WINE_LOADER" 'Q:\bin\orvbench_calls.exe' 'Q:\calls' "$1" 1024 25 </dev/null
}

case $mode in
    calls) calls_probe "$calls" ;;
    profile) python3 bench/profile.py --data "$bench/data" --bin "$bench/bin" "${profile_args[@]}" ;;
    run)
        args=()
        [[ -n ${ORV_BENCH_RUNS:-} ]] && args+=(--runs "$ORV_BENCH_RUNS")
        rc=0
        python3 bench/bench.py --data "$bench/data" --bin "$bench/bin" --results "$bench/results" \
            "${args[@]}" "${presets[@]}" || rc=$?
        # The probe too, briefly, so that it keeps working.
        if [[ ${presets[*]} == smoke ]]; then
            calls_probe 100 >"$bench/calls-smoke.log" 2>&1 || {
                echo "bench: the call probe failed:" >&2
                grep -i "failed\|error\|cannot" "$bench/calls-smoke.log" >&2
                rc=1
            }
        fi
        exit $rc
        ;;
esac
