// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "format_float.h"

#include <QStringList>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace ComboGrid {

namespace {

// The general format's precision, as many significant digits as a double
// reliably carries.
constexpr int kGeneralDigits = 15;
constexpr int kMaxExponentDigits = 4;

// The text quoted in an error message, cut short: a cell can hold a megabyte,
// and drawing builds and drops these messages for every cell it cannot format.
std::string quoted(const QString &text)
{
    constexpr qsizetype kShown = 40;
    if (text.size() <= kShown)
        return "'" + text.toStdString() + "'";
    return "'" + text.left(kShown).toStdString() + "...'";
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A non-negative number as its significant decimal digits: the value is
// 0.digits times ten to the power exp. No leading or trailing zeros are kept,
// so zero has no digits.
struct Decimal {
    std::string digits;
    int exp = 0;
    bool IsZero() const { return digits.empty(); }
};

// The shortest decimal text that reads back as the same double: 2.675 gives
// the digits 2675, not those of its binary approximation 2.67499999999999982.
Decimal toDecimal(double magnitude)
{
    Decimal d;
    if (magnitude == 0)
        return d;
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific);
    const std::string s(buf, res.ptr);
    const auto e = s.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (isDigit(s[i]))
            d.digits += s[i];
    }
    d.exp = std::stoi(s.substr(e + 1)) + 1;
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

// Keeps the first keep digits, rounding half away from zero on the digits
// themselves. keep may be zero or negative: the value then rounds to 10^exp
// or to zero.
void roundTo(Decimal &d, int keep)
{
    if (d.IsZero() || keep >= static_cast<int>(d.digits.size()))
        return;
    if (keep < 0) {
        d = Decimal {};
        return;
    }
    const bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9')
            d.digits[static_cast<size_t>(i--)] = '0';
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exp;
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty())
        d = Decimal {};
}

// Splits at the semicolons outside quotes.
QStringList splitSections(const QString &format)
{
    QStringList sections { QString() };
    QChar quote;
    for (const QChar c : format) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            sections.append(QString());
            continue;
        }
        sections.last() += c;
    }
    if (!quote.isNull())
        throw EConvertError("Format " + quoted(format) + " has an unterminated quote");
    return sections;
}

bool isExponentAt(const QString &s, qsizetype i)
{
    return (s[i] == QLatin1Char('E') || s[i] == QLatin1Char('e')) && i + 1 < s.size()
        && (s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-'));
}

// What a section asks of the number, read before the digits are made.
struct SectionShape {
    int intPlaceholders = 0;
    int minIntDigits = 0; // from the leftmost 0 before the point to the point
    int fracPlaceholders = 0;
    int minFracDigits = 0; // up to the rightmost 0 after the point
    bool thousands = false;
    bool scientific = false;
    bool HasDigits() const { return intPlaceholders + fracPlaceholders > 0; }
};

SectionShape shapeOf(const QString &s)
{
    SectionShape shape;
    bool point = false;
    bool exponent = false;
    int leftmostZero = -1;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = s.indexOf(c, i + 1);
            continue;
        }
        if (exponent) {
            if (c == QLatin1Char(','))
                shape.thousands = true;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!point) {
                if (c == QLatin1Char('0') && leftmostZero < 0)
                    leftmostZero = shape.intPlaceholders;
                ++shape.intPlaceholders;
            } else {
                ++shape.fracPlaceholders;
                if (c == QLatin1Char('0'))
                    shape.minFracDigits = shape.fracPlaceholders;
            }
        } else if (c == QLatin1Char('.')) {
            point = true;
        } else if (c == QLatin1Char(',')) {
            shape.thousands = true;
        } else if (isExponentAt(s, i)) {
            exponent = true;
            shape.scientific = true;
            ++i;
        }
    }
    if (leftmostZero >= 0)
        shape.minIntDigits = shape.intPlaceholders - leftmostZero;
    return shape;
}

struct Rendered {
    QString text;
    bool zero = false; // the digits shown are all zero
    bool hasDigits = false;
};

