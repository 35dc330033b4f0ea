#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Installs a build into a temporary prefix and builds the consumer example
# (examples/consumer) against that prefix alone, with a check that clicks a
# button cell and a Designer form using the grid, which also loads the
# installed Designer plugin; all run offscreen. Usage: check-consumer.sh BUILD_DIR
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
# The example is a window that runs until closed: it has to come up and wait
# for events, which it does in poll (or ppoll, epoll_wait...): the first
# number of /proc/PID/syscall while it sleeps there.
"$work/build/example/consumer" & pid=$!
waiting=
for _ in $(seq 600); do
  kill -0 "$pid" 2>/dev/null || break
  read -r nr _ <"/proc/$pid/syscall" 2>/dev/null || nr=
  case "$nr" in 7|232|271|281|441) waiting=1; break ;; esac
  sleep 0.05
done
if [ -n "$waiting" ] && kill -0 "$pid" 2>/dev/null; then
  kill "$pid"; wait "$pid" 2>/dev/null || true
  echo "ok: example window runs"
else
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  echo "FAILED: example window ended, or did not wait for events within 30 s"; exit 1
fi
"$work/build/consumer_click"

# The Designer plugin where Designer looks under the prefix: Qt's plugins
# directory relative to Qt's own prefix, then designer/.
qt_prefix=$(qtpaths6 --query QT_INSTALL_PREFIX)
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
plugin="$work/prefix/${qt_plugins#"$qt_prefix"/}/designer/libcombogrid_designer.so"
if [ ! -f "$plugin" ]; then echo "FAILED: no Designer plugin at $plugin"; exit 1; fi
"$work/build/consumer_form" "$plugin"
