// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "delimited_text.h"

#include <QByteArray>
#include <QStringDecoder>

#include <cstring>

namespace {

using uchar8 = unsigned char;

// The length of the well-formed UTF-8 sequence at p, or 0 when it is not one
// (the ranges of the Unicode standard's table 3-7).
qsizetype utf8SequenceLength(const uchar8 *p, const uchar8 *end)
{
    const uchar8 b0 = p[0];
    auto cont = [&](qsizetype i, uchar8 lo = 0x80, uchar8 hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    if (b0 < 0x80)
        return 1;
    if (b0 >= 0xC2 && b0 <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b0 == 0xE0)
        return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((b0 >= 0xE1 && b0 <= 0xEC) || b0 == 0xEE || b0 == 0xEF)
        return cont(1) && cont(2) ? 3 : 0;
    if (b0 == 0xED) // D800..DFFF are surrogates, not characters
        return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (b0 == 0xF0)
        return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (b0 >= 0xF1 && b0 <= 0xF3)
        return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (b0 == 0xF4)
        return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

bool hasUtf8Bom(QByteArrayView t)
{
    return t.size() >= 3 && uchar8(t[0]) == 0xEF && uchar8(t[1]) == 0xBB && uchar8(t[2]) == 0xBF;
}

// The line of the first byte at which the text stops being UTF-8 or holds a
// NUL, with what is wrong there; line 0 when nothing is.
DelimitedTextError findBadByte(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar8 *>(bytes.data());
    const auto *end = p + bytes.size();
    int line = 1;
    while (p < end) {
        const uchar8 b = *p;
        if (b >= 0x80) {
            const qsizetype n = utf8SequenceLength(p, end);
            if (n == 0)
                return { line,
                    QStringLiteral("the input is not UTF-8 text (byte 0x%1)")
                        .arg(QString::number(b, 16).toUpper()) };
            p += n;
            continue;
        }
        if (b == 0)
            return { line, QStringLiteral("the input holds a NUL byte, which is not text") };
        if (b == '\n' || (b == '\r' && (p + 1 == end || p[1] != '\n')))
            ++line;
        ++p;
    }
    return {};
}

} // namespace

bool DecodeUtf8Text(QByteArrayView bytes, QString &text, DelimitedTextError &error)
{
    text.clear();
    error = {};
    if (bytes.size() >= 2
        && ((uchar8(bytes[0]) == 0xFF && uchar8(bytes[1]) == 0xFE)
            || (uchar8(bytes[0]) == 0xFE && uchar8(bytes[1]) == 0xFF))) {
        error = { 1,
            QStringLiteral("the input is UTF-16 (it begins with a UTF-16 byte order mark); "
                           "only UTF-8 is read") };
        return false;
    }
    if (hasUtf8Bom(bytes))
        bytes = bytes.sliced(3);
    // The usual case, a good text, at the speed of Qt's decoder; the byte by
    // byte walk that names the line runs only when something is wrong.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const bool hasNul = !bytes.isEmpty()
        && std::memchr(bytes.data(), 0, static_cast<size_t>(bytes.size())) != nullptr;
    if (!hasNul) {
        text = decoder.decode(bytes);
        if (!decoder.hasError())
            return true;
        text.clear();
    }
    error = findBadByte(bytes);
    if (error.line == 0) // the two judges disagree; refuse rather than guess
        error = { 1, QStringLiteral("the input is not UTF-8 text") };
    return false;
}

bool ForEachDelimitedRow(const QString &text, const DelimitedFormat &format, FieldStorage storage,
    const std::function<void(std::vector<QString> &)> &onRow, DelimitedTextError &error)
{
    error = {};
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = p + text.size();
    const char16_t sep = static_cast<char16_t>(static_cast<unsigned char>(format.separator));
    int line = 1;
    auto isEnd
        = [&](const char16_t *q) { return q == end || *q == sep || *q == u'\n' || *q == u'\r'; };
    auto field = [&](const char16_t *from, qsizetype size) {
        const auto *chars = reinterpret_cast<const QChar *>(from);
        return storage == FieldStorage::Shared ? QString::fromRawData(chars, size)
                                               : QString(chars, size);
    };

    std::vector<QString> row;
    QString quoted;
    while (p < end) {
        // One field per pass; p is at its first character.
        if (format.quoting && *p == u'"') {
            const int openLine = line;
            ++p;
            const char16_t *first = p;
            bool doubled = false;
            quoted.clear();
            for (;;) {
                const char16_t *q = p;
                while (q < end && *q != u'"') {
                    if (*q == u'\n' || (*q == u'\r' && (q + 1 == end || q[1] != u'\n')))
                        ++line;
                    ++q;
                }
                if (q == end) {
                    error = { openLine,
                        QStringLiteral("field %1 opens a quote here that is never closed")
                            .arg(row.size() + 1) };
                    return false;
                }
                if (q + 1 < end && q[1] == u'"') {
                    // A doubled quote: the field is no longer a piece of the
                    // text as it stands.
                    doubled = true;
                    quoted.append(reinterpret_cast<const QChar *>(p), q + 1 - p);
                    p = q + 2;
                    continue;
                }
                if (doubled) {
                    quoted.append(reinterpret_cast<const QChar *>(p), q - p);
                    row.push_back(quoted);
                } else {
                    row.push_back(field(first, q - first));
                }
                p = q + 1;
                break;
            }
            if (!isEnd(p)) {
                error = { line,
                    QStringLiteral("field %1 has text after its closing quote; a quote inside a "
                                   "quoted field is written twice")
                        .arg(row.size()) };
                return false;
            }
        } else {
            const char16_t *q = p;
            while (!isEnd(q))
                ++q;
            row.push_back(field(p, q - p));
            p = q;
        }
        if (p == end)
            break;
        if (*p == sep) {
            ++p;
            if (p == end) // "a," ends with an empty field
                row.emplace_back();
            continue;
        }
        // A line end closes the record.
        if (*p == u'\r' && p + 1 < end && p[1] == u'\n')
            ++p;
        ++p;
        ++line;
        const size_t width = row.size();
        onRow(row);
        row.clear();
        if (row.capacity() == 0)
            row.reserve(width); // taken by onRow; rows are mostly as wide as the one before
    }
    if (!row.empty())
        onRow(row);
    return true;
}

bool ParseDelimited(const QString &text, const DelimitedFormat &format, TextRows &rows,
    DelimitedTextError &error, FieldStorage storage)
{
    rows.clear();
    const bool ok = ForEachDelimitedRow(
        text, format, storage,
        [&](std::vector<QString> &fields) { rows.push_back(std::move(fields)); }, error);
    if (!ok)
        rows.clear();
    return ok;
}

bool ParseDelimitedUtf8(
    QByteArrayView bytes, const DelimitedFormat &format, TextRows &rows, DelimitedTextError &error)
{
    rows.clear();
    QString text;
    return DecodeUtf8Text(bytes, text, error) && ParseDelimited(text, format, rows, error);
}

char DetectSeparator(QByteArrayView text)
{
    if (hasUtf8Bom(text))
        text = text.sliced(3);
    for (char c : text) {
        if (c == '\t')
            return '\t';
        if (c == '\n' || c == '\r')
            break;
    }
    return ',';
}

QString FormatDelimited(const TextRows &rows, char separator)
{
    const QChar sep = QLatin1Char(separator);
    QString out;
    for (const std::vector<QString> &row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                out += sep;
            const QString &f = row[i];
            const bool quote = f.contains(sep) || f.contains(QLatin1Char('"'))
                || f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r'));
            if (!quote) {
                out += f;
                continue;
            }
            out += QLatin1Char('"');
            for (QChar c : f) {
                if (c == QLatin1Char('"'))
                    out += QLatin1Char('"');
                out += c;
            }
            out += QLatin1Char('"');
        }
        out += QLatin1Char('\n');
    }
    return out;
}
