#!/usr/bin/env bash
# The one test command: installs what is missing, checks the source tree (scripts/
# source-checks.sh: handle owners, folder listings, form files' system calls, format,
# clang-tidy), builds the native, fuzz and win64 configurations without a compiler warning and
# runs every test, the fuzzers and the Windows tests under Wine.
# Exits non-zero when anything fails; the stages after a failed one still run where they can.
#
# Settings (environment): ORV_JOBS  parallel tests (default: the number of cores, at most 8)
#                         ORV_FUZZ_SECONDS  time per fuzzer (15)
#                         ORV_WINE_TEST_TIMEOUT  bound on the whole Wine ctest run, s (2700)
#                         ORV_CI=1  (set by .ci/run) a check whose tool is missing fails
set -uo pipefail

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd -P)
cd "$root" || exit 1

cores=$(nproc 2>/dev/null || echo 2)
njobs=${ORV_JOBS:-$((cores < 8 ? cores : 8))}
fuzz_seconds=${ORV_FUZZ_SECONDS:-15}
wine_timeout=${ORV_WINE_TEST_TIMEOUT:-2700}
win64=$root/build/win64
logs=$root/build/logs
mkdir -p "$logs"

stage_names=() stage_results=() stage_times=()
passed=0 failed=0
failed_stages=0
t_all=$EPOCHREALTIME

elapsed() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }

# stage NAME COMMAND...: runs one stage and records its result and time.
# A failed stage that reported no failed test (a build, a hang) counts as one failure.
stage() {
    local name=$1 t=$EPOCHREALTIME rc=0 failed_before=$failed
    shift
    printf '\n==== %s ====\n' "$name"
    "$@" || rc=$?
    stage_names+=("$name")
    stage_times+=("$(elapsed "$t")")
    if ((rc == 0)); then
        stage_results+=(ok)
    else
        stage_results+=("FAILED ($rc)")
        ((failed_stages++))
        ((failed == failed_before)) && ((failed++))
    fi
    return $rc
}

skip() {
    stage_names+=("$1") stage_times+=(-) stage_results+=("skipped: $2")
}

# ctest_counts LOG: adds the passed and failed counts of a ctest run to the totals.
ctest_counts() {
    local line total fail
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -1)
    [[ -n $line ]] || return 0
    fail=$(sed -E 's/.* ([0-9]+) tests? failed out of.*/\1/' <<<"$line")
    total=$(sed -E 's/.*out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - fail))
    failed=$((failed + fail))
}

stop_wine() {
    [[ ! -d $win64/wine/prefix ]] || tools/wine-server.sh "$win64" stop
}

