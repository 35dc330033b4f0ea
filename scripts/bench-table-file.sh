#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Opening and saving a 100,000 x 10 CSV file in the table window against
# rtf-table's work on the same file, measured in the same run: each
# benchmark's median with its spread (min-max) over the repetitions, and its
# ratio to the baseline's median. The goal: the window's open plus save
# within 2x of the baseline.
#
# Usage: bench-table-file.sh [BUILD_DIR] (default: build); REPS in the
# environment (default 7).
set -euo pipefail
build=${1:-build}
reps=${REPS:-7}
exe=$build/bench/bench_table_file
[ -x "$exe" ] || { echo "no $exe; build the bench_table_file target first" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
QT_QPA_PLATFORM=offscreen "$exe" --benchmark_repetitions="$reps" --benchmark_format=json \
  >"$out" 2>/dev/null
/usr/bin/python3 - "$out" <<'PY'
import json, statistics, sys
UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("run_type") != "iteration":
        continue
    runs.setdefault(b["run_name"], []).append(b["real_time"] * UNIT[b["time_unit"]])
base = statistics.median(runs["BM_RtfTableCsvToMarkup"])
for name, times in runs.items():
    m = statistics.median(times)
    print(f"{name:28} median {m:8.1f} ms  (min-max {min(times):.1f}-{max(times):.1f})"
          f"  {m / base:5.2f}x the baseline")
ratio = statistics.median(runs["BM_WindowOpenSaveCsv"]) / base
print(f"goal: open + save within 2x of rtf-table's work: {ratio:.2f}x "
      + ("(met)" if ratio <= 2 else "(NOT met)"))
PY
