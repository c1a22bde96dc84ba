#!/usr/bin/env bash
# The hardening checks, run by scripts/test.sh after the native build:
#  1. the whole unit-test suite under AddressSanitizer + UndefinedBehaviorSanitizer;
#  2. valgrind memcheck over the construction and destruction of controls;
#  3. the stress programs (control cycles, random calls with paints);
#  4. each libFuzzer target for a bounded time under ASan + UBSan, after its regression inputs.
# FUZZ_SECONDS (default 60) bounds each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${FUZZ_SECONDS:-60}

echo "== unit tests under ASan+UBSan"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_SANITIZE=ON -DTARNEL_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0 ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== valgrind memcheck: control construction and destruction"
valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    build/bin/stress_controls 2

echo "== stress"
build/bin/stress_controls 200
build/bin/stress_calls 10000 1

echo "== fuzzing, ${fuzz_seconds} s per target"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARNEL_FUZZ=ON \
    -DTARNEL_SANITIZE=ON
cmake --build build-fuzz -j "$jobs" --target fuzz_kov_command fuzz_dal_command fuzz_calls fuzz_cli_call \
    fuzz_y4m_reader
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pids=()
targets=(kov_command dal_command calls cli_call y4m_reader)
for target in "${targets[@]}"; do
    mkdir -p "$work/$target"
    dict=fuzz/grammar.dict
    [ -f "fuzz/$target.dict" ] && dict="fuzz/$target.dict"
    regressions=()
    [ -d "fuzz/regressions/$target" ] && regressions=("fuzz/regressions/$target")
    (
        if [ ${#regressions[@]} -gt 0 ]; then
            "build-fuzz/bin/fuzz_$target" -runs=0 "${regressions[@]}"
        fi
        "build-fuzz/bin/fuzz_$target" "$work/$target" "fuzz/corpus/$target" \
            -dict="$dict" -max_total_time="$fuzz_seconds" -rss_limit_mb=4096 \
            -artifact_prefix="$work/$target-" -print_final_stats=1
    ) > "$work/$target.log" 2>&1 &
    pids+=($!)
done
failed=0
i=0
for target in "${targets[@]}"; do
    if wait "${pids[$i]}"; then
        runs=$(grep -E '^stat::number_of_executed_units' "$work/$target.log" | awk '{print $2}')
        echo "fuzz_$target: ${runs:-?} executions, no failure"
    else
        echo "fuzz_$target FAILED:"
        tail -n 40 "$work/$target.log"
        failed=1
    fi
    i=$((i + 1))
done
exit $failed
