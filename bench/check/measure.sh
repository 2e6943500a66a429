#!/usr/bin/env bash
# Measures morvalet-check over many rafter files as a script would run it: one process for all
# of them, in the text and the JSON form. The files are the examples in turn (two of the four
# fail a check, so the reports are both green and red), written into a temporary folder.
#
#   bench/check/measure.sh [CHECK]      default CHECK: build/test/check/morvalet-check
#   FILES=10000 RUNS=5 bench/check/measure.sh ...
#
# Prints, for each form, the median, fastest and slowest whole-process wall time over RUNS runs,
# the time per file, and the peak resident memory from GNU time. Then the same for one process
# over one file, as a script that checks file by file runs it, without and with its document
# (--pdf) and with its safe ranges and span table (--limits), ONE_RUNS times each (default 30); a
# build that refuses --pdf skips the second.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
check=$(realpath "${1:-$root/build/test/check/morvalet-check}")
files=${FILES:-10000}
runs=${RUNS:-5}
one_runs=${ONE_RUNS:-30}

if [ ! -x "$check" ]; then
    echo "No morvalet-check at $check: build the morvalet-check target first." >&2
    exit 1
fi
source "$root/scripts/packages.sh"
ensure_packages time

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Written by the shell itself: starting a process per file would take longer than the check.
contents=()
for example in "$root"/examples/*.morvalet; do
    contents+=("$(<"$example")")
done
mkdir "$work/files"
for ((i = 0; i < files; ++i)); do
    printf -v name '%s/files/%05d.morvalet' "$work" "$i"
    printf '%s\n' "${contents[i % ${#contents[@]}]}" >"$name"
done

# measure FORM OPTION...: RUNS timed runs after one that warms the caches.
measure() {
    local form=$1
    shift
    local status
    (cd "$work/files" && "$check" "$@" ./*.morvalet >/dev/null) && status=0 || status=$?
    # Two of the examples fail a check: 1 is the expected exit code.
    [ "$status" -eq 1 ] || { echo "morvalet-check ended with $status" >&2; exit 1; }
    : >"$work/runs"
    for _ in $(seq "$runs"); do
        (cd "$work/files" && /usr/bin/time -f '%e %M' -o "$work/time" \
            "$check" "$@" ./*.morvalet >"$work/out") || true
        # GNU time puts a line about the exit code first; the figures are on the last line.
        tail -n 1 "$work/time" >>"$work/runs"
    done
    local lines
    lines=$(wc -l <"$work/out")
    sort -n "$work/runs" | awk -v form="$form" -v files="$files" -v runs="$runs" -v lines="$lines" '
        { wall[NR] = $1; if ($2 > rss) rss = $2 }
        END {
            median = wall[int((NR + 1) / 2)]
            printf "%s: %d files, %d runs, %d lines of output\n", form, files, runs, lines
            printf "  whole process: median %.2f s (fastest %.2f s, slowest %.2f s), %.1f us per file\n",
                   median, wall[1], wall[NR], median / files * 1e6
            printf "  peak resident memory: %.1f MiB\n", rss / 1024
        }'
}

measure text
measure json --json

# measure_one FORM EXPECTED OPTION...: ONE_RUNS timed runs of one process over the first example,
# after one that warms the caches; EXPECTED is the exit code it must end with. GNU time counts in
# hundredths of a second, too coarse here: the time is the shell's clock (microseconds) around the
# process, and the memory comes from GNU time in runs of their own.
measure_one() {
    local form=$1 expected=$2
    shift 2
    local file=$root/examples/default-input.morvalet status start end
    (cd "$work" && "$check" "$@" "$file" >/dev/null 2>"$work/err") && status=0 || status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "$form: skipped, morvalet-check ended with $status: $(cat "$work/err")"
        return
    fi
    : >"$work/times"
    : >"$work/memory"
    cd "$work"
    for _ in $(seq "$one_runs"); do
        start=${EPOCHREALTIME/[.,]/}
        "$check" "$@" "$file" >/dev/null || true
        end=${EPOCHREALTIME/[.,]/}
        echo $((end - start)) >>"$work/times"
    done
    for _ in $(seq "$one_runs"); do
        /usr/bin/time -f '%M' -o "$work/time" "$check" "$@" "$file" >/dev/null || true
        tail -n 1 "$work/time" >>"$work/memory"
    done
    cd - >/dev/null
    echo "$form: $one_runs runs"
    sort -n "$work/times" | awk '
        { t[NR] = $1 }
        END {
            printf "  whole process: median %.1f ms (fastest %.1f ms, slowest %.1f ms)\n",
                   t[int((NR + 1) / 2)] / 1000, t[1] / 1000, t[NR] / 1000
        }'
    sort -n "$work/memory" | awk '
        { m[NR] = $1 }
        END {
            printf "  peak resident memory: median %.1f MiB (largest %.1f MiB)\n",
                   m[int((NR + 1) / 2)] / 1024, m[NR] / 1024
        }'
}

# The default example fails its strength check: 1 is the expected exit code.
measure_one "one file" 1
measure_one "one file with its document" 1 --pdf "$work/out.pdf"
measure_one "one file's safe ranges and span table" 1 --limits
