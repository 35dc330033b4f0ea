#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Runs a command under a private Wayland compositor (weston) and stops the
# compositor afterwards. The compositor gets a runtime directory and a socket
# of its own, so it neither meets nor disturbs a desktop session, and the
# command sees only it (no DISPLAY): Qt programs run on its Wayland backend.
#
# Usage: with-weston.sh [--seat] COMMAND [ARG]...
# By default weston runs headless. A headless weston has no seat (no keyboard,
# no pointer), and without a seat no program has a clipboard; --seat runs it
# instead in a private Xvfb through weston's X11 backend, which gives it one;
# the command then finds that X display in WESTON_X_DISPLAY, so that it can
# send input to the compositor from outside (xdotool), as a user would.
# weston runs with its debug protocol, so that a test can read its scene
# (weston-debug scene-graph) to wait until a window is shown.
set -euo pipefail
seat=0
if [ "${1-}" = --seat ]; then seat=1; shift; fi
command -v weston >/dev/null || { echo "with-weston.sh: weston is not installed" >&2; exit 1; }
runtime=$(mktemp -d "${TMPDIR:-/tmp}/weston-run.XXXXXX")
chmod 0700 "$runtime"
socket=wayland-test-$$
weston_pid= xvfb_pid=
stop() {
  for pid in $weston_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$runtime"
}
trap stop EXIT

backend=(--backend=headless-backend.so)
x_display=
if [ "$seat" = 1 ]; then
  command -v Xvfb >/dev/null || { echo "with-weston.sh: --seat needs Xvfb" >&2; exit 1; }
  # The server picks a free display and writes its number once it accepts
  # connections (-displayfd): two runs never pick the same one.
  mkfifo "$runtime/xdisplay"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$runtime/xdisplay" >/dev/null 2>&1 &
  xvfb_pid=$!
  number=
  if ! read -r -t 30 number <"$runtime/xdisplay" || [ -z "$number" ]; then
    echo "with-weston.sh: Xvfb did not start" >&2
    exit 1
  fi
  x_display=":$number"
  backend=(--backend=x11-backend.so --width=1024 --height=768)
fi

XDG_RUNTIME_DIR="$runtime" env -u WAYLAND_DISPLAY ${x_display:+DISPLAY=$x_display} \
  weston "${backend[@]}" --socket="$socket" --idle-time=0 --debug \
  --log="$runtime/weston.log" >/dev/null 2>&1 &
weston_pid=$!
for _ in $(seq 100); do
  [ -S "$runtime/$socket" ] && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$runtime/$socket" ]; then
  echo "with-weston.sh: weston did not start:" >&2
  cat "$runtime/weston.log" >&2 || true
  exit 1
fi
# The desktop's input-method module is not this compositor's.
set +e
env -u DISPLAY -u QT_IM_MODULE XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
  QT_QPA_PLATFORM=wayland ${x_display:+WESTON_X_DISPLAY=$x_display} "$@"
status=$?
set -e
exit "$status"
