// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "edit_mask.h"

namespace ComboGrid {

namespace {

// Characters QLineEdit gives a meaning of its own; as literals they are escaped.
bool qtSpecial(QChar c)
{
    static const QString special = QStringLiteral("AaNnXx90DdHhBb#><!\\[]{};");
    return special.contains(c);
}

} // namespace

// Builds the Qt mask and m_positions side by side. Only characters that take up a place in the
// editor get an entry in m_positions; escapes and case switches go into the Qt mask alone.
// CellText and EditText rely on this to match positions with shown characters.
TEditMask TEditMask::Parse(const QString &mask)
{
    TEditMask m;
    // Split off the fields at the last two unescaped ';'.
    QStringList fields;
    QString current;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // The backslash stays with its character, so an escaped ';' does not split the field and
        // the translation loop below still sees the escape. A lone backslash at the very end adds
        // nothing to the result.
        if (c == QLatin1Char('\\') && i + 1 < mask.size()) {
            current += c;
            current += mask.at(++i);
        } else if (c == QLatin1Char(';')) {
            fields << current;
            current.clear();
        } else {
            current += c;
        }
    }
    fields << current;
    // Fields are cut at each unescaped ';' and the first three are used; further ones are ignored.
    const QString body = fields.value(0);
    if (fields.size() > 1 && !fields.at(1).isEmpty())
        m.m_keepLiterals = fields.at(1).at(0) != QLatin1Char('0');
    if (fields.size() > 2 && !fields.at(2).isEmpty())
        m.m_blank = fields.at(2).at(0);
    // Returns a fresh mask, so the literal and blank settings just read are dropped with it.
    if (body.trimmed().isEmpty())
        return TEditMask {};

    QString qt;
    auto literal = [&](QChar c) {
        if (qtSpecial(c))
            qt += QLatin1Char('\\');
        qt += c;
        m.m_positions.append(c);
    };
    auto slot = [&](QChar q) {
        qt += q;
        m.m_positions.append(QChar());
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '\\':
            if (i + 1 < body.size())
                literal(body.at(++i));
            break;
        case 'L':
            slot(QLatin1Char('A'));
            break;
        case 'l':
            slot(QLatin1Char('a'));
            break;
        case 'A':
            slot(QLatin1Char('N'));
            break;
        case 'a':
            slot(QLatin1Char('n'));
            break;
        case 'C':
            slot(QLatin1Char('X'));
            break;
        case 'c':
            slot(QLatin1Char('x'));
            break;
        // The two digit codes trade places, because Qt uses 9 for a required digit and 0 for an
        // optional one. The mask "!99/99/00;1;_" becomes "00/00/99;_", with eight positions of
        // which the third and sixth are '/'.
        case '0':
            slot(QLatin1Char('9'));
            break;
        case '9':
            slot(QLatin1Char('0'));
            break;
        case '#':
            slot(QLatin1Char('#'));
            break;
        case '_':
            literal(QLatin1Char(' '));
            break;
        // Must not be copied, since in a Qt mask '!' switches case conversion off.
        case '!':
            break;
        case '>':
            // Looks one character ahead, so that the pair is taken as one switch. Either order of
            // the two, "<>" or "><", turns conversion off.
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('<')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('>');
            }
            break;
        case '<':
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                qt += QLatin1Char('!');
                ++i;
            } else {
                qt += QLatin1Char('<');
            }
            break;
        default:
            literal(c);
            break;
        }
    }
    // A mask made only of switches, such as ">", has no place to type in and counts as inactive.
    if (m.m_positions.isEmpty())
        return TEditMask {};
    qt += QLatin1Char(';');
    qt += m.m_blank;
    m.m_qtMask = qt;
    return m;
}

QString TEditMask::CellText(const QString &displayText) const
{
    QString out;
    for (qsizetype i = 0; i < m_positions.size(); ++i) {
        const QChar lit = m_positions.at(i);
        // A display text shorter than the mask is treated as if its missing end were unfilled.
        const QChar shown = i < displayText.size() ? displayText.at(i) : m_blank;
        if (!lit.isNull()) {
            if (m_keepLiterals)
                out += lit;
        } else {
            // With the mask 99/99/00, the display "12/3_/__" gives "12/3 /" and two spaces when
            // literals are kept, otherwise "123" and three spaces. A blank character typed by the
            // user turns into a space too.
            out += shown == m_blank ? QLatin1Char(' ') : shown;
        }
    }
    return out;
}

QString TEditMask::EditText(const QString &cellText) const
{
    if (m_keepLiterals)
        return cellText;
    QString out;
    qsizetype next = 0;
    // Without kept literals, "1234" under 99/99/00 becomes "12/34/" and two spaces. Characters
    // left over after the last open position are dropped.
    for (const QChar lit : m_positions) {
        if (!lit.isNull())
            out += lit;
        else
            out += next < cellText.size() ? cellText.at(next++) : QLatin1Char(' ');
    }
    return out;
}

} // namespace ComboGrid
