// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "delimited_text.h"

#include "huge_pages.h"
#include "utf8_text.h"

#include <QByteArray>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <string>

using namespace ComboGrid;

namespace {

using uchar8 = unsigned char;

bool hasUtf8Bom(QByteArrayView t)
{
    return t.size() >= 3 && uchar8(t[0]) == 0xEF && uchar8(t[1]) == 0xBB && uchar8(t[2]) == 0xBF;
}

// The line of the first byte at which the text stops being UTF-8 or holds a
// NUL, with what is wrong there; line 0 when nothing is.
DelimitedTextError findBadByte(QByteArrayView bytes)
{
    const qsizetype notUtf8 = FirstNonUtf8Byte(bytes);
    const void *nul = bytes.isEmpty()
        ? nullptr
        : std::memchr(bytes.data(), 0, static_cast<size_t>(notUtf8 >= 0 ? notUtf8 : bytes.size()));
    if (notUtf8 < 0 && !nul)
        return {};
    const qsizetype at = nul ? static_cast<const char *>(nul) - bytes.data() : notUtf8;
    int line = 1;
    for (qsizetype i = 0; i < at; ++i) {
        const char b = bytes[i];
        if (b == '\n' || (b == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
            ++line;
    }
    if (nul)
        return { line, QStringLiteral("the input holds a NUL byte, which is not text") };
    return { line,
        QStringLiteral("the input is not UTF-8 text (byte 0x%1)")
            .arg(QString::number(uchar8(bytes[at]), 16).toUpper()) };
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

// Fields as pieces of the text they were read from.
class CellRunSink {
public:
    CellRunSink(DelimitedCells &cells, const char16_t *text)
        : m_cells(cells)
        , m_text(text)
    {
    }
    size_t fieldCount() const { return m_fields; }
    void field(const char16_t *from, qsizetype size)
    {
        m_cells.AddField(from - m_text, size);
        ++m_fields;
    }
    void part(const char16_t *from, qsizetype size) { m_cells.AppendPart(from, size); }
    void endParts()
    {
        m_cells.EndBuiltField();
        ++m_fields;
    }
    void endRecord()
    {
        m_cells.EndRecord();
        m_fields = 0;
    }

private:
    DelimitedCells &m_cells;
    const char16_t *m_text;
    size_t m_fields = 0;
};

// A record's fields as views handed on at its end: into the text, or into
// one buffer for the fields with doubled quotes, which only then stops moving.
class RecordViewSink {
public:
    explicit RecordViewSink(const std::function<void(const std::vector<QStringView> &)> &onRecord)
        : m_onRecord(onRecord)
    {
    }
    size_t fieldCount() const { return m_fields.size(); }
    void field(const char16_t *from, qsizetype size) { m_fields.emplace_back(from, size); }
    void part(const char16_t *from, qsizetype size)
    {
        if (m_partStart < 0)
            m_partStart = m_built.size();
        m_built.append(reinterpret_cast<const QChar *>(from), size);
    }
    void endParts()
    {
        m_builtFields.push_back({ m_fields.size(), m_partStart, m_built.size() - m_partStart });
        m_fields.emplace_back();
        m_partStart = -1;
    }
    void endRecord()
    {
        for (const Built &b : m_builtFields)
            m_fields[b.index] = QStringView(m_built).sliced(b.start, b.size);
        m_onRecord(m_fields);
        m_fields.clear();
        m_builtFields.clear();
        m_built.resize(0); // keeps its room for the next record's
    }

private:
    struct Built {
        size_t index;
        qsizetype start;
        qsizetype size;
    };
    const std::function<void(const std::vector<QStringView> &)> &m_onRecord;
    std::vector<QStringView> m_fields;
    std::vector<Built> m_builtFields;
    QString m_built;
    qsizetype m_partStart = -1;
};

// Fields as UTF-8 views handed on one by one: into the text, or into one
// buffer for a field that had doubled quotes. Nothing of a record is kept,
// so a record of millions of fields costs no more than one of a few.
class ByteFieldSink {
public:
    ByteFieldSink(const std::function<void(QByteArrayView, size_t)> &onField,
        const std::function<void()> &onRecordEnd)
        : m_onField(onField)
        , m_onRecordEnd(onRecordEnd)
    {
    }
    size_t fieldCount() const { return m_fields; }
    void field(const char *from, qsizetype size)
    {
        m_onField(QByteArrayView(from, size), m_fields++);
    }
    void part(const char *from, qsizetype size) { m_built.append(from, static_cast<size_t>(size)); }
    void endParts()
    {
        m_onField(
            QByteArrayView(m_built.data(), static_cast<qsizetype>(m_built.size())), m_fields++);
        m_built.clear();
    }
    void endRecord()
    {
        m_onRecordEnd();
        m_fields = 0;
    }

private:
    const std::function<void(QByteArrayView, size_t)> &m_onField;
    const std::function<void()> &m_onRecordEnd;
    std::string m_built;
    size_t m_fields = 0;
};

} // namespace

bool DecodeUtf8Text(QByteArrayView bytes, QString &text, DelimitedTextError &error)
{
    text.clear();
    QByteArrayView checked;
    if (!CheckUtf8Text(bytes, checked, error))
        return false;
    // A byte order mark left after the first one is a character of the text.
    text = QStringDecoder(QStringDecoder::Utf8,
        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom)(checked);
    return true;
}

bool CheckUtf8Text(QByteArrayView bytes, QByteArrayView &text, DelimitedTextError &error)
{
    text = {};
    error = {};
    if (!checkByteOrderMark(bytes, error))
        return false;
    error = findBadByte(bytes);
    if (error.line != 0)
        return false;
    text = bytes;
    return true;
}

bool ForEachDelimitedRow(const QString &text, const DelimitedFormat &format, FieldStorage storage,
    const std::function<void(std::vector<QString> &)> &onRow, DelimitedTextError &error)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    StringRowSink sink(storage, onRow);
    return parseRecords(p, p + text.size(), format, sink, error);
}

bool ForEachDelimitedField(QByteArrayView text, const DelimitedFormat &format,
    const std::function<void(QByteArrayView field, size_t column)> &onField,
    const std::function<void()> &onRecordEnd, DelimitedTextError &error)
{
    ByteFieldSink sink(onField, onRecordEnd);
    return parseRecords(text.data(), text.data() + text.size(), format, sink, error);
}

bool ForEachDelimitedRecord(QStringView text, const DelimitedFormat &format,
    const std::function<void(const std::vector<QStringView> &)> &onRecord,
    DelimitedTextError &error)
{
    const auto *p = reinterpret_cast<const char16_t *>(text.utf16());
    RecordViewSink sink(onRecord);
    return parseRecords(p, p + text.size(), format, sink, error);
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

qint64 DelimitedCells::HeldBytes() const
{
    return static_cast<qint64>(m_text.size() * sizeof(QChar)
        + (m_starts.capacity() + m_ends.capacity() + m_rowEnds.capacity()) * sizeof(qsizetype));
}

void DelimitedCells::Clear()
{
    *this = DelimitedCells();
}

void DelimitedCells::Start(const QString &text)
{
    Clear();
    m_text = text;
}

void DelimitedCells::Reserve(qsizetype fields)
{
    // A clipboard's table of a million fields: the bounds are written once, whole.
    m_starts.reserve(static_cast<size_t>(fields));
    AdviseHugePages(m_starts.data(), m_starts.capacity() * sizeof(qsizetype));
    m_ends.reserve(static_cast<size_t>(fields));
    AdviseHugePages(m_ends.data(), m_ends.capacity() * sizeof(qsizetype));
}

void DelimitedCells::AddField(qsizetype start, qsizetype size)
{
    m_starts.push_back(start);
    m_ends.push_back(start + size);
}

void DelimitedCells::AppendPart(const char16_t *from, qsizetype size)
{
    if (m_builtStart < 0)
        m_builtStart = m_text.size() + m_built.size();
    m_built.append(reinterpret_cast<const QChar *>(from), size);
}

void DelimitedCells::EndBuiltField()
{
    const qsizetype end = m_text.size() + m_built.size();
    m_starts.push_back(m_builtStart < 0 ? end : m_builtStart);
    m_ends.push_back(end);
    m_builtStart = -1;
}

void DelimitedCells::EndRecord()
{
    m_rowEnds.push_back(static_cast<qsizetype>(m_ends.size()));
    m_width = std::max(m_width, FieldCount(RowCount() - 1));
}

void DelimitedCells::Finish()
{
    if (!m_built.isEmpty())
        m_text += m_built;
    m_built = QString();
}

bool ParseDelimitedCells(const QString &text, const DelimitedFormat &format, DelimitedCells &cells,
    DelimitedTextError &error)
{
    cells.Start(text);
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    // Room for as many fields as there are separators and line ends, at most
    // one more than there will be: the bounds grow without being copied.
    const char16_t sep = static_cast<unsigned char>(format.separator);
    qsizetype breaks = 0;
    for (const char16_t *q = p, *end = p + text.size(); q < end; ++q)
        breaks += (*q == sep) | (*q == u'\n') | (*q == u'\r');
    cells.Reserve(breaks + 1);
    CellRunSink sink(cells, p);
    const bool ok = parseRecords(p, p + text.size(), format, sink, error);
    if (ok)
        cells.Finish();
    else
        cells.Clear();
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
            // A field that opens with U+FEFF is quoted too: written first in
            // the text, it would read as the byte order mark and be dropped.
            const bool quote = f.contains(sep) || f.contains(QLatin1Char('"'))
                || f.contains(QLatin1Char('\n')) || f.contains(QLatin1Char('\r'))
                || f.startsWith(QChar(0xFEFF));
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
