// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// Memory the heap hands out in small pieces (a table's rows, two allocations
// each) is touched page by page as the pieces are written: a hundred thousand
// rows, tens of megabytes never used before, cost a page fault per 4 KiB.
// Before such a burst, WarmHeap grows the heap by about that many bytes at
// once, in huge pages where the system grants them, and gives them back to
// the heap, whose pieces then come from memory already in place. Ask for no
// more than the burst takes: what it leaves unused stays with the process.
//
// It relies on two rules of glibc's allocator: a mapped block freed raises to
// its size (up to 32 MiB) the size below which blocks come from the heap, and
// the heap keeps free memory at its top up to twice that size. So at most
// twice kWarmPiece is warmed. Elsewhere, and under the sanitizers' allocator,
// it does nothing.
inline void WarmHeap([[maybe_unused]] std::size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE) && !defined(__SANITIZE_ADDRESS__)
    constexpr std::size_t kWarmPiece = std::size_t { 28 } << 20;
    constexpr std::size_t kPage = 4096;
#ifdef MADV_POPULATE_WRITE
    constexpr int kPopulateWrite = MADV_POPULATE_WRITE;
#else
    constexpr int kPopulateWrite = 23; // its value on every Linux architecture
#endif
    if (bytes < (std::size_t { 1 } << 20))
        return;
    bytes = std::min(bytes, 2 * kWarmPiece);
    // The compiler may drop an allocation it sees freed unused: each block
    // is handed to an empty asm statement as if it were used there.
    void *raise = std::malloc(kWarmPiece);
    asm volatile("" : : "r"(raise) : "memory");
    std::free(raise);
    void *pieces[2] = {};
    for (std::size_t i = 0, left = bytes; i < 2 && left > 0; ++i) {
        const std::size_t size = std::min(left, kWarmPiece - kPage);
        auto *piece = static_cast<unsigned char *>(std::malloc(size));
        if (!piece)
            break;
        AdviseHugePages(piece, size);
        // Filled by the kernel in one call where it can (Linux 5.14 on):
        // a fault per page taken from the program costs far more, on a
        // virtual machine above all.
        const auto at = reinterpret_cast<std::uintptr_t>(piece);
        const std::uintptr_t begin = (at + kPage - 1) & ~(kPage - 1);
        const std::uintptr_t end = (at + size) & ~(kPage - 1);
        if (end <= begin
            || madvise(reinterpret_cast<void *>(begin), end - begin, kPopulateWrite) != 0) {
            for (std::size_t i = 0; i < size; i += kPage)
                piece[i] = 0;
        }
        asm volatile("" : : "r"(piece) : "memory");
        pieces[i] = piece;
        left -= size;
    }
    std::free(pieces[1]);
    std::free(pieces[0]);
#endif
}

} // namespace ComboGrid
