#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# rtf-table --read-rtf against pandoc's RTF reader on the same RTF document of
# a 10,000 x 10 table (our markup, per-row definitions and ASCII escapes, in a
# whole document, so that pandoc reads its rows), whole process against whole
# process, runs interleaved. Prints the median wall time and peak resident
# memory of each with their spread (min-max) and the ratios; the goals are
# at least 50 times faster and at most a tenth of pandoc's memory.
#
# Usage: bench-read-rtf.sh [BUILD_DIR] (default: build); RUNS in the
# environment (default 5 of each).
set -euo pipefail
build=${1:-build}
runs=${RUNS:-5}
rtf_table=$build/rtf-table
[ -x "$rtf_table" ] || { echo "no $rtf_table; build the rtf-table target first" >&2; exit 1; }
command -v pandoc >/dev/null || { echo "pandoc is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (Debian's time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk 'BEGIN {
  for (c = 1; c <= 10; c++) printf "%sHeading %d", (c > 1 ? "," : ""), c
  print ""
  for (r = 1; r < 10000; r++)
    printf "Item %d,%d,%.2f,東京 %d,\"%d, %d\",word%d,\"say \"\"%d\"\"\",%d%%,x,%s\n",
      r, r * 7, r / 3, r % 97, r, r + 1, r % 13, r, r % 100, (r % 5 ? "end" : "")
}' > "$work/table.csv"
doc=$work/table.rtf
{
  printf '{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n'
  "$rtf_table" --standard-rows --unicode-escapes --widths 80,60,60,90,70,60,90,40,30,40 \
    --align l,r,r,l,c,l,l,r,c,l "$work/table.csv"
  printf '\n\\par}\n'
} > "$doc"

# One run: "<seconds> <peak KB>"; the wall time from bash's clock, as time -v
# gives hundredths only.
once() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -v -o "$work/time.txt" "$@" > "$work/out" 2>/dev/null
  end=$EPOCHREALTIME
  echo "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }') $(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")"
}

: > "$work/ours"; : > "$work/pandoc"
for _ in $(seq "$runs"); do
  once "$rtf_table" --read-rtf "$doc" >> "$work/ours"
  rows=$(wc -l < "$work/out")
  [ "$rows" -eq 10000 ] || { echo "rtf-table --read-rtf gave $rows lines, not 10000" >&2; exit 1; }
  once pandoc -f rtf -t html "$doc" >> "$work/pandoc"
  grep -q '<table' "$work/out" || { echo "pandoc made no table" >&2; exit 1; }
done

echo "document: $(wc -c < "$doc") bytes, 10,000 rows of 10 columns; $runs runs of each, interleaved"
/usr/bin/python3 - "$work/ours" "$work/pandoc" <<'PY'
import statistics, sys
def load(path):
    rows = [line.split() for line in open(path) if line.strip()]
    return [float(r[0]) for r in rows], [int(r[1]) for r in rows]
ot, om = load(sys.argv[1])
pt, pm = load(sys.argv[2])
def show(name, t, m):
    print(f"{name:22} wall {statistics.median(t):8.3f} s ({min(t):.3f}-{max(t):.3f})"
          f"   peak RSS {statistics.median(m):8d} KB ({min(m)}-{max(m)})")
show("rtf-table --read-rtf", ot, om)
show("pandoc -f rtf -t html", pt, pm)
speed = statistics.median(pt) / statistics.median(ot)
mem = statistics.median(om) / statistics.median(pm)
print(f"speed: rtf-table is {speed:.0f}x faster than pandoc (goal >= 50x: {'met' if speed >= 50 else 'NOT met'})")
print(f"memory: rtf-table peaks at {mem:.3f} of pandoc's (goal <= 0.1: {'met' if mem <= 0.1 else 'NOT met'})")
PY
