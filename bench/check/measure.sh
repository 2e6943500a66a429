#!/usr/bin/env bash
# Measures morvalet-check over many rafter files as a script would run it: one process for all
# of them, in the text and the JSON form. The files are the examples in turn (two of the four
# fail a check, so the reports are both green and red), written into a temporary folder.
#
#   bench/check/measure.sh [CHECK]      default CHECK: build/test/check/morvalet-check
#   FILES=10000 RUNS=5 bench/check/measure.sh ...
#
# Prints, for each form, the median, fastest and slowest whole-process wall time over RUNS runs,
# the time per file, and the peak resident memory from GNU time.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
check=$(realpath "${1:-$root/build/test/check/morvalet-check}")
files=${FILES:-10000}
runs=${RUNS:-5}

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
