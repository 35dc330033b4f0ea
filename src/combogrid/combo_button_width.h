// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogrid_export.h>

namespace ComboGrid {

// Reads the drop-down button's width from the style now (see ComboButtonWidth
// in faces.h), for a program that wants it fixed at a moment of its choosing,
// as the table window does at start-up; any grid reads it when first needed
// without this call. Calls after the first change nothing.
COMBOGRID_EXPORT void InitComboButtonWidth();

} // namespace ComboGrid
