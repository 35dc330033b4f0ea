#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Takes docs/create-table.png: the window under Xvfb with a few cells typed.
# Needs xdotool and ImageMagick's import (not needed by the build or tests).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${1:-build/create-table}
out=${2:-docs/create-table.png}
Xvfb :77 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY=:77
"$bin" &
app=$!
id=$(xdotool search --sync --onlyvisible --name "テーブル作成" | head -1)
sleep 0.5
cell() { xdotool mousemove --window "$id" "$1" "$2" click 1; sleep 0.2; }
cell 30 26;  xdotool type --delay 20 'Item'
cell 95 26;  xdotool type --delay 20 'Price'
cell 30 44;  xdotool type --delay 20 'Tea'
cell 95 44;  xdotool type --delay 20 '120'
cell 30 62;  xdotool type --delay 20 'Coffee'
cell 95 62;  xdotool type --delay 20 '150'
sleep 0.3
import -window "$id" "$out"
kill $app 2>/dev/null || true
echo "wrote $out"
