#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Runs test_accessibility_atspi.py against the demo on a session bus of its
# own, so the accessibility bus, the registry and the screen reader flag the
# test starts never meet a desktop's. Run it on an X server
# (scripts/with-xvfb.sh). Exit status 77 (ctest's skip) with the reason where
# pyatspi is missing or a bus cannot start.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
skip() {
  echo "SKIP: $*"
  exit 77
}

# The demo's check by default; another check of this folder (the table
# window's) when named, with the program it starts.
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 PROGRAM [CHECK.py]" >&2; exit 2; }
check="${2:-test_accessibility_atspi.py}"

# pyatspi comes with the system's Python; a python3 earlier on PATH may lack it.
python=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null \
     && "$candidate" -c 'import importlib.util, sys; sys.exit(importlib.util.find_spec("pyatspi") is None)' 2>/dev/null; then
    python="$candidate"
    break
  fi
done
[ -n "$python" ] || skip "pyatspi is not installed (python3-pyatspi)"
command -v dbus-run-session >/dev/null || skip "dbus-run-session is not installed (dbus-daemon)"
timeout -k 5 20 dbus-run-session -- true >/dev/null 2>&1 || skip "a private session bus does not start"

# Nothing of the caller's desktop: no inherited accessibility bus, no switch
# that would make the program skip the screen reader flag, settings only in
# memory (the flag is a setting the bus launcher may store).
unset AT_SPI_BUS_ADDRESS DBUS_SESSION_BUS_ADDRESS QT_LINUX_ACCESSIBILITY_ALWAYS_ON
export GSETTINGS_BACKEND=memory
# The whole tree (bus daemons, registry, program) goes at the deadline.
exec timeout -k 10 120 dbus-run-session -- "$python" "$here/$check" "$1"
