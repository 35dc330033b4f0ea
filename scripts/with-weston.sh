#!/usr/bin/env bash
# Runs a command under a private headless Wayland compositor (weston) and stops
# the compositor afterwards. The compositor gets a runtime directory and a
# socket of its own, so it neither meets nor disturbs a desktop session, and
# the command sees only it: Qt programs run on its Wayland backend.
set -euo pipefail
command -v weston >/dev/null || { echo "with-weston.sh: weston is not installed" >&2; exit 1; }
runtime=$(mktemp -d "${TMPDIR:-/tmp}/weston-run.XXXXXX")
chmod 0700 "$runtime"
socket=wayland-test-$$
weston_pid=
stop() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  rm -rf "$runtime"
}
trap stop EXIT
# No X11 either: a program that fell back to it would pass for the wrong reason.
XDG_RUNTIME_DIR="$runtime" env -u DISPLAY -u WAYLAND_DISPLAY \
  weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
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
# Qt's input-method module would be the desktop's, not this compositor's.
set +e
env -u DISPLAY -u QT_IM_MODULE XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY="$socket" \
  QT_QPA_PLATFORM=wayland "$@"
status=$?
set -e
exit "$status"
