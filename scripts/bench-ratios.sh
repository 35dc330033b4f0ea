#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# The cell store's goals, each as a ratio of two medians measured in the same
# run: the benchmarks run with repetitions, and one line per goal gives both
# medians, their ratio, the goal and the spread: the range the ratio can take
# over the repetitions (the slowest of one side against the fastest of the
# other, both ways). The window's repetitions are interleaved, so that both
# sides of a ratio share the machine's quiet and busy moments. A benchmark
# that is missing (not built, not written yet, failed) skips its lines,
# saying so.
#
# BENCHES names the benchmark programs to run (all of them by default), for a
# quicker look at some goals: BENCHES="bench_window bench_store" bash ...
set -uo pipefail
build=${1:-build}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for b in ${BENCHES:-bench_table bench_stream bench_store bench_window bench_long_cell bench_item_model}; do
  exe="$build/bench/$b"
  if [ ! -x "$exe" ]; then
    echo "($b is not built: its lines are skipped)"
    continue
  fi
  interleave=()
  [ "$b" = bench_window ] && interleave=(--benchmark_enable_random_interleaving=true)
  if ! QT_QPA_PLATFORM=offscreen "$exe" --benchmark_repetitions=5 "${interleave[@]}" \
    --benchmark_format=json \
    >"$out/$b.json" 2>"$out/$b.err"; then
    echo "($b failed: $(grep -v XDG_RUNTIME_DIR "$out/$b.err" | tail -n 1))"
  fi
done
# Debian's python3, with its json module; the one first on PATH may be another.
/usr/bin/python3 - "$out" <<'PY'
import glob, json, os, sys

UNIT = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
medians = {}
runs = {}  # every repetition of a benchmark, for the spread
for path in sorted(glob.glob(os.path.join(sys.argv[1], "*.json"))):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        continue  # a run that died half-way: its benchmarks count as missing
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"]).split("/")[0]
        if b.get("run_type") == "iteration":
            runs.setdefault(name, []).append(b)
        elif b.get("aggregate_name") == "median":
            medians[name] = b


def ms(name):
    b = medians.get(name)
    return None if b is None else b["real_time"] * UNIT[b.get("time_unit", "ns")]


def ms_range(name):
    """The fastest and the slowest repetition of name, in ms."""
    times = [b["real_time"] * UNIT[b.get("time_unit", "ns")] for b in runs.get(name, [])]
    return (min(times), max(times)) if times else (ms(name), ms(name))


def counter_range(name, key):
    values = [float(b[key]) for b in runs.get(name, []) if key in b]
    return (min(values), max(values)) if values else (counter(name, key),) * 2


def spread(lo, hi):
    return f" (min-max {num(lo)}-{num(hi)})"


def counter(name, key):
    b = medians.get(name)
    return None if b is None or key not in b else float(b[key])


def num(v):
    return f"{v:.0f}" if abs(v) >= 1000 else f"{v:.3g}"


def fmt_ms(v):
    if v >= 0.01:
        return f"{num(v)} ms"
    return f"{v * 1e3:.3g} us" if v >= 1e-5 else f"{v * 1e6:.3g} ns"


def missing(label, *names):
    gone = [n for n in names if n not in medians]
    if gone:
        print(f"{label}: skipped, no {' or '.join(gone)}")
    return bool(gone)


def line(label, ratio, goal, detail, span=""):
    if goal is None:
        verdict = ""
        goal_text = "no goal"
    else:
        op, bound = goal
        met = ratio <= bound if op == "<=" else ratio >= bound
        goal_text = f"goal {op} {bound:g}"
        verdict = " met" if met else " NOT met"
    print(f"{label}: {num(ratio)}{span} ({goal_text}){verdict}  [{detail}]")


def slower(label, name, base, goal):
    """Time of name over the baseline's: how many times the baseline's time."""
    if missing(label, name, base):
        return
    a, b = ms(name), ms(base)
    (a_lo, a_hi), (b_lo, b_hi) = ms_range(name), ms_range(base)
    line(label, a / b, goal, f"{name} {fmt_ms(a)}, {base} {fmt_ms(b)}",
         spread(a_lo / b_hi, a_hi / b_lo))


