// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "form_file.h"

#include "form_limits.h"
#include "form_stream.h"

#include <cctype>

namespace ComboGrid {

// what() carries everything in one line, such as "main.txt:12: message", while the fields keep the
// parts for callers that present them separately.
EFormError::EFormError(const QString &file, int line, const QString &message)
    : std::runtime_error(QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message).toStdString())
    , File(file)
    , Line(line)
    , Message(message)
{
}

// The parser does not refuse a property given twice, and the first one wins here. The pointer
// leads into properties and holds only while that list is unchanged.
const FormProperty *FormObject::Find(const QString &propertyName) const
{
    for (const FormProperty &p : properties) {
        if (p.name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

namespace {

// A recursive-descent parser for one text. Its methods share m_pos and m_line, each taking up
// where the last one stopped, and any fault throws, so no half-built object reaches the caller.
class Parser {
public:
    Parser(const QByteArray &utf8, const QString &file)
        : m_file(file)
    {
        // A line feed is never part of a longer UTF-8 character, so the line
        // of the first broken byte is the count of line feeds before it.
        const qsizetype bad = FirstNonUtf8Byte(utf8);
        if (bad >= 0) {
            m_line += static_cast<int>(utf8.left(bad).count('\n'));
            fail(QStringLiteral(
                "the text is not UTF-8: the bytes %1 at byte offset %2 form no character")
                     .arg(QString::fromLatin1(utf8.mid(bad, 4).toHex(' ').toUpper()))
                     .arg(bad));
        }
        m_text = QString::fromUtf8(utf8);
    }

    // Exactly one root object is accepted; only white space and comments may surround it.
    FormObject parseRoot()
    {
        skipSpace();
        FormObject root = parseObject(1);
        skipSpace();
        if (m_pos < m_text.size())
            fail(QStringLiteral("text after the final 'end'"));
        return root;
    }

private:
    [[noreturn]] void fail(const QString &message) const
    {
        throw EFormError(m_file, m_line, message);
    }

    // The null character at the end of the text matches none of the characters the callers test
    // for, so expect() and parseValue() end in an error there without a check of their own.
    QChar peek() const { return m_pos < m_text.size() ? m_text.at(m_pos) : QChar(); }

    // Apart from the constructor, this is the only place that counts lines, so no other method may
    // step over a line feed. A comment can begin wherever space is skipped, not just at the start
    // of a line; its line feed is left for the next turn, which counts it.
    void skipSpace()
    {
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c == QLatin1Char('\n')) {
                ++m_line;
                ++m_pos;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == QLatin1Char('#')) {
                while (m_pos < m_text.size() && m_text.at(m_pos) != QLatin1Char('\n'))
                    ++m_pos;
            } else {
                break;
            }
        }
    }

    // Digits and dots are accepted anywhere, the first character included. An empty name is an
    // error, so callers can count on at least one character.
    QString name()
    {
        skipSpace();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size()) {
            const QChar c = m_text.at(m_pos);
            if (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.'))
                ++m_pos;
            else
                break;
        }
        if (start == m_pos)
            fail(QStringLiteral("a name was expected"));
        return m_text.mid(start, m_pos - start);
    }

    void expect(QChar c)
    {
        skipSpace();
        if (peek() != c)
            fail(QStringLiteral("'%1' was expected").arg(c));
        ++m_pos;
    }

    // Reads from the word 'object' through its matching 'end'. The root has depth 1, so 32 levels
    // pass and the 33rd throws before its name is read.
    FormObject parseObject(int depth)
    {
        FormObject obj;
        obj.file = m_file;
        obj.line = m_line;
        if (name() != QLatin1String("object"))
            fail(QStringLiteral("'object' was expected"));
        // Each level is a frame of this parser and of every loader after it.
        if (depth > kMaxFormDepth)
            fail(QStringLiteral("objects nest more than %1 levels deep").arg(kMaxFormDepth));
        obj.name = name();
        expect(QLatin1Char(':'));
        obj.className = name();
        for (;;) {
            skipSpace();
            if (m_pos >= m_text.size())
                fail(QStringLiteral("'end' was expected before the end of the file"));
            // Taken after the space is skipped, so the line recorded is that of the property's
            // name even if its value starts or ends further down.
            const qsizetype save = m_pos;
            const int line = m_line;
            // 'end' and 'object' are matched with exact case and cannot serve as property names.
            const QString word = name();
            if (word == QLatin1String("end"))
                return obj;
            if (word == QLatin1String("object")) {
                // Steps back because the nested call expects to read the word 'object' itself.
                m_pos = save;
                m_line = line;
                obj.children.push_back(parseObject(depth + 1));
                continue;
            }
            FormProperty prop;
            prop.name = word;
            prop.line = line;
            expect(QLatin1Char('='));
            prop.value = parseValue();
            obj.properties.append(prop);
        }
    }

    // The first character alone settles the type. Whatever fits no other form is read as an
    // identifier, so a missing value at the end of the text is reported as a missing name.
    FormValue parseValue()
    {
        skipSpace();
        FormValue v;
        const QChar c = peek();
        if (c == QLatin1Char('\'')) {
            v.type = FormValue::String;
            v.text = parseString();
        } else if (c == QLatin1Char('[')) {
            v.type = FormValue::Set;
            ++m_pos;
            skipSpace();
            // The empty set needs its own exit, because name() fails on ']'. For the same reason a
            // comma must be followed by another name.
            if (peek() == QLatin1Char(']')) {
                ++m_pos;
                return v;
            }
            for (;;) {
                v.items.append(name());
                skipSpace();
                if (peek() == QLatin1Char(']')) {
                    ++m_pos;
                    break;
                }
                expect(QLatin1Char(','));
            }
        } else if (c == QLatin1Char('(')) {
            v.type = FormValue::IntList;
            ++m_pos;
            // Numbers need no comma between them. At the end of the text parseInteger() finds no
            // digits and throws, which also ends this loop for an unclosed list.
            for (;;) {
                skipSpace();
                if (peek() == QLatin1Char(')')) {
                    ++m_pos;
                    break;
                }
                v.ints.append(parseInteger());
            }
        } else if (c == QLatin1Char('{')) {
            v.type = FormValue::Binary;
            ++m_pos;
            QByteArray hex;
            for (;;) {
                skipSpace();
                if (m_pos >= m_text.size())
                    fail(QStringLiteral("'}' was expected"));
                // Digits are gathered one at a time and paired only at the end, so space may fall
                // even inside a pair: {0 1} is the single byte 01.
                const QChar h = m_text.at(m_pos++);
                if (h == QLatin1Char('}'))
                    break;
                // The range test comes first because isxdigit is defined only for unsigned char
                // values and EOF.
                if (h.unicode() > 127 || !std::isxdigit(h.unicode()))
                    fail(QStringLiteral("a hexadecimal digit was expected"));
                hex.append(h.toLatin1());
            }
            if (hex.size() % 2 != 0)
                fail(QStringLiteral("an even number of hexadecimal digits was expected"));
            v.bytes = QByteArray::fromHex(hex);
        } else if (c == QLatin1Char('-') || c.isDigit()) {
            v.type = FormValue::Integer;
            v.integer = parseInteger();
        } else {
            v.type = FormValue::Ident;
            v.text = name();
        }
        return v;
    }

    qint64 parseInteger()
    {
        skipSpace();
        const qsizetype start = m_pos;
        if (peek() == QLatin1Char('-'))
            ++m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
            ++m_pos;
        bool ok = false;
        // The conversion fails for no digits, a lone '-' or a number beyond 64 bits; the range
        // test then narrows it to 32 bits. So -2147483648 passes and 2147483648 is refused.
        const qint64 n = m_text.mid(start, m_pos - start).toLongLong(&ok);
        if (!ok || n < INT32_MIN || n > INT32_MAX)
            fail(QStringLiteral("a 32-bit integer was expected"));
        return n;
    }

    // Called with m_pos on the opening quote. A doubled quote stands for one, so 'it''s' gives
    // it's, and '' alone gives an empty text. There are no other escapes, and '#' starts no
    // comment in here.
    QString parseString()
    {
        QString out;
        ++m_pos; // opening quote
        for (;;) {
            // Refusing a line feed keeps m_line right, as this loop does not count lines, and
            // reports a forgotten quote on its own line.
            if (m_pos >= m_text.size() || m_text.at(m_pos) == QLatin1Char('\n'))
                fail(QStringLiteral("the string is not closed on its line"));
            const QChar ch = m_text.at(m_pos++);
            if (ch == QLatin1Char('\'')) {
                if (peek() == QLatin1Char('\'')) {
                    out.append(ch);
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out.append(ch);
        }
    }

    QString m_text;
    QString m_file;
    // Index into m_text in QChar units, not a byte offset in the UTF-8 input.
    qsizetype m_pos = 0;
    int m_line = 1;
};

// Writes properties before child objects, whatever their order in the source text, since
// FormObject keeps them in separate lists. Comments and the original spacing are not kept.
void writeObject(QByteArray &out, const FormObject &o, int depth)
{
    const QByteArray indent(depth * 2, ' ');
    out += indent + "object " + o.name.toUtf8() + ": " + o.className.toUtf8() + "\n";
    for (const FormProperty &p : o.properties) {
        out += indent + "  " + p.name.toUtf8() + " = ";
        const FormValue &v = p.value;
        switch (v.type) {
        case FormValue::Integer:
            out += QByteArray::number(v.integer);
            break;
        case FormValue::String:
            // Works on a copy, as replace() changes the string in place. Doubling the quotes is
            // what parseString() undoes.
            out += "'" + QString(v.text).replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8()
                + "'";
            break;
        case FormValue::Ident:
            out += v.text.toUtf8();
            break;
        case FormValue::Set:
            out += "[" + v.items.join(QStringLiteral(", ")).toUtf8() + "]";
            break;
        case FormValue::IntList: {
            QByteArrayList parts;
            for (qint64 n : v.ints)
                parts.append(QByteArray::number(n));
            out += "(" + parts.join(' ') + ")";
            break;
        }
        case FormValue::Binary: {
            out += "{";
            for (qsizetype i = 0; i < v.bytes.size(); ++i) {
                // Starts a new line before every 32nd byte and puts a space before the others: 40
                // bytes give one line of 32 and one of 8. The parser skips both separators.
                if (i > 0)
                    out += (i % 32 == 0) ? "\n" + indent + "    " : " ";
                out += v.bytes.mid(i, 1).toHex().toUpper();
            }
            out += "}";
            break;
        }
        }
        out += "\n";
    }
    for (const FormObject &child : o.children)
        writeObject(out, child, depth + 1);
    out += indent + "end\n";
}

} // namespace

FormObject ParseForm(const QByteArray &utf8, const QString &fileName)
{
    return Parser(utf8, fileName).parseRoot();
}

// Both bounds are allowed: with 0 and 32000, 32000 passes and 32001 throws. The file is passed in
// because a property knows only its line.
int FormInteger(const FormProperty &p, const QString &file, int min, int max)
{
    if (p.value.type != FormValue::Integer)
        throw EFormError(file, p.line, QStringLiteral("%1 needs an integer").arg(p.name));
    if (p.value.integer < min || p.value.integer > max)
        throw EFormError(file, p.line,
            QStringLiteral("%1 = %2 is out of range: it must be from %3 to %4")
                .arg(p.name)
                .arg(p.value.integer)
                .arg(min)
                .arg(max));
    // Loses nothing, since the value lies between two ints by now.
    return static_cast<int>(p.value.integer);
}

QByteArray WriteForm(const FormObject &object)
{
    QByteArray out;
    // Depth counts from 0 here and sets only the indentation, two spaces a level; the nesting
    // limit is checked in parsing, not in writing.
    writeObject(out, object, 0);
    return out;
}

} // namespace ComboGrid
