// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogridcore_export.h>
#include <QString>
#include <QVector>

namespace ComboGrid {

// The edit-mask language of masked cells, and its translation to QLineEdit's
// input masks. A mask has up to three fields separated by ';':
//
//   mask ; keep-literals ; blank        for example  "!99/99/00;1;_"
//
// keep-literals: '0' means the cell text holds only what was typed, any other
// character (and an absent field) keeps the literals in the text. blank: the
// character shown for an unfilled position, '_' when absent.
//
// Mask characters:
//   L  letter, required            l  letter, optional
//   A  letter or digit, required   a  letter or digit, optional
//   C  any character, required     c  any character, optional
//   0  digit, required             9  digit, optional
//   #  digit or sign, optional
//   :  time separator (literal)    /  date separator (literal)
//   >  upper case from here        <  lower case from here
//   <> no case conversion from here
//   \  the next character is a literal
//   _  a literal blank (space)
//   !  optional characters leading instead of trailing; QLineEdit has no such
//      mode, so it is accepted and has no effect
// Every other character is a literal.
class COMBOGRIDCORE_EXPORT TEditMask {
public:
    // An empty or blank mask field gives an empty (inactive) mask.
    static TEditMask Parse(const QString &mask);

    bool IsEmpty() const { return m_qtMask.isEmpty(); }
    // The equivalent QLineEdit::setInputMask string, blank included.
    QString QtInputMask() const { return m_qtMask; }
    bool KeepLiterals() const { return m_keepLiterals; }
    QChar Blank() const { return m_blank; }
    // One entry per position of the edited text: the literal, or a null QChar
    // for a position the user fills.
    const QVector<QChar> &Positions() const { return m_positions; }

    // The cell text for what the editor shows (one character per position,
    // the blank for unfilled positions, which become spaces in the cell).
    QString CellText(const QString &displayText) const;
    // The editor text for a cell text, placing the characters of a text kept
    // without literals into the positions the user fills.
    QString EditText(const QString &cellText) const;

private:
    QString m_qtMask;
    bool m_keepLiterals = true;
    QChar m_blank = QLatin1Char('_');
    QVector<QChar> m_positions;
};

} // namespace ComboGrid