cleanup() {
    local pids
    pids=$(jobs -pr)
    # shellcheck disable=SC2086  # one pid per word
    [[ -n $pids ]] && kill $pids 2>/dev/null
    stop_wine
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A warning of the native or the win64 build fails it.
configure_and_build() {
    cmake --preset "$1" -DORV_WARNINGS_AS_ERRORS=ON && cmake --build --preset "$1"
}

# Only the fuzzers: the tests are built and run by the native configuration.
fuzz_build() {
    cmake --preset fuzz || return
    local targets
    targets=$(ninja -C build/fuzz -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p')
    if [[ -z $targets ]]; then
        echo "no fuzz targets"
        return 0
    fi
    # shellcheck disable=SC2086
    cmake --build --preset fuzz --target $targets
}

# bounded_ctest LOG SECONDS CTEST-ARGS...: ctest writes to a file, not to a pipe, and the file
# is shown as it grows, so that a process left holding an output fd cannot keep this script
# waiting once ctest has ended or been killed.
bounded_ctest() {
    local log=$1 seconds=$2 pid rc=0
    shift 2
    timeout -k 30 "$seconds" ctest "$@" </dev/null >"$log" 2>&1 &
    pid=$!
    tail -n +1 -s 0.2 -f --pid="$pid" "$log"
    wait "$pid" || rc=$?
    ((rc == 124 || rc == 137)) && echo "ctest did not end within $seconds s"
    ctest_counts "$log"
    return $rc
}

native_tests() {
    bounded_ctest "$logs/ctest-native.log" 1800 --test-dir build/native -j "$njobs" --output-on-failure
}

# One fuzzer, bounded in time, on a scratch copy of its seed corpus (the repo stays as it is).
run_fuzzer() {
    local exe=$1 name work
    name=$(basename "$exe")
    work=$root/build/fuzz/run/$name
    rm -rf "$work"
    mkdir -p "$work/corpus"
    if [[ -d tests/fuzz/corpus/$name ]]; then
        cp -a "tests/fuzz/corpus/$name/." "$work/corpus/"
    fi
    local rc=0
    timeout -k 10 $((fuzz_seconds + 120)) "$exe" -max_total_time="$fuzz_seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" \
        >"$work/log" 2>&1 || rc=$?
    echo "$rc" >"$work/rc"
}

fuzz_run() {
    local fuzzers=() exe name rc bad=0 running=0
    mapfile -t fuzzers < <(find build/fuzz -type f -executable -name 'fuzz_*' \
        -not -path '*/CMakeFiles/*' -not -path 'build/fuzz/run/*' | sort)
    if ((${#fuzzers[@]} == 0)); then
        echo "no fuzzers built"
        return 0
    fi
    echo "${#fuzzers[@]} fuzzers, ${fuzz_seconds} s each, $njobs at a time"
    for exe in "${fuzzers[@]}"; do
        if ((running >= njobs)); then
            wait -n
            ((running--))
        fi
        run_fuzzer "$exe" &
        ((running++))
    done
    wait
    for exe in "${fuzzers[@]}"; do
        name=$(basename "$exe")
        rc=$(cat "build/fuzz/run/$name/rc" 2>/dev/null || echo 1)
        if [[ $rc == 0 ]]; then
            printf '  %-36s ok   (%s runs)\n' "$name" \
                "$(sed -n 's/^stat::number_of_executed_units: *//p' "build/fuzz/run/$name/log")"
            ((passed++))
        else
            printf '  %-36s FAILED (exit %s); log build/fuzz/run/%s/log:\n' "$name" "$rc" "$name"
            tail -40 "build/fuzz/run/$name/log" | sed 's/^/    /'
            find "build/fuzz/run/$name" -maxdepth 1 -name '*-*' -type f -printf '    artifact: %p\n'
            ((failed++))
            bad=1
        fi
    done
    return $bad
}

# Start the server and warm it up with every fd on /dev/null before ctest, so that no test's
# output pipe is inherited by the system processes; see tools/wine-server.sh.
wine_warm() {
    tools/wine-server.sh "$win64" reset && tools/wine-server.sh "$win64" start
}

wine_tests() {
    # A test that timed out is run once more: under heavy load Wine now and then keeps a test
    # process from exiting after every case has passed. A test that fails is not repeated.
    bounded_ctest "$logs/ctest-win64.log" "$wine_timeout" --test-dir build/win64 -j "$njobs" \
        --output-on-failure --no-tests=error --repeat after-timeout:2
}

if ! stage setup scripts/setup.sh; then
    echo "setup failed; nothing else can run" >&2
    exit 1
fi

stage "tree checks" scripts/source-checks.sh owners listings forms layers format

if stage "native build" configure_and_build native; then
    stage "clang-tidy" scripts/source-checks.sh tidy
    stage "native tests" native_tests
else
    skip "clang-tidy" "build failed"
    skip "native tests" "build failed"
fi

if stage "fuzz build" fuzz_build; then
    stage "fuzz run" fuzz_run
else
    skip "fuzz run" "build failed"
fi

if stage "win64 build" configure_and_build win64; then
    # What a user downloads; part of the build, named here so that the summary shows it.
    stage "installer" cmake --build --preset win64 --target orvane_dist
    if stage "wine prefix" tools/wine-prefix.sh "$win64" && stage "wine warm-up" wine_warm; then
        stage "win64 tests" wine_tests
    else
        skip "win64 tests" "Wine not ready"
    fi
    stage "wine stop" stop_wine
    # A very short run of every benchmark scenario, so that they keep working; it checks each
    # mirror's result, never its timings (own prefix and server, stopped at the end).
    stage "bench smoke" bench/run.sh smoke
else
    skip "win64 tests" "build failed"
fi

printf '\n==== summary ====\n'
for i in "${!stage_names[@]}"; do
    printf '  %-14s %8s s  %s\n' "${stage_names[$i]}" "${stage_times[$i]}" "${stage_results[$i]}"
done
printf '  %-14s %8s s\n' total "$(elapsed "$t_all")"
echo "total: $passed passed, $failed failed"
((failed_stages == 0))
