// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

using namespace ComboGrid;

namespace {

// Keeps one entry per comma-separated item, so that an entry's position is its column number:
// "80,,120" gives 80, no value, 120. Fails at the first bad item with error set; widths then still
// holds the entries before it.
bool parseWidths(const QString &list, std::vector<std::optional<int>> &widths, QString &error)
{
    // A repeated --widths replaces the earlier list as a whole and is not merged with it: "80,40"
    // followed by "100" leaves one entry.
    widths.clear();
    for (const QString &item : list.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (t.isEmpty()) {
            // No value rather than 0, since 0 is a width that can be asked for; ConvertTableText
            // gives such a column the default. The entry still counts as a column: "80," has two
            // entries and is refused for a table of one column.
            widths.emplace_back();
            continue;
        }
        // toInt() accepts a leading sign, so "+5" would pass and "-5" would get by the upper bound
        // below. Requiring ASCII digits throughout refuses both, and no separate test for negative
        // numbers is needed.
        bool digitsOnly = true;
        for (QChar c : t)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const int w = t.toInt(&ok);
        // ok covers what the digit test cannot: a number too large for an int, such as
        // 99999999999, fails in toInt() and leaves w at 0, which would otherwise pass as a width.
        if (!digitsOnly || !ok || w > kMaxColumnWidth) {
            error = QStringLiteral(
                "--widths: \"%1\" is not a width (a whole number of pixels from 0 to %2)")
                        .arg(t)
                        .arg(kMaxColumnWidth);
            return false;
        }
        widths.emplace_back(w);
    }
    return true;
}

// An entry is l, c or r, or several of them (each member of the set, as the
// markup's \qr\qc\ql give it), or "-" for a set without any.
bool parseAligns(
    const QString &list, std::vector<std::optional<TCellAlignment>> &aligns, QString &error)
{
    aligns.clear();
    for (const QString &item : list.split(QLatin1Char(','))) {
        const QString t = item.trimmed().toLower();
        if (t.isEmpty()) {
            // Not the same as "-": an entry without a value leaves the column's default alignment
            // alone, while "-" stores an empty set that ConvertTableText applies to the column.
            aligns.emplace_back();
            continue;
        }
        TCellAlignment a = 0;
        bool ok = true;
        if (t != QLatin1String("-")) {
            for (QChar c : t) {
                // An unknown letter maps to 0, which the test below refuses.
                const TCellAlignment member = c == QLatin1Char('l') ? caLeft
                    : c == QLatin1Char('c')                         ? caCenter
                    : c == QLatin1Char('r')                         ? caRight
                                                                    : 0;
                // The test for a repeated letter has to come before the letter is added, or each
                // letter would clash with itself. "lr" gives caLeft | caRight; "ll" fails at its
                // second letter.
                ok = ok && member != 0 && !(a & member);
                a |= member;
            }
        }
        if (!ok) {
            // Quotes the item as it was typed, not the lowercase copy that was parsed.
            error = QStringLiteral("--align: \"%1\" is not an alignment (l, c or r)")
                        .arg(item.trimmed());
            return false;
        }
        aligns.emplace_back(a);
    }
    return true;
}

// QCommandLineParser tells which fault it met only in its message; matched
// against its own text, translated as it translates it, the message gives
// the argument at fault, so that ours can say what the option wants.
std::optional<QString> argumentNamedIn(const QString &message, const char *qtText)
{
    // qtText must match Qt's source string to the letter, as it is also the key for the
    // translation. A text that differs makes the match fail, and parseError() then falls back to
    // Qt's own message.
    const QString pattern = QCommandLineParser::tr(qtText);
    const qsizetype at = pattern.indexOf(QLatin1String("%1"));
    if (at < 0)
        return std::nullopt;
    const QStringView before = QStringView(pattern).left(at);
    const QStringView after = QStringView(pattern).mid(at + 2);
    // The length test keeps the prefix and the suffix from overlapping in a short message, which
    // would make the length passed to mid() negative. In "Missing value after '--widths'." the
    // prefix takes 21 characters and the suffix 2 of the 31, which leaves the 8 of "--widths".
    if (message.size() < before.size() + after.size() || !message.startsWith(before)
        || !message.endsWith(after))
        return std::nullopt;
    return message.mid(before.size(), message.size() - before.size() - after.size());
}

// Meant for a parser whose parse() has just failed. Unknown options are looked at first and the
// first one is named; the message text is matched after that.
QString parseError(const QCommandLineParser &parser)
{
    // Qt names an unknown option without its dashes; a single letter is a
    // short option, as the parser reads "-xy" as -x -y.
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString &name = unknown.first();
        return QStringLiteral("unknown option %1%2")
            .arg(name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--"), name);
    }
    const QString message = parser.errorText();
    if (const auto option = argumentNamedIn(message, "Missing value after '%1'."))
        return QStringLiteral("%1 needs a value").arg(*option);
    if (const auto option = argumentNamedIn(message, "Unexpected value after '%1'."))
        return QStringLiteral("%1 takes no value").arg(*option);
    // Reached for other faults, or when neither pattern fits; the user then still gets a message.
    return message;
}

} // namespace

