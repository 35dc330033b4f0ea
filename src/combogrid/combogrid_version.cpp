// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include <ComboGrid/combogrid_version.h>

namespace ComboGrid {

const char *version() noexcept
{
    // Compiled into the library: the string of the build, not of the headers
    // a program was compiled against.
    return COMBOGRID_VERSION_STR;
}

} // namespace ComboGrid