// The magnitude shown in one section; the caller adds any sign.
Rendered renderSection(const QString &s, double magnitude)
{
    const SectionShape shape = shapeOf(s);
    const int P = shape.intPlaceholders;
    const int F = shape.fracPlaceholders;
    Decimal d = toDecimal(magnitude);
    std::string intStr;
    std::string fracStr;
    int exponent = 0;
    if (!shape.scientific) {
        roundTo(d, d.exp + F);
        for (int i = 0; i < d.exp; ++i)
            intStr
                += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<size_t>(i)] : '0';
        for (int j = 0; j < F; ++j) {
            const int idx = d.exp + j;
            fracStr += idx >= 0 && idx < static_cast<int>(d.digits.size())
                ? d.digits[static_cast<size_t>(idx)]
                : '0';
        }
    } else if (!d.IsZero()) {
        // The mantissa gets as many integer digits as there are placeholders
        // before the point.
        roundTo(d, P + F);
        exponent = d.exp - P;
        std::string m = d.digits;
        m.resize(static_cast<size_t>(P + F), '0');
        intStr = m.substr(0, static_cast<size_t>(P));
        fracStr = m.substr(static_cast<size_t>(P));
    } else {
        fracStr.assign(static_cast<size_t>(F), '0');
    }
    if (static_cast<int>(intStr.size()) < shape.minIntDigits)
        intStr.insert(0, static_cast<size_t>(shape.minIntDigits) - intStr.size(), '0');
    while (static_cast<int>(fracStr.size()) > shape.minFracDigits && fracStr.back() == '0')
        fracStr.pop_back();

    Rendered out;
    out.zero = d.IsZero();
    out.hasDigits = shape.HasDigits();
    const int n = static_cast<int>(intStr.size());
    auto emitDigit = [&](int pos) { // pos 0 is the units digit
        out.text += QLatin1Char(intStr[static_cast<size_t>(n - 1 - pos)]);
        if (shape.thousands && pos > 0 && pos % 3 == 0)
            out.text += QLatin1Char(',');
    };
    int k = 0;
    int j = 0;
    bool point = false;
    bool exponentDone = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = s.indexOf(c, i + 1);
            out.text += s.mid(i + 1, end - i - 1);
            i = end;
            continue;
        }
        const bool placeholder = c == QLatin1Char('0') || c == QLatin1Char('#');
        if (exponentDone) {
            // Digits have no place after the exponent.
            if (!placeholder && c != QLatin1Char('.') && c != QLatin1Char(','))
                out.text += c;
            continue;
        }
        if (placeholder) {
            if (!point) {
                const int pos = P - 1 - k;
                if (k == 0) {
                    // Digits beyond the placeholders go where the first one is.
                    for (int p = n - 1; p > pos; --p)
                        emitDigit(p);
                }
                if (pos < n)
                    emitDigit(pos);
                ++k;
            } else {
                if (j < static_cast<int>(fracStr.size()))
                    out.text += QLatin1Char(fracStr[static_cast<size_t>(j)]);
                ++j;
            }
        } else if (c == QLatin1Char('.')) {
            if (!point) {
                point = true;
                if (P == 0) {
                    for (int p = n - 1; p >= 0; --p)
                        emitDigit(p);
                }
                if (!fracStr.empty())
                    out.text += QLatin1Char('.');
            }
        } else if (c == QLatin1Char(',')) {
            // Only says that thousands are grouped.
        } else if (isExponentAt(s, i)) {
            const bool alwaysSign = s[i + 1] == QLatin1Char('+');
            i += 2;
            int minDigits = 0;
            while (minDigits < kMaxExponentDigits && i < s.size() && s[i] == QLatin1Char('0')) {
                ++minDigits;
                ++i;
            }
            --i;
            out.text += c;
            if (exponent < 0)
                out.text += QLatin1Char('-');
            else if (alwaysSign)
                out.text += QLatin1Char('+');
            QString digits = QString::number(std::abs(exponent));
            if (digits.size() < minDigits)
                digits.prepend(QString(minDigits - digits.size(), QLatin1Char('0')));
            out.text += digits;
            exponentDone = true;
        } else {
            out.text += c;
        }
    }
    return out;
}

// Up to 15 significant digits, without trailing zeros; scientific below
// 0.0001 and from 10^15 on, where plain digits would mislead or run long.
QString general(double magnitude)
{
    Decimal d = toDecimal(magnitude);
    roundTo(d, kGeneralDigits);
    if (d.IsZero())
        return QStringLiteral("0");
    const QString digits = QString::fromStdString(d.digits);
    if (d.exp > kGeneralDigits || d.exp < -3) {
        QString t = digits.left(1);
        if (digits.size() > 1)
            t += QLatin1Char('.') + digits.mid(1);
        return t + QLatin1Char('E') + QString::number(d.exp - 1);
    }
    if (d.exp <= 0)
        return QStringLiteral("0.") + QString(-d.exp, QLatin1Char('0')) + digits;
    QString t = digits.left(d.exp);
    if (t.size() < d.exp)
        t += QString(d.exp - t.size(), QLatin1Char('0'));
    if (digits.size() > d.exp)
        t += QLatin1Char('.') + digits.mid(d.exp);
    return t;
}

} // namespace

double StrToFloat(const QString &text)
{
    auto fail = [&text]() -> double {
        throw EConvertError(quoted(text) + " is not a valid floating point value");
    };
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    std::string s;
    s.reserve(static_cast<size_t>(e - b));
    for (qsizetype i = b; i < e; ++i) {
        const char16_t u = text[i].unicode();
        if (u > 0x7F)
            return fail();
        s += static_cast<char>(u);
    }
    // Checked here rather than left to from_chars, which takes forms such as
    // "inf", "nan" and hexadecimal that are not numbers to a reader.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t mantissaDigits = 0;
    bool nonZero = false;
    while (i < s.size() && isDigit(s[i])) {
        nonZero |= s[i] != '0';
        ++i;
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            nonZero |= s[i] != '0';
            ++i;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return fail();
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            ++expDigits;
        }
        if (expDigits == 0)
            return fail();
    }
    if (i != s.size())
        return fail();
    const size_t start = s[0] == '+' ? 1 : 0;
    double value = 0;
    const auto res
        = std::from_chars(s.data() + start, s.data() + s.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value))
        return fail();
    if (value == 0 && nonZero)
        return fail();
    return value;
}

QString FormatFloat(const QString &format, double value)
{
    if (!std::isfinite(value))
        throw EConvertError("A value that is not finite has no display format");
    const QStringList sections = splitSections(format);
    auto section = [&sections](int i) -> const QString * {
        return i < sections.size() && !sections[i].isEmpty() ? &sections[i] : nullptr;
    };
    const QString *positive = section(0);
    const QString *negative = section(1);
    const QString *zero = section(2);
    const double magnitude = std::fabs(value);
    if (!positive) {
        const QString t = general(magnitude);
        return value < 0 && t != QLatin1String("0") ? QLatin1Char('-') + t : t;
    }
    if (value == 0)
        return renderSection(zero ? *zero : *positive, 0).text;
    const Rendered r = renderSection(value < 0 && negative ? *negative : *positive, magnitude);
    if (r.zero && r.hasDigits)
        return renderSection(zero ? *zero : *positive, 0).text;
    if (value < 0 && !negative)
        return QLatin1Char('-') + r.text;
    return r.text;
}

} // namespace ComboGrid
