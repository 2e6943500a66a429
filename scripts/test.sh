#!/usr/bin/env bash
# Checks the formatting, then builds everything and runs every test, in three parts:
#   1. the whole program and every suite (build/test);
#   2. the calculation and its suites again under AddressSanitizer and UndefinedBehaviorSanitizer
#      (build/sanitize);
#   3. short fuzzing runs with libFuzzer (build/fuzz) of the calculation, started from the seed
#      corpus in fuzz/corpus, and of the rafter file reader, started from fuzz/file-corpus; the
#      seed corpora are only read.
# MORVALET_FUZZ_SECONDS sets the length of the calculation's fuzzing run (60 by default),
# MORVALET_FILE_FUZZ_SECONDS that of the file reader's (30 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
    "${FUZZ_PACKAGES[@]}"

# A locale with a decimal comma, to prove that the process locale never changes a reading.
if [ "$(id -u)" -eq 0 ] && ! locale -a 2>/dev/null | grep -qix 'ru_RU.utf8'; then
    localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 || true
fi

echo "== Formatting"
scripts/format.sh

jobs=$(nproc)
fuzz_seconds=${MORVALET_FUZZ_SECONDS:-60}
file_fuzz_seconds=${MORVALET_FILE_FUZZ_SECONDS:-30}
summary=()

echo "== 1/3 Build and test"
start=$SECONDS
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"
summary+=("build and test: $((SECONDS - start)) s")

echo "== 2/3 The calculation under AddressSanitizer and UndefinedBehaviorSanitizer"
start=$SECONDS
# -O1 and line tables only: half the build time of -O2 -g, and every report still names file
# and line.
cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORVALET_SANITIZE=ON \
    -DMORVALET_BUILD_UI=OFF -DMORVALET_BUILD_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1"
cmake --build build/sanitize -j "$jobs"
ASAN_OPTIONS=detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1 \
UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build/sanitize --output-on-failure -j "$jobs"
summary+=("sanitizers: $((SECONDS - start)) s")

echo "== 3/3 Fuzzing the calculation for ${fuzz_seconds} s and the file reader for ${file_fuzz_seconds} s"
start=$SECONDS
cmake -S fuzz -B build/fuzz -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/fuzz -j "$jobs"
rm -rf build/fuzz/artifacts
mkdir -p build/fuzz/artifacts

# run_fuzzer TARGET SECONDS DICTIONARY SEEDS NEW LOG: new inputs go to the folder NEW, a fresh one
# each time; the seed corpus SEEDS is only read.
run_fuzzer() {
    local target=$1 seconds=$2 dictionary=$3 seeds=$4 new=$5 log=$6
    rm -rf "$new"
    mkdir -p "$new"
    if ! "build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -dict="$dictionary" -print_final_stats=1 -artifact_prefix=build/fuzz/artifacts/ \
            "$new" "$seeds" > "$log" 2>&1; then
        tail -n 60 "$log"
        echo "The fuzzer found a fault; the input is in build/fuzz/artifacts/ (log: $log)." >&2
        echo "Replay it with: build/fuzz/$target build/fuzz/artifacts/<file>" >&2
        exit 1
    fi
    echo "$target:"
    grep -E '^(Done|stat::number_of_executed_units|stat::new_units_added)' "$log"
}
run_fuzzer calc_fuzz "$fuzz_seconds" fuzz/calc.dict fuzz/corpus build/fuzz/corpus \
    build/fuzz/fuzz.log
run_fuzzer rafterfile_fuzz "$file_fuzz_seconds" fuzz/rafterfile.dict fuzz/file-corpus \
    build/fuzz/file-corpus build/fuzz/file-fuzz.log
summary+=("fuzzing: $((SECONDS - start)) s")

echo "== Every part passed"
printf '   %s\n' "${summary[@]}"
