#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# rtf-table against pandoc's CSV reader and RTF writer on the same table of
# 100,000 cells (10 columns by 10,000 rows, the first the heading), run side by
# side in one run under /usr/bin/time -v. Prints the wall time and peak
# resident memory of each (medians) and the ratios; the targets are
# at least 100 times faster and under a tenth of pandoc's peak memory.
#
# Then rtf-table's peak memory where its markup is far larger than its input
# or as large as a big table's: a 20 KB table whose 10,000-field heading row
# pads 9,999 empty rows (900 MB of markup) and a 10 MB CSV of the same kind as
# above; each beside the input's size and rtf-table's own start-up.
#
# Usage: bench-rtf-table.sh [BUILD_DIR] (default: build); RUNS (pandoc's runs,
# default 3) and RTF_RUNS (rtf-table's, default 11) in the environment.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-3}
rtf_runs=${RTF_RUNS:-11} # rtf-table's runs are short and vary more
rtf_table=$build/rtf-table
[ -x "$rtf_table" ] || { echo "no $rtf_table; build the rtf-table target first" >&2; exit 1; }
command -v pandoc >/dev/null || { echo "pandoc is not installed" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
csv=$work/table.csv

# Texts of the kinds a table holds: words, numbers, Japanese, and now and then
# a quoted field with a comma or a doubled quote.
awk 'BEGIN {
  for (c = 1; c <= 10; c++) printf "%sHeading %d", (c > 1 ? "," : ""), c
  print ""
  for (r = 1; r < 10000; r++) {
    printf "Item %d,%d,%.2f,東京 %d,\"%d, %d\",word%d,\"say \"\"%d\"\"\",%d%%,x,%s\n",
      r, r * 7, r / 3, r % 97, r, r + 1, r % 13, r, r % 100, (r % 5 ? "end" : "")
  }
}' > "$csv"

# Runs a command N times under /usr/bin/time -v; prints "<seconds> <peak KB>"
# (medians). time -v gives wall time in hundredths of a second only, too
# coarse for rtf-table, so the wall time is read from bash's clock around the
# same run (it then also counts starting /usr/bin/time, a millisecond or so).
measure() {
  local n=$1 out=$2; shift 2
  local times=() rss=()
  for _ in $(seq "$n"); do
    local start end
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$work/time.txt" "$@" > "$out"
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')")
    rss+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")")
  done
  local mid=$(( (n + 1) / 2 ))
  echo "$(printf '%s\n' "${times[@]}" | sort -g | sed -n "${mid}p") $(printf '%s\n' "${rss[@]}" | sort -n | sed -n "${mid}p")"
}

echo "input: $(wc -c < "$csv") bytes, $(wc -l < "$csv") lines, 10 columns; runs: rtf-table $rtf_runs, pandoc $runs"
read -r rt_s rt_kb < <(measure "$rtf_runs" "$work/rtf-table.out" "$rtf_table" "$csv")
read -r pd_s pd_kb < <(measure "$runs" "$work/pandoc.out" pandoc -f csv -t rtf "$csv")

# What any run costs here, for reading the figures: starting a program that
# does nothing, and rtf-table on a one-cell table (its own start-up).
printf 'a\n' > "$work/one.csv"
read -r floor_s _ < <(measure "$rtf_runs" /dev/null /bin/true)
read -r start_s start_kb < <(measure "$rtf_runs" /dev/null "$rtf_table" "$work/one.csv")

# Both must have made the whole table, or the figures mean nothing.
rows=$(grep -o '\\row' "$work/rtf-table.out" | wc -l)
[ "$rows" -eq 10000 ] || { echo "rtf-table gave $rows rows, not 10000" >&2; exit 1; }
[ -s "$work/pandoc.out" ] || { echo "pandoc gave no output" >&2; exit 1; }

printf '%-10s %10s %14s %14s\n' program "wall s" "peak RSS KB" "output bytes"
printf '%-10s %10s %14s %14s\n' rtf-table "$rt_s" "$rt_kb" "$(wc -c < "$work/rtf-table.out")"
printf '%-10s %10s %14s %14s\n' pandoc "$pd_s" "$pd_kb" "$(wc -c < "$work/pandoc.out")"
printf '%-10s %10s %14s\n' "(true)" "$floor_s" "-"
printf '%-10s %10s %14s\n' "(1 cell)" "$start_s" "$start_kb"
awk -v rt="$rt_s" -v pd="$pd_s" -v rk="$rt_kb" -v pk="$pd_kb" 'BEGIN {
  speed = pd / rt; mem = rk / pk
  printf "speed: rtf-table is %.0fx faster than pandoc (target >= 100x: %s)\n", speed, (speed >= 100 ? "met" : "MISSED")
  printf "memory: rtf-table peaks at %.3f of pandoc (1/%.0f; target < 0.1: %s)\n", mem, 1 / mem, (mem < 0.1 ? "met" : "MISSED")
}'

# Peak memory on inputs whose markup dwarfs them (output counted, not kept).
python3 -c "import sys; sys.stdout.write(','*9999 + '\\n' + '\\n'*9999)" > "$work/square.csv"
awk 'BEGIN {
  for (c = 1; c <= 10; c++) printf "%sHeading %d", (c > 1 ? "," : ""), c
  print ""
  for (r = 1; r < 120000; r++)
    printf "Item %d,%d,%.2f,東京 %d,\"%d, %d\",word%d,\"say \"\"%d\"\"\",%d%%,x,%s\n",
      r, r * 7, r / 3, r % 97, r, r + 1, r % 13, r, r % 100, (r % 5 ? "end" : "")
}' > "$work/big.csv"
printf '%-12s %14s %14s %16s\n' input "input bytes" "peak RSS KB" "markup bytes"
for f in square big; do
  /usr/bin/time -v -o "$work/time.txt" "$rtf_table" "$work/$f.csv" | wc -c > "$work/count.txt"
  printf '%-12s %14s %14s %16s\n' "$f.csv" "$(wc -c < "$work/$f.csv")" \
    "$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")" "$(cat "$work/count.txt")"
done
printf '%-12s %14s %14s\n' "(1 cell)" 2 "$start_kb"
