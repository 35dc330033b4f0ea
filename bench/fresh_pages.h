// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <sys/mman.h>

// Memory the process has never touched: anonymous pages straight from the
// kernel, handed back to it when this goes. A buffer from the allocator may be
// one it got back from an earlier round, its pages already present, and then a
// copy into it is a warm copy; a baseline called "into new memory" must pay
// the first touch of every page, as any result that needs a new buffer does.
class FreshPages {
public:
    explicit FreshPages(std::size_t bytes)
        : m_bytes(bytes == 0 ? 1 : bytes)
    {
        void *p
            = mmap(nullptr, m_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        m_data = p == MAP_FAILED ? nullptr : static_cast<char *>(p);
    }
    ~FreshPages()
    {
        if (m_data)
            munmap(m_data, m_bytes);
    }
    FreshPages(const FreshPages &) = delete;
    FreshPages &operator=(const FreshPages &) = delete;

    // Null when the kernel refused the mapping.
    char *data() const { return m_data; }

private:
    std::size_t m_bytes;
    char *m_data = nullptr;
};
