// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogridcore_export.h>
#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <stdexcept>

// The values a stored window description is made of: a one-byte tag, then the
// payload, numbers little-endian. Only the tags a grid's lists use have a
// reader or writer here; the others are named so that an error can say what
// it found.
enum TValueType : std::uint8_t {
    vaNull = 0, // end of a list
    vaList = 1, // start of a list
    vaInt8 = 2, // 1 byte, signed
    vaInt16 = 3, // 2 bytes, signed
    vaInt32 = 4, // 4 bytes, signed
    vaExtended = 5,
    vaString = 6, // 1 length byte, then that many bytes
    vaIdent = 7,
    vaFalse = 8,
    vaTrue = 9,
    vaBinary = 10,
    vaSet = 11,
    vaLString = 12, // 4 length bytes, then that many bytes
};

// "vaInt8 (2)" for a known tag, "tag 200" for any other byte.
COMBOGRIDCORE_EXPORT QString ValueTypeName(std::uint8_t tag);

// The index of the first byte that does not begin a well-formed UTF-8
// character (a stray or missing continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF); -1 when every byte belongs to one.
COMBOGRIDCORE_EXPORT qsizetype FirstNonUtf8Byte(QByteArrayView bytes);

// A stream that does not hold what its reader expects. Offset is the byte
// offset, from the start of the stream, of the value that was wrong or cut
// short; what() says what was expected there and what was found.
class COMBOGRIDCORE_EXPORT EReadError : public std::runtime_error {
public:
    EReadError(qsizetype offset, const QString &message);
    qsizetype Offset;
    QString Message;
};

// Reads values from a byte buffer it does not own (the buffer must outlive the
// reader). Every read checks the tag and that the whole payload is there
// before it takes anything, so no input can make it read past the end or
// allocate more than the remaining bytes. A value of another kind than asked
// for, or one cut short, raises EReadError and leaves the position at its start.
//
// Strings are the UTF-8 bytes of the text. A string whose bytes are not UTF-8
// (text stored in another code page, a damaged byte) is a read error at the
// string's offset: decoding it would change the text without a word, and
// writing it back would store other bytes than were read.
class COMBOGRIDCORE_EXPORT TReader {
public:
    explicit TReader(const QByteArray &data);
    TReader(const char *data, qsizetype size);

    qsizetype Position() const { return m_pos; }
    qsizetype Size() const { return m_size; }
    bool AtEnd() const { return m_pos >= m_size; }

    // The next tag without consuming it; EReadError at the end of the data.
    TValueType NextValue() const;

    void ReadListBegin();
    // True when the next value is vaNull; consumes nothing. At the end of the
    // data the list is not closed: EReadError.
    bool EndOfList() const;
    void ReadListEnd();
    // vaInt8, vaInt16 or vaInt32, sign-extended.
    std::int32_t ReadInteger();
    // vaString or vaLString, holding UTF-8 text.
    QString ReadString();
    // The same decoded into buffer, whose room is kept from one string to the
    // next, for readers of many strings; the view is valid until buffer changes.
    QStringView ReadString(QString &buffer);
    // The same, without decoding: the stored bytes exactly.
    QByteArray ReadStringBytes();
    // True exactly for vaTrue; any other tag reads as False. Consumes the tag only.
    bool ReadBoolean();

    // Raises EReadError at the current position, for callers whose own rules
    // (not the value layout) reject what they read.
    [[noreturn]] void Fail(const QString &message) const;
    [[noreturn]] void FailAt(qsizetype offset, const QString &message) const;

private:
    [[noreturn]] void unexpected(const char *expected) const;
    // The string payload after its tag at m_pos; advances past it.
    QByteArrayView stringPayload();
    // The payload, refused unless it is UTF-8 text.
    QByteArrayView utf8Payload();

    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

// Appends values to a byte array it does not own. Values are gathered in a
// small buffer of the writer's own and reach the array in pieces, because
// growing a QByteArray by a few bytes at a time costs more than the values
// themselves: the array holds everything written once Flush has been called or
// the writer is gone.
class COMBOGRIDCORE_EXPORT TWriter {
public:
    explicit TWriter(QByteArray &out)
        : m_out(out)
    {
    }
    ~TWriter() { Flush(); }
    TWriter(const TWriter &) = delete;
    TWriter &operator=(const TWriter &) = delete;

    void Flush();

    void WriteListBegin() { putTag(vaList); }
    void WriteListEnd() { putTag(vaNull); }
    // In the smallest of vaInt8, vaInt16 and vaInt32 that holds the value.
    void WriteInteger(std::int32_t value);
    // vaString up to 255 bytes of UTF-8, vaLString from 256.
    void WriteString(QStringView text);
    void WriteStringBytes(QByteArrayView bytes);
    void WriteBoolean(bool value) { putTag(value ? vaTrue : vaFalse); }

    // Everything written so far.
    QByteArray &Data()
    {
        Flush();
        return m_out;
    }

private:
    static constexpr qsizetype kBufferSize = 4096;

    // Room for n more bytes in the buffer (n <= kBufferSize).
    char *room(qsizetype n)
    {
        if (m_used + n > kBufferSize)
            Flush();
        return m_buffer + m_used;
    }
    void putTag(TValueType tag)
    {
        *room(1) = static_cast<char>(tag);
        ++m_used;
    }

    QByteArray &m_out;
    qsizetype m_used = 0;
    char m_buffer[kBufferSize];
};