def faster(label, name, base, goal):
    """The baseline's time over name's: how many times faster name is."""
    if missing(label, name, base):
        return
    a, b = ms(name), ms(base)
    (a_lo, a_hi), (b_lo, b_hi) = ms_range(name), ms_range(base)
    line(label, b / a, goal, f"{base} {fmt_ms(b)}, {name} {fmt_ms(a)}",
         spread(b_lo / a_hi, b_hi / a_lo))


mem = "BM_FilledTableMemory"
if not missing("memory of the filled grid / QTableWidget's", mem):
    grid, table, model, texts, peer = (counter(mem, k) for k in
                                       ("grid_MB", "QTableWidget_MB", "model_MB",
                                        "texts_utf16_MB", "peer_MB"))
    if None in (grid, table, model, texts, peer):
        print(f"memory of the filled grid / QTableWidget's: skipped, {mem} lacks a counter")
    else:
        (g_lo, g_hi), (p_lo, p_hi), (t_lo, t_hi) = (counter_range(mem, k) for k in
                                                    ("grid_MB", "peer_MB", "QTableWidget_MB"))
        line("memory of the filled grid / the model/view peer's", grid / peer, ("<=", 0.25),
             f"grid {grid:.1f} MB, peer {peer:.1f} MB, resident growth",
             spread(g_lo / p_hi, g_hi / p_lo))
        line("memory of the filled grid / QTableWidget's", grid / table, ("<=", 0.2),
             f"grid {grid:.1f} MB, QTableWidget {table:.1f} MB, resident growth",
             spread(g_lo / t_hi, g_hi / t_lo))
        print(f"  reference: the texts' own UTF-16 {texts:.1f} MB; the store alone (GridModel) "
              f"{model:.1f} MB = {model / texts:.2f}x the texts")

paste = "BM_PasteMemory"
if not missing("paste's memory growth / the store's own + its undo step's", paste):
    undo, held, store, peer = (counter(paste, k) for k in
                               ("with_undo_MB", "undo_held_MB", "store_MB", "peer_MB"))
    if None in (undo, held, store, peer):
        print(f"paste's memory growth: skipped, {paste} lacks a counter")
    else:
        line("paste's memory growth / the store's own + its undo step's", undo / (store + held),
             ("<=", 1), f"paste with undo {undo:.1f} MB, store alone {store:.1f} MB, "
             f"undo step holds {held:.1f} MB, resident growth")
        line("paste's memory growth / the model/view peer's", undo / peer, None,
             f"ours {undo:.1f} MB, peer {peer:.1f} MB")

slower("export / memcpy into new pages", "BM_Export", "BM_MemcpyExportBytesFreshBuffer",
       ("<=", 1.5))
slower("read our markup back / export it", "BM_ReadOwnMarkup", "BM_Export", ("<=", 3))
slower("export into a reused buffer / memcpy into a warm buffer", "BM_ExportReusedBuffer",
       "BM_MemcpyExportBytes", ("<=", 3))
slower("CellData read into a new grid / memcpy into new pages", "BM_ReadCellData",
       "BM_MemcpyCellDataBytesNewBuffer", ("<=", 3))
slower("CellData write / memcpy into a warm buffer", "BM_WriteCellData",
       "BM_MemcpyCellDataBytes", ("<=", 3))
faster("fill 1,000,000 cells, times faster than QTableWidget", "BM_FillComboGrid",
       "BM_FillQTableWidget", (">=", 5))
faster("column insert+delete, times faster than QTableWidget", "BM_InsertDeleteColumn",
       "BM_QTableWidgetInsertDeleteColumn", (">=", 500))
faster("row insert+delete, times faster than QTableWidget", "BM_InsertDeleteRow",
       "BM_QTableWidgetInsertDeleteRow", None)

