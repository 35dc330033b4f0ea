// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "form_stream.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace ComboGrid {

namespace {

const char *const kTagNames[] = { "vaNull", "vaList", "vaInt8", "vaInt16", "vaInt32", "vaExtended",
    "vaString", "vaIdent", "vaFalse", "vaTrue", "vaBinary", "vaSet", "vaLString" };

// Little-endian, assembled unsigned so that no shift touches a sign bit.
std::uint32_t load32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16
        | std::uint32_t(u[3]) << 24;
}

std::uint16_t load16(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return static_cast<std::uint16_t>(u[0] | u[1] << 8);
}

} // namespace

QString ValueTypeName(std::uint8_t tag)
{
    if (tag < std::size(kTagNames))
        return QStringLiteral("%1 (%2)").arg(QLatin1String(kTagNames[tag])).arg(tag);
    return QStringLiteral("tag %1").arg(tag);
}

EReadError::EReadError(qsizetype offset, const QString &message)
    : std::runtime_error(message.toStdString())
    , Offset(offset)
    , Message(message)
{
}

TReader::TReader(const QByteArray &data)
    : TReader(data.constData(), data.size())
{
}

TReader::TReader(const char *data, qsizetype size)
    : m_data(data)
    , m_size(size < 0 ? 0 : size)
{
}

void TReader::Fail(const QString &message) const
{
    FailAt(m_pos, message);
}

void TReader::FailAt(qsizetype offset, const QString &message) const
{
    throw EReadError(offset, message);
}

void TReader::unexpected(const char *expected) const
{
    if (AtEnd())
        Fail(QStringLiteral("%1 was expected at byte offset %2, but the data ends")
                 .arg(QLatin1String(expected))
                 .arg(m_pos));
    Fail(QStringLiteral("%1 was expected at byte offset %2, found %3")
             .arg(QLatin1String(expected))
             .arg(m_pos)
             .arg(ValueTypeName(static_cast<std::uint8_t>(m_data[m_pos]))));
}

TValueType TReader::NextValue() const
{
    if (AtEnd())
        unexpected("a value");
    return static_cast<TValueType>(static_cast<std::uint8_t>(m_data[m_pos]));
}

void TReader::ReadListBegin()
{
    if (AtEnd() || NextValue() != vaList)
        unexpected("the start of a list (vaList)");
    ++m_pos;
}

bool TReader::EndOfList() const
{
    // At the end of the data the list is not closed: say so here rather than
    // let the caller read a value that is not there.
    if (AtEnd())
        unexpected("the next entry or the end of the list (vaNull)");
    return NextValue() == vaNull;
}

void TReader::ReadListEnd()
{
    if (AtEnd() || NextValue() != vaNull)
        unexpected("the end of the list (vaNull)");
    ++m_pos;
}

std::int32_t TReader::ReadInteger()
{
    if (AtEnd())
        unexpected("an integer");
    const qsizetype remaining = m_size - m_pos - 1;
    const char *p = m_data + m_pos + 1;
    auto cutShort = [&](int need) {
        Fail(QStringLiteral("an integer of %1 bytes was expected after the tag at byte offset %2, "
                            "but only %3 remain")
                 .arg(need)
                 .arg(m_pos)
                 .arg(remaining));
    };
    switch (NextValue()) {
    case vaInt8:
        if (remaining < 1)
            cutShort(1);
        m_pos += 2;
        return static_cast<std::int8_t>(p[0]);
    case vaInt16:
        if (remaining < 2)
            cutShort(2);
        m_pos += 3;
        return static_cast<std::int16_t>(load16(p));
    case vaInt32:
        if (remaining < 4)
            cutShort(4);
        m_pos += 5;
        return static_cast<std::int32_t>(load32(p));
    default:
        unexpected("an integer");
    }
}

QByteArrayView TReader::stringPayload()
{
    if (AtEnd())
        unexpected("a string");
    const TValueType tag = NextValue();
    qsizetype header;
    qint64 length;
    const qsizetype afterTag = m_size - m_pos - 1;
    if (tag == vaString) {
        header = 1;
        if (afterTag < 1)
            Fail(QStringLiteral("the length byte of the string at byte offset %1 is missing")
                     .arg(m_pos));
        length = static_cast<unsigned char>(m_data[m_pos + 1]);
    } else if (tag == vaLString) {
        header = 4;
        if (afterTag < 4)
            Fail(QStringLiteral("the 4-byte length of the string at byte offset %1 is cut short, "
                                "only %2 bytes remain")
                     .arg(m_pos)
                     .arg(afterTag));
        length = load32(m_data + m_pos + 1);
    } else {
        unexpected("a string");
    }
    // Checked against what is there before anything is taken, so that a
    // corrupted length cannot ask for memory the input does not back.
    const qsizetype available = afterTag - header;
    if (length > available)
        Fail(QStringLiteral("the string at byte offset %1 announces %2 bytes, but only %3 remain")
                 .arg(m_pos)
                 .arg(length)
                 .arg(available));
    const char *start = m_data + m_pos + 1 + header;
    m_pos += 1 + header + static_cast<qsizetype>(length);
    return QByteArrayView(start, static_cast<qsizetype>(length));
}

