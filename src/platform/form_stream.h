// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "utf8_text.h"

#include <QByteArray>
#include <QString>
#include <QtEndian>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace ComboGrid {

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
QString ValueTypeName(std::uint8_t tag);

// A stream that does not hold what its reader expects. Offset is the byte
// offset, from the start of the stream, of the value that was wrong or cut
// short; what() says what was expected there and what was found.
class EReadError : public std::runtime_error {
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
class TReader {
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

    // For the reader of a list of a million entries, where a call and a check
    // of the tag for every value would cost more than its bytes: it takes the
    // common values straight from Data, and moves back (Seek) to the start of
    // any other (another tag, a value cut short, text that is not ASCII) to
    // read it with the reads above, so that every fault is raised as they
    // raise it.
    const char *Data() const { return m_data; }
    // Offsets outside the data are taken as its start or its end.
    void Seek(qsizetype pos) { m_pos = pos < 0 ? 0 : (pos > m_size ? m_size : pos); }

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

// Appends values to a byte array it does not own. The array is grown ahead
// of the values in large steps and written in place, because growing a
// QByteArray by a few bytes at a time costs more than the values themselves:
// the array holds exactly what was written once Flush has been called or the
// writer is gone (before that it may be longer).
class TWriter {
public:
    explicit TWriter(QByteArray &out)
        : m_out(out)
        , m_used(out.size())
    {
    }
    ~TWriter() { Flush(); }
    TWriter(const TWriter &) = delete;
    TWriter &operator=(const TWriter &) = delete;

    void Flush();

    void WriteListBegin() { putTag(vaList); }
    void WriteListEnd() { putTag(vaNull); }
    // In the smallest of vaInt8, vaInt16 and vaInt32 that holds the value.
    void WriteInteger(std::int32_t value) { Commit(PutInteger(Reserve(kMaxInteger), value)); }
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

    // Many values at once, for lists of a million entries, where a call and
    // a check of the room for every value would cost more than its bytes:
    // Reserve room for at most n bytes, write the values into it with the Put
    // functions (each returns the end of what it wrote), then Commit that end.
    // Nothing else may be written in between.
    char *Reserve(qsizetype n) { return room(n); }
    void Commit(const char *end) { m_used = end - m_data; }

    // The room an integer needs (it is stored as one word and then counted).
    static constexpr qsizetype kMaxInteger = 8;
    // The room a text of that many UTF-16 units needs at most: its UTF-8 takes
    // up to three bytes for each.
    static constexpr qsizetype MaxStringBytes(qsizetype units) { return 5 + 3 * units; }

    // An integer's bytes as WriteInteger writes them, held in one word in the
    // order they are written, for a value written many times over.
    struct TEncoded {
        std::uint64_t bytes;
        std::uint8_t size;
    };
    static TEncoded EncodeInteger(std::int32_t value)
    {
        const std::uint64_t u = static_cast<std::uint32_t>(value);
        if (value >= -128 && value <= 127)
            return { qToLittleEndian<std::uint64_t>(vaInt8 | (u & 0xFF) << 8), 2 };
        if (value >= -32768 && value <= 32767)
            return { qToLittleEndian<std::uint64_t>(vaInt16 | (u & 0xFFFF) << 8), 3 };
        return { qToLittleEndian<std::uint64_t>(vaInt32 | u << 8), 5 };
    }
    static char *PutEncoded(char *at, const TEncoded &value)
    {
        std::memcpy(at, &value.bytes, sizeof value.bytes);
        return at + value.size;
    }
    static char *PutInteger(char *at, std::int32_t value)
    {
        return PutEncoded(at, EncodeInteger(value));
    }
    static char *PutString(char *at, QStringView text)
    {
        // Most cell texts are short and plain ASCII: their bytes are copied
        // first and kept when no character needed more than one, so that a
        // text is walked once.
        const qsizetype n = text.size();
        if (n <= 255 && narrowAscii(text.utf16(), n, at + 2)) {
            at[0] = vaString;
            at[1] = static_cast<char>(n);
            return at + 2 + n;
        }
        return putUtf8(at, text);
    }

private:
    static char *putUtf8(char *at, QStringView text);
    // Copies the low byte of each of n UTF-16 units to out; true when every
    // unit was ASCII, so that the bytes are the text's UTF-8.
    static bool narrowAscii(const char16_t *s, qsizetype n, char *out)
    {
        qsizetype i = 0;
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi16(static_cast<short>(0xFF80));
        __m128i high = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            high = _mm_or_si128(high, _mm_and_si128(v, mask));
            _mm_storel_epi64(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(v, v));
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(high, _mm_setzero_si128())) != 0xFFFF)
            return false;
#endif
        char16_t any = 0;
        for (; i < n; ++i) {
            any |= s[i];
            out[i] = static_cast<char>(s[i]);
        }
        return any < 0x80;
    }

    // Room for n more bytes at the end of what was written.
    char *room(qsizetype n)
    {
        if ((m_end - m_data) - m_used < n)
            grow(n);
        return m_data + m_used;
    }
    void grow(qsizetype n);
    void putTag(TValueType tag)
    {
        *room(1) = static_cast<char>(tag);
        ++m_used;
    }

    QByteArray &m_out;
    qsizetype m_used; // the bytes of m_out written, those before the writer too
    // m_out's bytes while the writer holds them; null after a Flush, which
    // may have handed the array on (a copy would share them).
    char *m_data = nullptr;
    char *m_end = nullptr;
};

} // namespace ComboGrid
