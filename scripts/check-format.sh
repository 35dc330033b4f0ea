#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The create-table developers
# SPDX-License-Identifier: MIT
# Fails, naming the files, when a C++ file of the repository differs from what
# .clang-format makes of it. One formatter version for everyone: another
# version formats some constructs differently and would flag untouched files.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "$formatter is missing (scripts/install-deps.sh installs it)" >&2; exit 2; }
status=0
while IFS= read -r -d '' file; do
  if ! "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "not formatted: $file (clang-format-14 -i $file)"
    status=1
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')
exit $status
