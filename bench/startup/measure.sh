#!/usr/bin/env bash
# Measures the program's start-up with public tools: the wall time from launching the process to
# the main window's first paint, the whole process's wall time (start-up, first paint and exit)
# and its peak resident memory from GNU time, over several runs.
#
#   bench/startup/measure.sh [PROBE]      default PROBE: build/test/bench/startup/morvalet_startup_probe
#   RUNS=30 PLATFORM=offscreen bench/startup/measure.sh ...
#
# PLATFORM=xcb (the default) runs under a real X server: the current DISPLAY, or Xvfb (with
# -noreset, as a desktop's server keeps running) through xvfb-run when there is none, in a session
# bus of its own when there is none. PLATFORM=offscreen needs no X server.
#
# Under X it then compares the probe with a plain Qt form of the same size (pair.py, plain_form.cpp
# built -O2), the two launched in turn RUNS times each, and prints the medians and their ratios:
# the figure to quote, since the absolute times drift with the machine's load.
set -euo pipefail

probe=${1:-build/test/bench/startup/morvalet_startup_probe}
runs=${RUNS:-20}
platform=${PLATFORM:-xcb}

if [ ! -x "$probe" ]; then
    echo "No probe at $probe: build the bench/startup target first." >&2
    exit 1
fi
source "$(dirname "$0")/../../scripts/packages.sh"
ensure_packages "${STARTUP_PACKAGES[@]}"
if [ "$platform" = xcb ] && [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" env RUNS="$runs" PLATFORM=xcb "$0" "$probe"
fi
if [ "$platform" = xcb ] && [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- env RUNS="$runs" PLATFORM=xcb "$0" "$probe"
fi
export QT_QPA_PLATFORM=$platform

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One run that warms the caches is not counted.
"$probe" >/dev/null 2>&1 || true

for _ in $(seq "$runs"); do
    launched=$(date +%s%N)
    /usr/bin/time -f '%e %M' -o "$work/time" "$probe" >"$work/paint" 2>/dev/null
    painted=$(head -n 1 "$work/paint")
    read -r wall rss <"$work/time"
    echo "$(( (painted - launched) / 1000 )) $wall $rss" >>"$work/runs"
done

# Columns: microseconds to first paint, whole-process seconds, peak resident KiB.
sort -n "$work/runs" | awk -v runs="$runs" -v platform="$platform" '
    { first[NR] = $1; sum += $1; wall += $2; if ($3 > rss) rss = $3; rsssum += $3 }
    END {
        printf "platform %s, %d runs\n", platform, runs
        printf "launch to first paint: median %.1f ms, min %.1f ms, max %.1f ms, mean %.1f ms\n",
               first[int((NR + 1) / 2)] / 1000, first[1] / 1000, first[NR] / 1000, sum / NR / 1000
        printf "whole process (GNU time): mean %.3f s\n", wall / NR
        printf "peak resident memory (GNU time): mean %.1f MiB, max %.1f MiB\n",
               rsssum / NR / 1024, rss / 1024
    }'

if [ "$platform" = xcb ]; then
    echo "against the plain form, $runs runs each in turn:"
    "$(dirname "$0")/pair.py" "$probe" "$runs"
fi
