// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

namespace ComboGrid {

// Raised when a text is not a number or a number cannot be shown in a format.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The number a text stands for: optional spaces (blanks and tabs) around an
// optional sign, digits with at most one '.' as the decimal point (the C
// locale's, whatever the user's locale says) and at least one digit, and an
// optional exponent 'e' or 'E' with an optional sign and at least one digit.
// Anything else, and a value beyond the range of a double (overflow as well as
// underflow to zero of a non-zero text), throws EConvertError.
double StrToFloat(const QString &text);

// The number shown in a display format. The format language:
//   0      digit placeholder, shows a digit or 0
//   #      digit placeholder, shows a digit or nothing
//   .      the decimal point (the first one; later ones are ignored). It is
//          left out when no fraction digit follows it.
//   ,      anywhere in a section: group the integer digits by thousands with ','
//   E+ E- e+ e-   scientific notation; up to four 0 after it set the least
//          number of exponent digits. E+ shows the exponent's sign always,
//          E- only when negative. A lone E is an ordinary character.
//   '..' ".."     literal text
//   ;      separates up to three sections: positive;negative;zero. A missing or
//          empty negative section uses the positive one with a leading '-'; a
//          missing or empty zero section uses the positive one. A negative
//          section shows the magnitude only: its own text shows the sign.
//   any other character is shown as it is.
// An empty format or positive section shows the number with up to 15
// significant digits, in scientific form when very large or very small.
//
// Rounding is half away from zero, applied to the shortest decimal text that
// reads back as the same double, so the value a person typed and sees
// (2.675) rounds as written (2.68) rather than by its binary approximation
// (2.67499999...). A number that rounds to zero in its section is shown by the
// zero section (or by the positive one without a sign).
//
// A format with an unterminated quote, and a value that is not finite, throws
// EConvertError.
QString FormatFloat(const QString &format, double value);

} // namespace ComboGrid
