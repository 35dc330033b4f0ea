// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "rtf_table_options.h"

namespace {

bool parseWidths(const QString &list, std::vector<std::optional<int>> &widths, QString &error)
{
    widths.clear();
    for (const QString &item : list.split(QLatin1Char(','))) {
        const QString t = item.trimmed();
        if (t.isEmpty()) {
            widths.emplace_back();
            continue;
        }
        bool digitsOnly = true;
        for (QChar c : t)
            digitsOnly = digitsOnly && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const int w = t.toInt(&ok);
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

bool parseAligns(
    const QString &list, std::vector<std::optional<TCellAlignment>> &aligns, QString &error)
{
    aligns.clear();
    for (const QString &item : list.split(QLatin1Char(','))) {
        const QString t = item.trimmed().toLower();
        if (t.isEmpty())
            aligns.emplace_back();
        else if (t == QLatin1String("l"))
            aligns.emplace_back(caLeft);
        else if (t == QLatin1String("c"))
            aligns.emplace_back(caCenter);
        else if (t == QLatin1String("r"))
            aligns.emplace_back(caRight);
        else {
            error = QStringLiteral("--align: \"%1\" is not an alignment (l, c or r)")
                        .arg(item.trimmed());
            return false;
        }
    }
    return true;
}

} // namespace

bool ParseRtfTableArguments(const QStringList &args, RtfTableOptions &options, QString &error)
{
    options = RtfTableOptions();
    bool formatGiven = false;
    bool inputGiven = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (optionsEnded || arg == QLatin1String("-") || !arg.startsWith(QLatin1Char('-'))) {
            if (inputGiven) {
                error = QStringLiteral("more than one input file (\"%1\" and \"%2\")")
                            .arg(options.input, arg);
                return false;
            }
            options.input = arg;
            inputGiven = true;
            continue;
        }
        if (arg == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = arg;
        std::optional<QString> value;
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        if (arg.startsWith(QLatin1String("--")) && eq > 0) {
            name = arg.left(eq);
            value = arg.mid(eq + 1);
        }
        auto takeValue = [&]() -> std::optional<QString> {
            if (value)
                return value;
            if (i + 1 < args.size())
                return args[++i];
            error = QStringLiteral("%1 needs a value").arg(name);
            return std::nullopt;
        };
        auto flag = [&](bool &target) {
            if (value) {
                error = QStringLiteral("%1 takes no value").arg(name);
                return false;
            }
            target = true;
            return true;
        };
        if (name == QLatin1String("--csv") || name == QLatin1String("--tsv")) {
            const auto f = name == QLatin1String("--csv") ? RtfTableOptions::Format::Csv
                                                          : RtfTableOptions::Format::Tsv;
            if (formatGiven && options.format != f) {
                error = QStringLiteral("--csv and --tsv exclude each other");
                return false;
            }
            if (!flag(formatGiven))
                return false;
            options.format = f;
        } else if (name == QLatin1String("--widths")) {
            const auto v = takeValue();
            if (!v || !parseWidths(*v, options.widths, error))
                return false;
        } else if (name == QLatin1String("--align")) {
            const auto v = takeValue();
            if (!v || !parseAligns(*v, options.aligns, error))
                return false;
        } else if (name == QLatin1String("--clipboard")) {
            if (!flag(options.clipboard))
                return false;
        } else if (name == QLatin1String("--unicode-escapes")) {
            if (!flag(options.modes.unicodeEscapes))
                return false;
        } else if (name == QLatin1String("--standard-rows")) {
            if (!flag(options.modes.standardRows))
                return false;
        } else if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            if (!flag(options.help))
                return false;
        } else if (name == QLatin1String("--version")) {
            if (!flag(options.version))
                return false;
        } else {
            error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
    }
    return true;
}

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
        "  --align A1,A2,...      body alignment per column: l, c or r (default l)\n"
        "  --clipboard            put the markup on the clipboard instead of writing\n"
        "                         it to standard output (needs a display)\n"
        "  --unicode-escapes      write non-ASCII characters as {\\uc0\\uN...}\n"
        "  --standard-rows        open every row with \\trowd and its own \\cellx list\n"
        "  -h, --help             show this help and exit\n"
        "      --version          show the version and exit\n"
        "\n"
        "Fields follow RFC 4180: a field in double quotes may hold separators, line\n"
        "breaks and doubled quotes. Short rows are padded with empty cells.\n"
        "\n"
        "Exit status: 0 on success, 1 when the input cannot be read or is malformed,\n"
        "2 on a usage error, 3 when the output cannot be delivered.\n");
}
