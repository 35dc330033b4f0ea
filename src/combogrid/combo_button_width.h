// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogrid_export.h>

namespace ComboGrid {

// Sets ComboButtonWidth (faces.h) from the style's scroll-bar extent. Call it
// once, right after the application object exists and before the first grid
// or editor is made; later calls, and later changes of the style's metric,
// change nothing, so every editor agrees with the hit tests made before.
COMBOGRID_EXPORT void InitComboButtonWidth();

} // namespace ComboGrid
