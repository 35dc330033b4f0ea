#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Takes docs/combogrid-demo.png: the demo under Xvfb after a check click, a
# button click and with the drop-down list of the combo column open.
# Needs xdotool and ImageMagick's import (not needed by the build or tests).
# SCALE=2 takes it at a display scale of 2 (docs/combogrid-demo@2x.png).
set -euo pipefail
cd "$(dirname "$0")/.."
scale=${SCALE:-1}
bin=${1:-build/combogrid-demo}
out=${2:-docs/combogrid-demo.png}
[ "$scale" != 1 ] && [ -z "${2:-}" ] && out=docs/combogrid-demo@${scale}x.png
export QT_SCALE_FACTOR=$scale
Xvfb :78 -screen 0 2048x1536x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=:78
"$bin" &
app=$!
id=$(xdotool search --sync --onlyvisible --name "TComboGrid" | head -1)
xdotool windowmove "$id" 20 20
sleep 0.5
at() { xdotool mousemove --window "$id" $(($1 * scale)) $(($2 * scale)) click 1; sleep 0.3; }
# Columns: 40 110 80 80 60 110 120 140 wide, rows 22 high, one-pixel lines.
at 363 57    # check cell (4, 2): No -> Yes
at 193 34    # button (2, 1)
at 95 80     # combo cell (1, 3)
at 146 80    # its drop-down button
sleep 0.5
import -window root -crop $((760 * scale))x$((300 * scale))+20+20 "$out"
kill $app 2>/dev/null || true
echo "wrote $out"
