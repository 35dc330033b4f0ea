// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "delimited_text.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <string>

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

namespace {

// What both readers of UTF-8 refuse before looking at the characters: a
// UTF-16 byte order mark. A UTF-8 one is dropped from bytes.
bool checkByteOrderMark(QByteArrayView &bytes, DelimitedTextError &error)
{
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
    return true;
}

bool hasNul(QByteArrayView bytes)
{
    return !bytes.isEmpty()
        && std::memchr(bytes.data(), 0, static_cast<size_t>(bytes.size())) != nullptr;
}

// The line of the first bad byte, once a fast check has found one.
DelimitedTextError badByteError(QByteArrayView bytes)
{
    DelimitedTextError error = findBadByte(bytes);
    if (error.line == 0) // the two judges disagree; refuse rather than guess
        error = { 1, QStringLiteral("the input is not UTF-8 text") };
    return error;
}

// The one record reader behind both forms of fields: Char is the text's code
// unit (char16_t for decoded text, char for UTF-8, whose multi-byte sequences
// never hold an ASCII byte, so separators, quotes and line ends are found the
// same way). The sink receives each field, whole (a piece of the text) or in
// parts (a quoted field with doubled quotes), and the end of each record.
template <typename Char, typename Sink>
bool parseRecords(const Char *p, const Char *const end, const DelimitedFormat &format, Sink &sink,
    DelimitedTextError &error)
{
    error = {};
    const Char sep = static_cast<Char>(static_cast<unsigned char>(format.separator));
    const Char quote = '"', lf = '\n', cr = '\r';
    int line = 1;
    auto isEnd = [&](const Char *q) { return q == end || *q == sep || *q == lf || *q == cr; };

    while (p < end) {
        // One field per pass; p is at its first character.
        if (format.quoting && *p == quote) {
            const int openLine = line;
            ++p;
            const Char *first = p;
            bool doubled = false;
            for (;;) {
                const Char *q = p;
                while (q < end && *q != quote) {
                    if (*q == lf || (*q == cr && (q + 1 == end || q[1] != lf)))
                        ++line;
                    ++q;
                }
                if (q == end) {
                    error = { openLine,
                        QStringLiteral("field %1 opens a quote here that is never closed")
                            .arg(sink.fieldCount() + 1) };
                    return false;
                }
                if (q + 1 < end && q[1] == quote) {
                    // A doubled quote: the field is no longer a piece of the
                    // text as it stands.
                    doubled = true;
                    sink.part(p, q + 1 - p);
                    p = q + 2;
                    continue;
                }
                if (doubled) {
                    sink.part(p, q - p);
                    sink.endParts();
                } else {
                    sink.field(first, q - first);
                }
                p = q + 1;
                break;
            }
            if (!isEnd(p)) {
                error = { line,
                    QStringLiteral("field %1 has text after its closing quote; a quote inside a "
                                   "quoted field is written twice")
                        .arg(sink.fieldCount()) };
                return false;
            }
        } else {
            const Char *q = p;
            while (!isEnd(q))
                ++q;
            sink.field(p, q - p);
            p = q;
        }
        if (p == end)
            break;
        if (*p == sep) {
            ++p;
            if (p == end) // "a," ends with an empty field
                sink.field(p, 0);
            continue;
        }
        // A line end closes the record.
        if (*p == cr && p + 1 < end && p[1] == lf)
            ++p;
        ++p;
        ++line;
        sink.endRecord();
    }
    if (sink.fieldCount() > 0)
        sink.endRecord();
    return true;
}

// Fields as strings, shared with the text or copied.
class StringRowSink {
public:
    StringRowSink(FieldStorage storage, const std::function<void(std::vector<QString> &)> &onRow)
        : m_storage(storage)
        , m_onRow(onRow)
    {
    }
    size_t fieldCount() const { return m_row.size(); }
    void field(const char16_t *from, qsizetype size)
    {
        const auto *chars = reinterpret_cast<const QChar *>(from);
        m_row.push_back(m_storage == FieldStorage::Shared ? QString::fromRawData(chars, size)
                                                          : QString(chars, size));
    }
    void part(const char16_t *from, qsizetype size)
    {
        m_quoted.append(reinterpret_cast<const QChar *>(from), size);
    }
    void endParts()
    {
        m_row.push_back(m_quoted);
        m_quoted.clear();
    }
    void endRecord()
    {
        const size_t width = m_row.size();
        m_onRow(m_row);
        m_row.clear();
        if (m_row.capacity() == 0)
            m_row.reserve(width); // taken by onRow; rows are mostly as wide as the one before
    }

private:
    FieldStorage m_storage;
    const std::function<void(std::vector<QString> &)> &m_onRow;
    std::vector<QString> m_row;
    QString m_quoted;
};

// Fields as UTF-8 views: into the text, or into one buffer of the record's
// fields that had doubled quotes, placed once the record is complete (the
// buffer may move while it grows).
class ByteRowSink {
public:
    explicit ByteRowSink(const std::function<void(std::span<const QByteArrayView>)> &onRow)
        : m_onRow(onRow)
    {
    }
    size_t fieldCount() const { return m_row.size(); }
    void field(const char *from, qsizetype size) { m_row.emplace_back(from, size); }
    void part(const char *from, qsizetype size)
    {
        if (m_partStart < 0)
            m_partStart = static_cast<qsizetype>(m_built.size());
        m_built.append(from, static_cast<size_t>(size));
    }
    void endParts()
    {
        m_builtFields.push_back(
            { m_row.size(), m_partStart, static_cast<qsizetype>(m_built.size()) - m_partStart });
        m_row.emplace_back();
        m_partStart = -1;
    }
    void endRecord()
    {
        for (const Built &b : m_builtFields)
            m_row[b.index] = QByteArrayView(m_built.data() + b.at, b.size);
        m_onRow(m_row);
        m_row.clear();
        m_built.clear();
        m_builtFields.clear();
    }

private:
    struct Built {
        size_t index;
        qsizetype at;
        qsizetype size;
    };
    const std::function<void(std::span<const QByteArrayView>)> &m_onRow;
    std::vector<QByteArrayView> m_row;
    std::string m_built;
    std::vector<Built> m_builtFields;
    qsizetype m_partStart = -1;
};

} // namespace

