#!/usr/bin/env python3
"""Start-up against the plain form, in one run.

Builds plain_form.cpp once, then launches the program's start-up probe (A) and the plain form (B)
in turn, A B A B ..., each quitting after its first paint, and prints the medians of the whole
process's wall time, CPU time (user + system) and peak resident memory, with the ratios A/B.

    bench/startup/pair.py PROBE [RUNS]    e.g. build/test/bench/startup/morvalet_startup_probe 30

Needs an X server on $DISPLAY (Xvfb started with -noreset, and a session bus, as on a desktop):
    Xvfb :99 -screen 0 1280x1024x24 -nolisten tcp -noreset &
    export DISPLAY=:99; dbus-run-session -- bench/startup/pair.py PROBE
Absolute times drift on a shared machine; the ratios of one run are what to quote.
"""
import os, statistics, subprocess, sys, tempfile, time

here = os.path.dirname(os.path.abspath(__file__))
probe = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 30
form = os.environ.get("PLAIN_FORM_BIN", os.path.join(tempfile.gettempdir(), "plain_form"))
src = os.path.join(here, "plain_form.cpp")
if not os.path.exists(form) or os.path.getmtime(src) > os.path.getmtime(form):
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Widgets"], capture_output=True,
                           text=True, check=True).stdout.split()
    subprocess.run(["g++", "-std=c++17", "-O2", "-fPIC", "-o", form, src, *flags, "-lxcb"], check=True)
if not os.environ.get("DISPLAY"):
    sys.exit("No DISPLAY: start Xvfb with -noreset and a session bus first (see the top of this file).")


def once(cmd):
    start = time.perf_counter()
    child = subprocess.Popen([cmd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    if status != 0:
        sys.exit("%s ended with status %d" % (cmd, status))
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


for _ in range(3):
    once(probe), once(form)
a, b = [], []
for _ in range(runs):
    time.sleep(0.2); a.append(once(probe))
    time.sleep(0.2); b.append(once(form))
for i, name in enumerate(("wall ms", "cpu ms", "peak MiB")):
    scale = 1000 if i < 2 else 1
    ma = statistics.median(x[i] for x in a) * scale
    mb = statistics.median(x[i] for x in b) * scale
    ratios = sorted(x[i] / y[i] for x, y in zip(a, b))
    print("%-9s program %7.1f   plain form %7.1f   ratio of medians %.2f   pairwise ratio median %.2f"
          % (name, ma, mb, ma / mb, statistics.median(ratios)))
