#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and the tests need, and nothing when
# they are all present already, so `make` stays quick on a prepared machine.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xclip x11-xserver-utils
  weston qt6-wayland wl-clipboard
  fonts-ipafont-gothic xdotool
  desktop-file-utils appstream
  # the formatter the style check pins
  clang-format-14
  # Qt's own Japanese texts for the standard buttons; the engine that draws
  # the window's SVG icon
  qt6-translations-l10n libqt6svg6
  # the SQLite driver of Qt SQL, for the sql-orders example and its test
  libqt6sql6-sqlite
  # the Qt Designer plugin's interface (its task menu needs the QtDesigner
  # library, whose CMake package wants the OpenGL modules' development files);
  # Qt's switch for accessibility, which the accessibility test turns on
  # without a screen reader
  qt6-tools-dev libqt6opengl6-dev qt6-base-private-dev
  # the screen-reader test: the accessibility bus and registry, pyatspi, and
  # a private session bus (dbus-run-session)
  at-spi2-core python3-pyatspi dbus-daemon
  # tests: the markup read back by real RTF readers; a window's X properties
  libreoffice-writer-nogui pandoc x11-utils
  # a window manager that frames windows, for the small-screen test
  openbox
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
# A fresh machine has no package lists yet; refresh them once before installing.
if [ -z "$(ls -A /var/lib/apt/lists 2>/dev/null | grep -v -e lock -e partial)" ] \
   || ! $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; then
  $sudo apt-get update
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
