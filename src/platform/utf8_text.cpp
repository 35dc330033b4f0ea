// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "utf8_text.h"

#include <cstdint>
#include <cstring>

namespace ComboGrid {

qsizetype FirstNonUtf8Byte(QByteArrayView bytes)
{
    const auto *u = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        // Most text is mostly ASCII: eight such bytes at a time.
        while (n - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, u + i, sizeof word);
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i == n)
            break;
        const unsigned c = u[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The allowed range of the second byte keeps out overlong forms,
        // surrogates and code points beyond U+10FFFF.
        qsizetype need;
        unsigned lo = 0x80, hi = 0xBF;
        if (c < 0xC2)
            return i;
        if (c < 0xE0) {
            need = 1;
        } else if (c < 0xF0) {
            need = 2;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c < 0xF5) {
            need = 3;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return i;
        }
        if (n - i - 1 < need || u[i + 1] < lo || u[i + 1] > hi)
            return i;
        for (qsizetype k = 2; k <= need; ++k) {
            if ((u[i + k] & 0xC0) != 0x80)
                return i;
        }
        i += need + 1;
    }
    return -1;
}

} // namespace ComboGrid
