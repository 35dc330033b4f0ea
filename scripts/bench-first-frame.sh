#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# From starting create-table to its first painted frame, against the smallest
# Qt program that shows a 4 x 4 QTableWidget (bench/first_frame_peer): each
# whole process timed wall-clock, RUNS times each (default 15), interleaved
# (ours, peer, ours, ...) so that both share the machine's quiet and busy
# moments, after one untimed start of each to warm the disk cache. Both end
# right after their first frame (CREATE_TABLE_QUIT_AFTER_FIRST_PAINT), and
# every start gets folders of its own for settings, state and data, so no
# run finds what an earlier one left. On the offscreen platform, then on an
# Xvfb display of its own where Xvfb is installed. One line per platform, in
# the style of bench-ratios.sh: the ratio of the medians (ours / peer), its
# spread (our fastest / peer's slowest .. our slowest / peer's fastest), the
# goal, and both medians with their min-max.
#
# Usage: bench-first-frame.sh [BUILD_DIR] [RUNS] (default: build 15)
set -euo pipefail
build=${1:-build}
runs=${2:-15}
ours=$build/create-table
peer=$build/bench/first_frame_peer
for exe in "$ours" "$peer"; do
  [ -x "$exe" ] || { echo "no $exe; build create-table and first_frame_peer first" >&2; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)
timer=$(mktemp)
trap 'rm -f "$timer"' EXIT
cat >"$timer" <<'PY'
import os, shutil, statistics, subprocess, sys, tempfile, time

ours, peer, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
platform = os.environ["QT_QPA_PLATFORM"]


def start(exe):
    """Wall-clock seconds of one whole run of exe, in folders of its own."""
    dirs = [tempfile.mkdtemp(prefix="first-frame.") for _ in range(3)]
    env = dict(os.environ, CREATE_TABLE_QUIT_AFTER_FIRST_PAINT="1",
               XDG_CONFIG_HOME=dirs[0], XDG_STATE_HOME=dirs[1], XDG_DATA_HOME=dirs[2])
    try:
        t0 = time.perf_counter()
        done = subprocess.run([exe], env=env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
        t = time.perf_counter() - t0
    finally:
        for d in dirs:
            shutil.rmtree(d, ignore_errors=True)
    if done.returncode != 0:
        err = done.stderr.decode(errors="replace").strip().splitlines()
        sys.exit(f"{os.path.basename(exe)} on {platform} exited with {done.returncode}"
                 + (f": {err[-1]}" if err else ""))
    return t * 1e3


start(ours), start(peer)
a, b = [], []
for _ in range(runs):
    a.append(start(ours))
    b.append(start(peer))
ma, mb = statistics.median(a), statistics.median(b)
ratio = ma / mb
verdict = "met" if ratio <= 1.0 else "NOT met"
print(f"first frame on {platform}, create-table / minimal QTableWidget: {ratio:.3g} "
      f"(spread {min(a) / max(b):.3g}-{max(a) / min(b):.3g}) (goal <= 1.0) {verdict}  "
      f"[create-table {ma:.1f} ms (min-max {min(a):.1f}-{max(a):.1f}), "
      f"peer {mb:.1f} ms (min-max {min(b):.1f}-{max(b):.1f}), {runs} runs each]")
PY
# Debian's python3; the one first on PATH may be another.
QT_QPA_PLATFORM=offscreen /usr/bin/python3 "$timer" "$ours" "$peer" "$runs"
if command -v Xvfb >/dev/null; then
  bash "$here/with-xvfb.sh" /usr/bin/python3 "$timer" "$ours" "$peer" "$runs"
else
  echo "(Xvfb is not installed: the first frame on xcb is skipped)"
fi
