// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace ComboGrid {

// A buffer of tens of megabytes written once, front to back, into memory never
// touched before (a table's markup, a pasted table's fields, what its undo step
// keeps) costs a page fault per 4 KiB, most of the writing's time. Asked for
// in huge pages, where the system grants them on request, it costs one per
// 2 MiB. Only whole huge pages inside the block are asked for; memory already
// touched, or a system without them, is left as it is.
inline void AdviseHugePages([[maybe_unused]] void *data, [[maybe_unused]] std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHuge = std::uintptr_t { 2 } << 20;
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t begin = (at + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t end = (at + bytes) & ~(kHuge - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#endif
}

} // namespace ComboGrid
