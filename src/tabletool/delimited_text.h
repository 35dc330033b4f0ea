// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <span>
#include <vector>

// Rows of fields as read from or written to CSV and TSV text.
using TextRows = std::vector<std::vector<QString>>;

// How the fields of delimited text are separated and quoted. With quoting, a
// field that begins with a double quote runs to the matching closing quote, a
// doubled quote inside it stands for one quote, and separators and line breaks
// inside it belong to the field (RFC 4180). Without quoting, quotes are text.
struct DelimitedFormat {
    char separator = ',';
    bool quoting = true;
};

// Why text could not be read: the physical line (1-based; LF, CR LF and a lone
// CR each end one) and what is wrong there.
struct DelimitedTextError {
    int line = 0;
    QString message;
};

// Checks that bytes are UTF-8 text and decodes them; a leading UTF-8 byte
// order mark is dropped. Refused, with the line named (1-based; LF, CR LF and
// a lone CR each end one): bytes that are not UTF-8 (also overlong forms,
// surrogates and values beyond U+10FFFF), a UTF-16 byte order mark, and NUL
// bytes, which no text holds.
bool DecodeUtf8Text(QByteArrayView bytes, QString &text, DelimitedTextError &error);

// DecodeUtf8Text's check without the decoded copy: text is then the bytes
// without their byte order mark, for ForEachDelimitedField.
bool CheckUtf8Text(QByteArrayView bytes, QByteArrayView &text, DelimitedTextError &error);

// Where the fields' characters live. Shared fields point into the parsed text
// (no copy, no allocation) and so are valid only while that text lives
// unchanged; for a large table read once, that saves most of the memory.
enum class FieldStorage { Copied, Shared };

// Reads delimited text into rows. A record ends at LF, CR LF or a lone CR
// outside quotes; the last record needs no line end, so a text ending in a
// line break has no empty record after it. Rows keep as many fields as they
// have (ragged rows stay ragged); an empty text gives no rows.
//
// Refused, with the line named: a quoted field that is never closed (the line
// where it opens is named), and text between a closing quote and the next
// separator or line end. A quote inside a field that does not begin with one
// is text.
bool ParseDelimited(const QString &text, const DelimitedFormat &format, TextRows &rows,
    DelimitedTextError &error, FieldStorage storage = FieldStorage::Copied);

// ParseDelimited one record at a time, for readers that keep the fields
// elsewhere: onRow gets each record's fields and may take them; the vector is
// emptied afterwards. On an error, the records before it have been given.
bool ForEachDelimitedRow(const QString &text, const DelimitedFormat &format, FieldStorage storage,
    const std::function<void(std::vector<QString> &fields)> &onRow, DelimitedTextError &error);

// ForEachDelimitedRow on the UTF-8 text CheckUtf8Text accepted, one field at
// a time, with no decoded copy and nothing of a record held: onField gets each
// field's UTF-8 bytes and its column (0-based), valid only during the call (a
// field without doubled quotes points into the text; one with them, into the
// reader's buffer for that field), and onRecordEnd follows each record's last
// field. Memory holds at most one field with doubled quotes.
bool ForEachDelimitedField(QByteArrayView text, const DelimitedFormat &format,
    const std::function<void(QByteArrayView field, size_t column)> &onField,
    const std::function<void()> &onRecordEnd, DelimitedTextError &error);

// ParseDelimited one record at a time with no string per field: onRecord gets
// views of the record's fields, valid only during the call (into the text, or
// into the reader's buffer for a field with doubled quotes). On an error, the
// records before it have been given.
bool ForEachDelimitedRecord(QStringView text, const DelimitedFormat &format,
    const std::function<void(const std::vector<QStringView> &fields)> &onRecord,
    DelimitedTextError &error);

// ParseDelimited's result without a string per field: the text parsed (shared,
// not copied) with where each field and each record ends. A field that is not
// a piece of the text as it stands (a quoted one with doubled quotes) is built
// after it. A million short fields are then a few allocations, not a million.
class DelimitedCells {
public:
    qsizetype RowCount() const { return static_cast<qsizetype>(m_rowEnds.size()); }
    qsizetype FieldCount(qsizetype row) const
    {
        return m_rowEnds[static_cast<size_t>(row)] - firstField(row);
    }
    // Field i of row, 0 <= i < FieldCount(row); valid while this lives unchanged.
    QStringView Field(qsizetype row, qsizetype i) const
    {
        const auto f = static_cast<size_t>(firstField(row) + i);
        return QStringView(m_text.constData() + m_starts[f], m_ends[f] - m_starts[f]);
    }
    // The most fields any row has.
    qsizetype Width() const { return m_width; }
    // The bytes the text and the fields' bounds take.
    qint64 HeldBytes() const;

    void Clear();
    // Building: Start with the text, then each field as a piece of it, or
    // built in parts; Finish when the text has been read.
    void Start(const QString &text);
    void Reserve(qsizetype fields);
    void AddField(qsizetype start, qsizetype size);
    void AppendPart(const char16_t *from, qsizetype size);
    void EndBuiltField();
    void EndRecord();
    void Finish();

private:
    qsizetype firstField(qsizetype row) const
    {
        return row == 0 ? 0 : m_rowEnds[static_cast<size_t>(row - 1)];
    }

    QString m_text; // the text, and once finished the built fields after it
    QString m_built;
    qsizetype m_builtStart = -1; // where the field being built starts, if begun
    std::vector<qsizetype> m_starts; // per field, in m_text
    std::vector<qsizetype> m_ends;
    std::vector<qsizetype> m_rowEnds; // per record: one past its last field
    qsizetype m_width = 0;
};

// ParseDelimited into DelimitedCells (emptied first; empty again on an error).
bool ParseDelimitedCells(const QString &text, const DelimitedFormat &format, DelimitedCells &cells,
    DelimitedTextError &error);

// DecodeUtf8Text, then ParseDelimited with copied fields.
bool ParseDelimitedUtf8(
    QByteArrayView bytes, const DelimitedFormat &format, TextRows &rows, DelimitedTextError &error);

// The separator that text was most likely written with: a tab when its first
// line (after a byte order mark) holds one, otherwise a comma.
char DetectSeparator(QByteArrayView text);

// Writes rows as delimited text, each row ended by LF, as spreadsheets put it
// on the clipboard. A field is quoted (its quotes doubled) when it holds the
// separator, a quote, CR or LF, or begins with U+FEFF (which would otherwise
// read as a byte order mark), so that ParseDelimitedUtf8 gives it back whole.
QString FormatDelimited(const TextRows &rows, char separator);