QByteArrayView TReader::utf8Payload()
{
    const qsizetype start = m_pos;
    const QByteArrayView bytes = stringPayload();
    const qsizetype bad = FirstNonUtf8Byte(bytes);
    if (bad >= 0) {
        const qsizetype at = m_pos - bytes.size() + bad;
        m_pos = start;
        Fail(QStringLiteral(
            "the string at byte offset %1 is not UTF-8 text: the bytes %2 at byte offset %3 "
            "form no character")
                 .arg(start)
                 .arg(QString::fromLatin1(
                     bytes.sliced(bad, std::min<qsizetype>(4, bytes.size() - bad))
                         .toByteArray()
                         .toHex(' ')
                         .toUpper()))
                 .arg(at));
    }
    return bytes;
}

QString TReader::ReadString()
{
    const QByteArrayView bytes = utf8Payload();
    // QString::fromUtf8 drops a leading byte order mark; in a stored text it
    // is a character like any other and must come back.
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xEF\xBB\xBF", 3) == 0)
        return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(
            bytes);
    return QString::fromUtf8(bytes);
}

QStringView TReader::ReadString(QString &buffer)
{
    const QByteArrayView bytes = utf8Payload();
    // A text has at most as many UTF-16 units as it has UTF-8 bytes. The byte
    // order mark is kept, as ReadString keeps it.
    buffer.resize(bytes.size());
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QChar *end = decoder.appendToBuffer(buffer.data(), bytes);
    return QStringView(buffer.constData(), end - buffer.constData());
}

QByteArray TReader::ReadStringBytes()
{
    return stringPayload().toByteArray();
}

bool TReader::ReadBoolean()
{
    if (AtEnd())
        unexpected("a Boolean");
    return static_cast<std::uint8_t>(m_data[m_pos++]) == vaTrue;
}

void TWriter::Flush()
{
    if (m_out.size() != m_used)
        m_out.resize(m_used);
    m_data = m_end = nullptr;
}

void TWriter::grow(qsizetype n)
{
    // Ahead by half of what is there, at least 64 KiB: the array is
    // reallocated a few dozen times for any stream, not once per value.
    const qsizetype ahead = std::max({ n, m_used / 2, qsizetype(64 * 1024) });
    if (ahead > std::numeric_limits<qsizetype>::max() - m_used)
        throw std::bad_alloc();
    m_out.resize(m_used + ahead);
    m_data = m_out.data();
    m_end = m_data + m_out.size();
}

void TWriter::WriteString(QStringView text)
{
    // A text of many megabytes is encoded on its own rather than into room
    // for three bytes per unit.
    if (text.size() > (1 << 20))
        return WriteStringBytes(text.toUtf8());
    Commit(PutString(Reserve(MaxStringBytes(text.size())), text));
}

char *TWriter::putUtf8(char *at, QStringView text)
{
    // Encoded where a short string's bytes go, and moved for the longer
    // length field when they turn out longer than 255.
    QStringEncoder encoder(QStringConverter::Utf8);
    char *end = encoder.appendToBuffer(at + 2, text);
    const qsizetype n = end - (at + 2);
    if (n <= 255) {
        at[0] = vaString;
        at[1] = static_cast<char>(n);
        return end;
    }
    if (n > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("a string of more than 2 GiB does not fit a stored description");
    std::memmove(at + 5, at + 2, static_cast<size_t>(n));
    const auto u = static_cast<std::uint32_t>(n);
    at[0] = vaLString;
    for (int i = 0; i < 4; ++i)
        at[1 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return at + 5 + n;
}

void TWriter::WriteStringBytes(QByteArrayView bytes)
{
    const qsizetype n = bytes.size();
    if (n > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("a string of more than 2 GiB does not fit a stored description");
    char *p = room(5);
    if (n <= 255) {
        p[0] = vaString;
        p[1] = static_cast<char>(n);
        m_used += 2;
    } else {
        const auto u = static_cast<std::uint32_t>(n);
        p[0] = vaLString;
        for (int i = 0; i < 4; ++i)
            p[1 + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
        m_used += 5;
    }
    if (n > 0)
        std::memcpy(room(n), bytes.data(), static_cast<size_t>(n));
    m_used += n;
}

} // namespace ComboGrid