// Expects the arguments without the program's name. When it returns false, error is set and
// options may be partly filled, so the caller should not use them.
bool ParseRtfTableArguments(const QStringList &args, RtfTableOptions &options, QString &error)
{
    options = RtfTableOptions();
    // The usual call, a file or nothing, needs no parser: setting one up costs
    // more than the rest of a small table's run.
    if (args.isEmpty()
        || (args.size() == 1
            && (args[0] == QLatin1String("-") || !args[0].startsWith(QLatin1Char('-'))))) {
        if (!args.isEmpty())
            options.input = args[0];
        return true;
    }
    const QCommandLineOption csv(QStringLiteral("csv"));
    const QCommandLineOption tsv(QStringLiteral("tsv"));
    // The third argument, the value's name, is what makes the option take a value; without it
    // "80,40" would be read as an input file.
    const QCommandLineOption widths(
        QStringLiteral("widths"), QString(), QStringLiteral("W1,W2,..."));
    const QCommandLineOption align(QStringLiteral("align"), QString(), QStringLiteral("A1,A2,..."));
    const QCommandLineOption clipboard(QStringLiteral("clipboard"));
    const QCommandLineOption readRtf(QStringLiteral("read-rtf"));
    const QCommandLineOption unicodeEscapes(QStringLiteral("unicode-escapes"));
    const QCommandLineOption standardRows(QStringLiteral("standard-rows"));
    // Not addHelpOption() and addVersionOption(): they add -?, --help-all
    // and -v, which this program has never had.
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption version(QStringLiteral("version"));
    QCommandLineParser parser;
    parser.addOptions({ csv, tsv, widths, align, clipboard, readRtf, unicodeEscapes, standardRows,
        help, version });
    // The parser skips the first argument as the program's name.
    if (!parser.parse(QStringList { QStringLiteral("rtf-table") } + args)) {
        error = parseError(parser);
        return false;
    }

    if (parser.isSet(csv) && parser.isSet(tsv)) {
        error = QStringLiteral("--csv and --tsv exclude each other");
        return false;
    }
    // With neither flag, the format stays as RtfTableOptions sets it.
    if (parser.isSet(csv))
        options.format = RtfTableOptions::Format::Csv;
    else if (parser.isSet(tsv))
        options.format = RtfTableOptions::Format::Tsv;
    // Given more than once, the last one counts; each must be valid.
    for (const QString &value : parser.values(widths))
        if (!parseWidths(value, options.widths, error))
            return false;
    for (const QString &value : parser.values(align))
        if (!parseAligns(value, options.aligns, error))
            return false;
    options.clipboard = parser.isSet(clipboard);
    options.readRtf = parser.isSet(readRtf);
    // --tsv is let through because it chooses the separator of the table written. isSet() is asked
    // rather than the parsed lists, so the option is refused whatever its value.
    if (options.readRtf
        && (options.clipboard || parser.isSet(widths) || parser.isSet(align) || parser.isSet(csv)
            || parser.isSet(unicodeEscapes) || parser.isSet(standardRows))) {
        error = QStringLiteral("--read-rtf takes only --tsv and a file");
        return false;
    }
    options.modes.unicodeEscapes = parser.isSet(unicodeEscapes);
    options.modes.standardRows = parser.isSet(standardRows);
    // Help and version do not skip the checks: "--help --csv --tsv" is still a usage error, as
    // main() looks at these two after a successful return.
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);

    // Arguments after "--" land here too, so a file named "-x.csv" can be given as "-- -x.csv".
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        error = QStringLiteral("more than one input file (\"%1\" and \"%2\")")
                    .arg(files[0], files[1]);
        return false;
    }
    // Without a file the input stays empty, which main() and readInput() treat like "-": standard
    // input.
    if (!files.isEmpty())
        options.input = files.first();
    return true;
}

// The limit and the default width are written out in the text, so a change to kMaxColumnWidth or
// GridModel::kDefaultColWidth has to be made here as well. The same goes for the exit statuses of
// RtfTableExit.
QString RtfTableUsage()
{
    return QStringLiteral(
        "Usage: rtf-table [OPTION]... [FILE]\n"
        "Turn a CSV or TSV table into the RTF table markup of the table window's\n"
        "\"テーブル作成\" button. The first row is the heading row. With no FILE, or\n"
        "when FILE is -, read standard input. The input must be UTF-8.\n"
        "\n"
        "  --csv                  read comma-separated values\n"
        "  --tsv                  read tab-separated values\n"
        "                         (default: TSV when the first line holds a tab)\n"
        "  --widths W1,W2,...     column widths in pixels, 0 to 100000 (default 64);\n"
        "                         an empty entry keeps the default\n"
        "  --align A1,A2,...      body alignment per column: l, c or r (default l);\n"
        "                         several letters for several members, - for none\n"
        "  --clipboard            put the markup on the clipboard instead of writing\n"
        "                         it to standard output (needs a display)\n"
        "  --unicode-escapes      write non-ASCII characters as {\\uc0\\uN...}\n"
        "  --standard-rows        open every row with \\trowd and its own \\cellx list\n"
        "  --read-rtf             the other way: write the first table of an RTF\n"
        "                         document, or of this markup, as CSV (TSV with --tsv)\n"
        "                         and print its widths and alignments to standard\n"
        "                         error as options of this program\n"
        "  -h, --help             show this help and exit\n"
        "      --version          show the version and exit\n"
        "\n"
        "Fields follow RFC 4180: a field in double quotes may hold separators, line\n"
        "breaks and doubled quotes. Short rows are padded with empty cells.\n"
        "\n"
        "Exit status: 0 on success, 1 when the input cannot be read or is malformed,\n"
        "2 on a usage error, 3 when the output cannot be delivered.\n");
}
