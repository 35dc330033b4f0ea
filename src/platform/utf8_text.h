// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>

namespace ComboGrid {

// The one judge of UTF-8 for every reader of stored or pasted text: the
// window descriptions, the grids' stored strings, CSV and TSV.
//
// The index of the first byte that does not begin a well-formed UTF-8
// character (a stray or missing continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF, or a character cut off by the end
// of the bytes); -1 when every byte belongs to one. NUL is a character here:
// readers that refuse it say so themselves.
qsizetype FirstNonUtf8Byte(QByteArrayView bytes);

} // namespace ComboGrid
