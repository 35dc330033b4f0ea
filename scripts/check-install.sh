#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Installs a build into a scratch DESTDIR and checks what a desktop needs from
# it: both programs (and rtf-table's clipboard helper, found from the installed
# rtf-table), the desktop entry, the icon, the AppStream file and the manual
# page, with the Debian validators; then each install component alone.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: check-install.sh BUILD_DIR}
dest=$(mktemp -d)
trap 'rm -rf "$dest" "$dest".*' EXIT
prefix=/usr

if ! log=$(DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" 2>&1); then
  echo "$log"
  exit 1
fi
root=$dest$prefix

fail=0
check() { # description, command...
  local what=$1; shift
  if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

id=$(basename "$(ls "$root"/share/applications/*.desktop)" .desktop)
check "create-table installed" test -x "$root/bin/create-table"
check "rtf-table installed" test -x "$root/bin/rtf-table"
check "desktop entry $id.desktop" desktop-file-validate "$root/share/applications/$id.desktop"
check "desktop entry runs create-table" grep -qx 'Exec=create-table' "$root/share/applications/$id.desktop"
check "desktop entry names its icon" grep -qx "Icon=$id" "$root/share/applications/$id.desktop"
check "icon $id.svg" test -s "$root/share/icons/hicolor/scalable/apps/$id.svg"
check "icon is SVG" grep -q '<svg' "$root/share/icons/hicolor/scalable/apps/$id.svg"
check "AppStream file" appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml"
check "AppStream file launches the desktop entry" \
  grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$root/share/metainfo/$id.metainfo.xml"
check "manual page" test -s "$root/share/man/man1/rtf-table.1"
if command -v man >/dev/null; then
  check "manual page renders without warnings" \
    bash -c "out=\$(MANWIDTH=80 man --warnings -l '$root/share/man/man1/rtf-table.1' 2>&1 >/dev/null); [ -z \"\$out\" ] || { echo \"\$out\"; false; }"
fi
# The installed rtf-table works and finds its installed helper (the offscreen
# platform has no shared clipboard, which only the helper can tell).
check "installed rtf-table converts" \
  bash -c "[ \"\$(printf 'a\n' | '$root/bin/rtf-table')\" = '\\par\\pard\\cellx960\\box\\intbl a\\cell\\row\\pard' ]"
check "installed rtf-table reaches its helper" \
  bash -c "printf 'a\n' | QT_QPA_PLATFORM=offscreen '$root/bin/rtf-table' --clipboard 2>&1 | grep -q 'offscreen platform gives no clipboard'"

# Each install component alone: every installed file belongs to one of them,
# and each holds only its part, so that a distribution can package them apart.
components="ComboGrid_Runtime ComboGrid_Development ComboGrid_Designer ComboGrid_Demo Programs"
(cd "$dest" && find . ! -type d | sort) >"$dest.all"
: >"$dest.parts"
for component in $components; do
  part=$dest.$component
  if ! log=$(DESTDIR="$part" cmake --install "$build" --prefix "$prefix" --component "$component" 2>&1); then
    echo "$log"; echo "FAILED: component $component installs"; fail=1; continue
  fi
  stray=
  while read -r file; do
    path=${file#./usr/}
    case "$component:$path" in
      ComboGrid_Runtime:lib*/libComboGrid.so.*|ComboGrid_Runtime:lib*/libComboGridCore.so.*) ;;
      ComboGrid_Development:include/ComboGrid/*.h|ComboGrid_Development:lib*/cmake/ComboGrid/*.cmake) ;;
      ComboGrid_Development:lib*/pkgconfig/ComboGrid.pc) ;;
      ComboGrid_Development:lib*/libComboGrid.so|ComboGrid_Development:lib*/libComboGridCore.so) ;;
      ComboGrid_Designer:lib*/plugins/designer/libcombogrid_designer.so) ;;
      ComboGrid_Demo:bin/combogrid-demo) ;;
      Programs:bin/create-table|Programs:bin/rtf-table|Programs:libexec/create-table/rtf-table-clipboard) ;;
      Programs:share/applications/*|Programs:share/metainfo/*|Programs:share/icons/*|Programs:share/man/*) ;;
      *) stray+=" $path" ;;
    esac
  done < <(cd "$part" && find . ! -type d | sort | tee -a "$dest.parts")
  check "component $component holds only its part${stray:+ (not:$stray)}" test -z "$stray"
  if [ "$component" = ComboGrid_Runtime ]; then
    check "the runtime component has both libraries" \
      test "$(find "$part" -name 'libComboGrid*.so.[0-9]*' -type f | wc -l)" = 2
  fi
  rm -rf "$part"
done
check "every installed file is in one component" \
  bash -c "sort '$dest.parts' | diff '$dest.all' - >&2"
rm -f "$dest.all" "$dest.parts"
exit $fail