bool DecodeUtf8Text(QByteArrayView bytes, QString &text, DelimitedTextError &error)
{
    text.clear();
    error = {};
    if (!checkByteOrderMark(bytes, error))
        return false;
    // The usual case, a good text, at the speed of Qt's decoder; the byte by
    // byte walk that names the line runs only when something is wrong.
    QStringDecoder decoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    if (!hasNul(bytes)) {
        text = decoder.decode(bytes);
        if (!decoder.hasError())
            return true;
        text.clear();
    }
    error = badByteError(bytes);
    return false;
}

bool CheckUtf8Text(QByteArrayView bytes, QByteArrayView &text, DelimitedTextError &error)
{
    text = {};
    error = {};
    if (!checkByteOrderMark(bytes, error))
        return false;
    if (!hasNul(bytes)) {
        // Qt's decoder is the fast judge, fed in slices that each end before
        // a character's first byte, so that no slice splits a character and
        // the decoded copy never exists beyond one slice.
        constexpr qsizetype kSlice = 16384;
        QChar decoded[kSlice];
        QStringDecoder decoder(QStringDecoder::Utf8,
            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        bool good = true;
        for (qsizetype at = 0; good && at < bytes.size();) {
            qsizetype n = std::min(kSlice, bytes.size() - at);
            if (at + n < bytes.size()) {
                const qsizetype min = n - 3;
                while (n > min && (uchar8(bytes[at + n]) & 0xC0) == 0x80)
                    --n;
            }
            decoder.appendToBuffer(decoded, bytes.sliced(at, n));
            good = !decoder.hasError();
            at += n;
        }
        if (good) {
            text = bytes;
            return true;
        }
    }
    error = badByteError(bytes);
    return false;
}

bool ForEachDelimitedRow(const QString &text, const DelimitedFormat &format, FieldStorage storage,
    const std::function<void(std::vector<QString> &)> &onRow, DelimitedTextError &error)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    StringRowSink sink(storage, onRow);
    return parseRecords(p, p + text.size(), format, sink, error);
}

bool ForEachDelimitedRecord(QByteArrayView text, const DelimitedFormat &format,
    const std::function<void(std::span<const QByteArrayView>)> &onRow, DelimitedTextError &error)
{
    ByteRowSink sink(onRow);
    return parseRecords(text.data(), text.data() + text.size(), format, sink, error);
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
