#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Installs a build into a temporary prefix and builds the consumer example
# (examples/consumer) against that prefix alone, with a check that clicks a
# button cell; both run offscreen. Usage: check-consumer.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-consumer.sh BUILD_DIR}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # quiet unless it fails
  local log
  if ! log=$("$@" 2>&1); then echo "$log"; echo "FAILED: $*"; exit 1; fi
}
run cmake --install "$build" --prefix "$work/prefix"
run cmake -S "$src/tests/consumer" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DEXAMPLE_DIR="$src/examples/consumer" -DCMAKE_BUILD_TYPE=Release
run cmake --build "$work/build" -j2
echo "ok: consumer built against $work/prefix"

export QT_QPA_PLATFORM=offscreen
# The example is a window that runs until closed: it has to come up and stay.
"$work/build/example/consumer" & pid=$!
sleep 2
if kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "ok: example window runs"
else
  wait "$pid" || true
  echo "FAILED: example window ended at once"; exit 1
fi
"$work/build/consumer_click"
