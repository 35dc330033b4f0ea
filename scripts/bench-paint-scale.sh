#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# The grid's full repaint at a display scale of 2 beside scale 1, in one run:
# the scale is fixed when a Qt program starts, so the benchmark runs as two
# processes, taken in turns, and the fastest CPU time of each is compared.
set -euo pipefail
build=${1:-build}
bench="$build/bench/bench_paint"
filter='BM_ComboGridPaint100k$'
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The fastest CPU time, in ms, of a run at the given scale.
best() {
  QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$1 "$bench" --benchmark_filter="$filter" \
    --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1
  python3 -c 'import json,sys; print(min(b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type")=="iteration"))' "$out"
}
one=() two=()
for _ in 1 2 3; do
  one+=("$(best 1)")
  two+=("$(best 2)")
done
python3 - "${one[*]}" "${two[*]}" <<'PY'
import sys
one = min(map(float, sys.argv[1].split()))
two = min(map(float, sys.argv[2].split()))
print(f"full repaint, 1920x1080 logical: scale 1 {one:.2f} ms, scale 2 {two:.2f} ms, ratio {two / one:.2f} (4x the device pixels)")
PY
