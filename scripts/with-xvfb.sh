#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Runs a command on a private Xvfb display and stops the server afterwards.
# The server picks a free display itself and writes its number to a pipe
# (-displayfd) once it accepts connections: two runs never pick the same one,
# and a server that cannot start is noticed instead of waited for.
set -euo pipefail
fifo_dir=$(mktemp -d)
trap 'rm -rf "$fifo_dir"' EXIT
mkfifo "$fifo_dir/display"
# -noreset: by default the server starts over when its last client leaves,
# and a program started right after (a test starting its program again)
# finds no display while it does.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo_dir/display" >"$fifo_dir/log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; wait $xvfb 2>/dev/null || true; rm -rf "$fifo_dir"' EXIT
# The number, or end of file when the server ended without one.
number=
if ! read -r -t 30 number <"$fifo_dir/display" || [ -z "$number" ]; then
  echo "with-xvfb.sh: Xvfb did not start:" >&2
  cat "$fifo_dir/log" >&2 || true
  exit 1
fi
DISPLAY=":$number" QT_QPA_PLATFORM=xcb "$@"