wide = "BM_SetCellInRowOf100kColumns"
if not missing("one cell in a row of 100,000 columns", wide):
    t = ms(wide)
    verdict = " met" if t <= 1.0 else " NOT met"
    print(f"one cell in a row of 100,000 columns: {fmt_ms(t)} (goal <= 1 ms){verdict}")

# The window's commands against the model/view program a Qt developer would
# write instead (bench/peer_table_model.h), then against QTableWidget for reference.
for op, what in [("InsertColumn", "column insert"),
                 ("DeleteColumn", "column delete"),
                 ("InsertDeleteColumn", "column insert+delete"),
                 ("InsertDeleteRow", "row insert+delete"),
                 ("ColumnHeading", "column heading"),
                 ("AlignColumn", "align column right+left"),
                 ("BuildMarkup", "markup to the clipboard"),
                 ("PasteTsv", "paste of a 100,000 x 10 TSV")]:
    faster(f"window, {what}, times faster than the model/view peer", f"BM_Window{op}",
           f"BM_Peer{op}", (">=", 3))
for op, what in [("InsertDeleteColumn", "column insert+delete"),
                 ("InsertDeleteRow", "row insert+delete"),
                 ("ColumnHeading", "column heading"),
                 ("AlignColumn", "align column right+left"),
                 ("BuildMarkup", "markup to the clipboard")]:
    faster(f"window, {what}, times faster than QTableWidget shown", f"BM_Window{op}",
           f"BM_QTableWidgetShown{op}", None)

slower("a 100 MB cell becoming current / a short one", "BM_100MBCellBecomesCurrent",
       "BM_ShortCellBecomesCurrent", None)
slower("a cell at the editor's bound becoming current / a short one",
       "BM_BoundCellBecomesCurrent", "BM_ShortCellBecomesCurrent", None)
long_cell = "BM_100MBCellBecomesCurrent"
if not missing("a 100 MB cell becoming current", long_cell):
    t = ms(long_cell)
    verdict = " met" if t <= 100 else " NOT met"
    print(f"a 100 MB cell becoming current: {fmt_ms(t)} (goal <= 100 ms){verdict}")

# The grid in Qt's model/view.
slower("show a 100,000 x 10 QStandardItemModel / SetCells of its texts",
       "BM_ShowStandardItemModel", "BM_FillGridBySetCells", ("<=", 2))
show, fill = "BM_ShowStandardItemModel", "BM_FillGridBySetCells"
if not missing("memory of showing a model / the grid's store of its texts", show, fill):
    shown, own = counter(show, "heap_MB"), counter(fill, "heap_MB")
    if None not in (shown, own):
        line("memory of showing a model / the grid's store of its texts", shown / own,
             ("<=", 1), f"heap held after showing {shown:.1f} MB, "
             f"after SetCells of the same texts {own:.1f} MB")
slower("sorting proxy over the grid's model / over a QStandardItemModel",
       "BM_SortProxyOverGrid", "BM_SortProxyOverStandardItemModel", ("<=", 2))
storm = "BM_StormShownInGrid"
if not missing("1,000,000 model changes shown", storm, "BM_StormModelAlone"):
    drawn, view = counter(storm, "cells_drawn"), counter(storm, "cells_in_view")
    if None not in (drawn, view):
        line("1,000,000 model changes: cells repainted / cells in view", drawn / view,
             ("<=", 1), f"{drawn:.0f} drawn, {view:.0f} in view")
    slower("1,000,000 model changes shown in the grid / the model alone", storm,
           "BM_StormModelAlone", None)
PY

# The start to the first painted frame, whole processes beside the smallest
# Qt program that shows a table (bench-first-frame.sh: one line per platform).
if [ -x "$build/create-table" ] && [ -x "$build/bench/first_frame_peer" ]; then
  bash "$(dirname "$0")/bench-first-frame.sh" "$build"
else
  echo "(create-table or first_frame_peer is not built: the first frame's lines are skipped)"
fi
