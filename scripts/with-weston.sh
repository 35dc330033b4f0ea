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
  for n in $(seq 141 190); do
    [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] || { x_display=":$n"; break; }
  done
  Xvfb "$x_display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X${x_display#:}" ] && break
    sleep 0.1
  done
  backend=(--backend=x11-backend.so --width=1024 --height=768)
fi

XDG_RUNTIME_DIR="$runtime" env -u WAYLAND_DISPLAY ${x_display:+DISPLAY=$x_display} \
  weston "${backend[@]}" --socket="$socket" --idle-time=0 \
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
