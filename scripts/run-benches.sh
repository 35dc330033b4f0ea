#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Runs every benchmark in the build and prints each target's ratio against the
# baseline measured in the same run.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  QT_QPA_PLATFORM=offscreen "$b" --benchmark_format=console 2>/dev/null
done
echo "== bench_paint at a display scale of 2"
bash "$(dirname "$0")/bench-paint-scale.sh" "$build"
