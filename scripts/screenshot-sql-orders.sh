#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Takes docs/sql-orders.png: the SQLite orders example on a new database
# under Xvfb, with the customer list of the third order open.
# Needs xdotool and ImageMagick's import (not needed by the build or tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/sql-orders}
out=${2:-docs/sql-orders.png}
# On a display of its own, which with-xvfb.sh starts and stops.
if [ -z "${SQL_ORDERS_ON_XVFB:-}" ]; then
  exec env SQL_ORDERS_ON_XVFB=1 bash scripts/with-xvfb.sh bash "$0" "$bin" "$out"
fi
work=$(mktemp -d)
trap 'kill $app 2>/dev/null || true; rm -rf "$work"' EXIT
# A new database, and settings of its own, not the user's.
XDG_CONFIG_HOME=$work XDG_STATE_HOME=$work XDG_DATA_HOME=$work \
  "$bin" --database "$work/orders.sqlite" &
app=$!
id=$(xdotool search --all --sync --onlyvisible --pid $app --name '^Orders$' | head -1)
eval "$(xdotool getwindowgeometry --shell "$id")"
# Columns 60 140 150 70 50 wide, rows 24 high, one-pixel lines
# (examples/sql-orders/orders_layout.h).
xdotool mousemove --window "$id" 130 86 click 1 key F4
# The list is a window of its own, shown when the program gets to it.
for _ in $(seq 50); do
  [ "$(xdotool search --all --onlyvisible --pid $app --name '' | wc -l)" -ge 2 ] && break
  sleep 0.1
done
xdotool mousemove --window "$id" 300 180
sleep 0.3
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$out"
echo "wrote $out"
