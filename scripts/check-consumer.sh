#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Installs a build into a temporary prefix and uses it from outside, as another
# project would, with nothing of the source tree but tests/consumer and
# examples/consumer:
# - the consumer project (tests/consumer) as a C++17 and as a C++23 project:
#   every installed header compiled alone with QT_NO_KEYWORDS, all of them
#   after a program's own global names, the example, a click check and a
#   Designer form that also loads the installed Designer plugin, run offscreen;
# - find_package with the Core component alone, and refused for an unknown
#   component and another major version;
# - a plain pkg-config build as C++17;
# - the installed libraries export nothing outside namespace ComboGrid.
# Usage: check-consumer.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-consumer.sh BUILD_DIR}
src=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() { # quiet unless it fails
  local log
  if ! log=$("$@" 2>&1); then echo "$log"; echo "FAILED: $*"; exit 1; fi
}
prefix=$work/prefix
run cmake --install "$build" --prefix "$prefix"
libdir=$(dirname "$(find "$prefix" -name 'libComboGrid.so.4' | head -n 1)")
if [ ! -f "$libdir/libComboGridCore.so.4" ]; then
  echo "FAILED: no libComboGrid.so.4 and libComboGridCore.so.4 under $prefix"; exit 1
fi
export QT_QPA_PLATFORM=offscreen

for std in 17 23; do
  run cmake -S "$src/tests/consumer" -B "$work/build$std" -DCMAKE_PREFIX_PATH="$prefix" \
    -DEXAMPLE_DIR="$src/examples/consumer" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_STANDARD=$std -DCMAKE_CXX_STANDARD_REQUIRED=ON -DCMAKE_CXX_EXTENSIONS=OFF
  run cmake --build "$work/build$std" -j2
  headers=$(find "$work/build$std/alone" -name '*.cpp' | wc -l)
  echo "ok: C++$std consumer built against $prefix, each of $headers installed headers alone"
  "$work/build$std/consumer_names"
  "$work/build$std/consumer_click"
done
work_build=$work/build17

# The Core component alone: a program that needs neither Qt Gui nor the grid.
run cmake -S "$src/tests/consumer/core_only" -B "$work/core" -DCMAKE_PREFIX_PATH="$prefix" \
  -DASK_VERSION=4 -DASK_COMPONENTS=Core
run cmake --build "$work/core"
"$work/core/consumer_core"
needed=$(readelf -d "$work/core/consumer_core" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
case " $needed" in
  *" libComboGridCore.so.4 "*) ;;
  *) echo "FAILED: the Core consumer does not load libComboGridCore.so.4 ($needed)"; exit 1 ;;
esac
case " $needed" in
  *" libComboGrid.so."*|*libQt6Gui*|*libQt6Widgets*)
    echo "FAILED: the Core consumer loads more than Core ($needed)"; exit 1 ;;
esac
echo "ok: find_package(ComboGrid 4 COMPONENTS Core) links libComboGridCore.so.4 and Qt Core alone"

# What the package must refuse, with a message that says why.
refused() { # version, components, expected message part
  local log
  if log=$(cmake -S "$src/tests/consumer/core_only" -B "$work/refused" -DCMAKE_PREFIX_PATH="$prefix" \
      -DASK_VERSION="$1" -DASK_COMPONENTS="$2" 2>&1); then
    echo "FAILED: find_package(ComboGrid $1 COMPONENTS $2) succeeded"; exit 1
  fi
  if ! grep -qF -- "$3" <<<"$log"; then
    echo "$log"; echo "FAILED: find_package(ComboGrid $1 COMPONENTS $2) failed without \"$3\""; exit 1
  fi
  rm -rf "$work/refused"
  echo "ok: find_package(ComboGrid $1 COMPONENTS $2) refused: $3"
}
refused 4 "Core;Gadgets" 'ComboGrid has no component "Gadgets"'
refused 3 Core 'compatible with requested version "3"'
refused 5 Widgets 'compatible with requested version "5"'

# pkg-config, as a plain compiler command; the language standard is the
# program's own, not one the package adds.
pc=$(find "$prefix" -name ComboGrid.pc | head -n 1)
export PKG_CONFIG_PATH=$(dirname "$pc")
cflags=$(pkg-config --cflags ComboGrid)
case " $cflags " in
  *" -std="*) echo "FAILED: pkg-config --cflags ComboGrid sets a standard: $cflags"; exit 1 ;;
esac
[ "$(pkg-config --modversion ComboGrid)" = 4.0.0 ] || { echo "FAILED: ComboGrid.pc is not version 4.0.0"; exit 1; }
# -fPIC is Qt's own requirement (Qt 6 is built with reduced relocations): its
# CMake targets add it, its pkg-config files do not, and a program compiled as
# the compiler's default PIE crashes in QApplication's constructor.
# shellcheck disable=SC2046 # the flags are words
run c++ -std=c++17 -fPIC -DQT_NO_KEYWORDS -I"$src/tests/consumer" "$src/tests/consumer/consumer_click.cpp" \
  -o "$work/pkgconfig_click" $(pkg-config --cflags --libs ComboGrid Qt6Test)
echo "ok: pkg-config build as C++17"
LD_LIBRARY_PATH=$libdir "$work/pkgconfig_click"

# The dynamic symbols the installed libraries define: all in namespace
# ComboGrid (its functions and data, and the type information and virtual
# tables of its classes). The Designer plugin defines Qt's plugin entry points
# besides, which Qt looks up by these names.
plugin=$(find "$prefix" -name libcombogrid_designer.so | head -n 1)
for lib in "$libdir/libComboGridCore.so.4" "$libdir/libComboGrid.so.4" "$plugin"; do
  count=$(nm -DC --defined-only "$lib" | wc -l)
  foreign=$(nm -DC --defined-only "$lib" | cut -d' ' -f3- | grep -Ev \
    '^((typeinfo|typeinfo name|vtable|VTT|guard variable) for |(non-virtual |virtual |covariant return )thunk to )?ComboGrid::' \
    | { if [ "$lib" = "$plugin" ]; then grep -Ev '^(qt_plugin_instance|qt_plugin_query_metadata_v2)$'; else cat; fi; } || true)
  if [ -n "$foreign" ]; then
    echo "$foreign"; echo "FAILED: $(basename "$lib") exports names outside namespace ComboGrid"; exit 1
  fi
  echo "ok: $(basename "$lib"): $count exported symbols, none outside namespace ComboGrid but those listed"
done

# The example is a window that runs until closed: it has to come up and wait
# for events, which it does in poll (or ppoll, epoll_wait...): the first
# number of /proc/PID/syscall while it sleeps there.
"$work_build/example/consumer" & pid=$!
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

# The Designer plugin where Designer looks under the prefix: Qt's plugins
# directory relative to Qt's own prefix, then designer/.
qt_prefix=$(qtpaths6 --query QT_INSTALL_PREFIX)
qt_plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
plugin="$prefix/${qt_plugins#"$qt_prefix"/}/designer/libcombogrid_designer.so"
if [ ! -f "$plugin" ]; then echo "FAILED: no Designer plugin at $plugin"; exit 1; fi
"$work_build/consumer_form" "$plugin"
