#!/usr/bin/env bash
# rtf-table against pandoc's CSV reader and RTF writer on the same table of
# 100,000 cells (10 columns by 10,000 rows, the first the heading), run side by
# side in one run under /usr/bin/time -v. Prints the wall time and peak
# resident memory of each (median of RUNS runs) and the ratios; the targets are
# at least 100 times faster and under a tenth of pandoc's peak memory.
#
# Usage: bench-rtf-table.sh [BUILD_DIR] (default: build); RUNS=3 by default.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-3}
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

# Runs a command RUNS times under /usr/bin/time -v; prints "<seconds> <peak KB>"
# (medians). The wall time is taken around the run in nanoseconds, as time -v
# gives only hundredths of a second.
measure() {
  local out=$1; shift
  local times=() rss=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -v -o "$work/time.txt" "$@" > "$out"
    end=$(date +%s%N)
    times+=("$(( end - start ))")
    rss+=("$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/time.txt")")
  done
  local t r
  t=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  r=$(printf '%s\n' "${rss[@]}" | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
  awk -v t="$t" -v r="$r" 'BEGIN { printf "%.4f %d\n", t / 1e9, r }'
}

echo "input: $(wc -c < "$csv") bytes, $(wc -l < "$csv") lines, 10 columns; $runs runs each"
read -r rt_s rt_kb < <(measure "$work/rtf-table.out" "$rtf_table" "$csv")
read -r pd_s pd_kb < <(measure "$work/pandoc.out" pandoc -f csv -t rtf "$csv")

# Both must have made the whole table, or the figures mean nothing.
rows=$(grep -o '\\row' "$work/rtf-table.out" | wc -l)
[ "$rows" -eq 10000 ] || { echo "rtf-table gave $rows rows, not 10000" >&2; exit 1; }
[ -s "$work/pandoc.out" ] || { echo "pandoc gave no output" >&2; exit 1; }

printf '%-10s %10s %14s %14s\n' program "wall s" "peak RSS KB" "output bytes"
printf '%-10s %10s %14s %14s\n' rtf-table "$rt_s" "$rt_kb" "$(wc -c < "$work/rtf-table.out")"
printf '%-10s %10s %14s %14s\n' pandoc "$pd_s" "$pd_kb" "$(wc -c < "$work/pandoc.out")"
awk -v rt="$rt_s" -v pd="$pd_s" -v rk="$rt_kb" -v pk="$pd_kb" 'BEGIN {
  speed = pd / rt; mem = rk / pk
  printf "speed: rtf-table is %.0fx faster than pandoc (target >= 100x: %s)\n", speed, speed >= 100 ? "met" : "MISSED"
  printf "memory: rtf-table peaks at %.3f of pandoc (1/%.0f; target < 0.1: %s)\n", mem, 1 / mem, mem < 0.1 ? "met" : "MISSED"
}'
