// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// form-dump [FILE]
//
// Prints a stored window description (the one built into create-table when no
// file is given), then every grid's "CellData" and "CellKind" lists decoded
// value by value: the byte offset, the bytes, what they stand for.
//
// A grid's settings and lists are checked by the very code that loads them
// into a window: each grid of the description is built, its properties applied
// in the order written, so that form-dump refuses exactly what the windows
// refuse, with the same message. The lists are decoded by the grid's own
// readers, which report each value they take.
#include "cell_kind.h"
#include "combo_grid.h"
#include "combo_grid_form.h"
#include "filer.h"
#include "form_file.h"
#include "form_limits.h"
#include "form_stream.h"
#include "grid_stream.h"

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace ComboGrid;

namespace {

// The description create-table is built from, as a resource of tabletool_ui.
const char *const kBuiltIn = ":/forms/create_table.form";
const char *const kBuiltInName = "forms/create_table.form";

enum ExitCode {
    kExitOk = 0,
    kExitRefused = 1, // the description or a grid's list does not read
    kExitUsage = 2, // the arguments are not understood or the file cannot be opened
    kExitOutput = 3, // standard output could not be written
};

const char *const kUsage
    = "usage: form-dump [FILE]\n"
      "Prints a stored window description and decodes its grids' CellData and CellKind\n"
      "lists; without FILE, the description built into create-table. The grids'\n"
      "settings and lists are checked as the windows check them when they load.\n"
      "\n"
      "Bounds: objects nest at most %d levels; ColCount 1 to %d, RowCount 1 to %d;\n"
      "FixedCols and FixedRows below them; DefaultColWidth, ColWidths and a column's\n"
      "DropDownWidth at most %d pixels, DefaultRowHeight at most %d. The text and\n"
      "every stored string are UTF-8.\n"
      "\n"
      "Exit status: 0 everything reads; 1 the description or a list does not read\n"
      "(the message names the file and line, and for a list the byte offset);\n"
      "2 usage, or FILE cannot be opened; 3 standard output cannot be written\n"
      "(when the description read).\n";

// Output goes through here: the first failed write is remembered and reported
// once at the end, rather than after every line.
int writeError = 0;

void print(const QByteArray &bytes)
{
    const auto n = static_cast<size_t>(bytes.size());
    if (std::fwrite(bytes.constData(), 1, n, stdout) != n && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
}

void print(const QString &text)
{
    print(text.toUtf8());
}

QString quoted(const QString &s)
{
    QString out = QStringLiteral("'");
    for (QChar ch : s) {
        if (ch == QLatin1Char('\''))
            out += QStringLiteral("''");
        else if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out + QLatin1Char('\'');
}

QString alignment(int value)
{
    static const char *const names[]
        = { "caLeft", "caCenter", "caRight", "caTop", "caMiddle", "caBottom", "bit 6", "bit 7" };
    QStringList members;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit))
            members << QLatin1String(names[bit]);
    }
    return QStringLiteral("[%1]").arg(members.join(QStringLiteral(", ")));
}

QString kindName(int kind)
{
    static const char *const names[] = { "ckNormal", "ckCombo", "ckButton", "ckCheck" };
    return kind >= 0 && kind < 4 ? QLatin1String(names[kind])
                                 : QStringLiteral("none of the four kinds");
}

// Prints the values of one list as the grid's reader reports them.
class ListPrinter {
public:
    ListPrinter(const QByteArray &data, bool cellData)
        : m_data(data)
        , m_cellData(cellData)
    {
    }

    void operator()(const TListStep &s)
    {
        const QString field = QLatin1String(s.Field);
        switch (s.Type) {
        case TListStep::ListBegin:
            line(s, QStringLiteral("list begins"));
            break;
        case TListStep::Entry:
            print(QStringLiteral("    %1%2\n")
                      .arg(QString(30, QLatin1Char(' ')),
                          m_cellData ? QStringLiteral("cell %1").arg(s.Index + 1)
                                     : QStringLiteral("column %1").arg(s.Index)));
            break;
        case TListStep::Integer:
            integer(s, field);
            break;
        case TListStep::String: {
            const QString label = m_cellData
                ? QStringLiteral("text of (%1, %2)").arg(m_col).arg(m_row)
                : QStringLiteral("  Items[%1]").arg(s.Index);
            line(s, label,
                QStringLiteral("%1  (%2 bytes)").arg(quoted(s.Text)).arg(s.Text.toUtf8().size()));
            break;
        }
        case TListStep::Boolean: {
            const auto tag = static_cast<std::uint8_t>(s.Value);
            line(s, field,
                tag == vaTrue || tag == vaFalse
                    ? QLatin1String(tag == vaTrue ? "True" : "False")
                    : QStringLiteral("False (from %1)").arg(ValueTypeName(tag)));
            break;
        }
        case TListStep::ListEnd:
            line(s,
                QStringLiteral("list ends: %1 %2")
                    .arg(s.Index)
                    .arg(QLatin1String(m_cellData ? "cells" : "records")));
            break;
        }
    }

private:
    void integer(const TListStep &s, const QString &field)
    {
        const int v = s.Value;
        QString label = field;
        QString meaning;
        if (field == QLatin1String("column"))
            m_col = v;
        else if (field == QLatin1String("row"))
            m_row = v;
        else if (field == QLatin1String("Kind"))
            meaning = (s.Kept == v ? QString() : QStringLiteral("low byte %1, ").arg(s.Kept))
                + kindName(s.Kept);
        else if (field == QLatin1String("FixedAlign") || field == QLatin1String("CellAlign"))
            meaning = alignment(s.Kept);
        else if (field == QLatin1String("Items object"))
            label = QStringLiteral("  Items[%1] object").arg(s.Index);
        else if (field == QLatin1String("Indent") && s.Kept != v)
            meaning = QStringLiteral("reads as %1").arg(s.Kept);
        line(s, label,
            QString::number(v) + (meaning.isEmpty() ? QString() : QStringLiteral("  ") + meaning));
    }

    void line(const TListStep &s, const QString &label, const QString &value = QString())
    {
        const QByteArray raw = m_data.mid(s.Start, s.End - s.Start);
        QString bytes = QString::fromLatin1(raw.left(6).toHex(' ').toUpper());
        if (raw.size() > 6)
            bytes += QStringLiteral(" ..");
        const QString described
            = value.isEmpty() ? label : label.leftJustified(18) + QLatin1Char(' ') + value;
        print(QStringLiteral("    %1  %2  %3\n").arg(s.Start, 6).arg(bytes, -20).arg(described));
    }

    const QByteArray &m_data;
    bool m_cellData;
    int m_col = 0;
    int m_row = 0;
};

// Decodes one of a grid's lists value by value into a scratch copy of what it
// fills, shaped as the grid is at this point of the loading; prints how far it
// got and the reader's message when it does not read.
void printList(const TComboGrid &grid, const FormProperty &p, bool cellData)
{
    print(QStringLiteral("    offset  %1  value\n").arg(QStringLiteral("bytes"), -20));
    const TListTrace trace = ListPrinter(p.value.bytes, cellData);
    GridModel cells(grid.ColCount(), grid.RowCount());
    TCellKindList kinds;
    const TFiler::TDefinedProperty property { p.name,
        [&](TReader &r) {
            if (cellData)
                ReadCellData(r, cells, trace);
            else
                ReadCellKind(r, kinds, trace);
        },
        nullptr, true };
    try {
        TFiler::ReadValue(property, p.value.bytes);
    } catch (const EReadError &e) {
        print(QStringLiteral("    error: %1\n").arg(e.Message));
    }
}

// Builds every grid of the description as a window would, printing its lists
// on the way; the first property a window would refuse ends it with EFormError.
void dumpGrids(const FormObject &object, const QString &path)
{
    const QString name = path.isEmpty() ? object.name : path + QLatin1Char('.') + object.name;
    const bool isGrid = object.className == QLatin1String("TComboGrid");
    std::unique_ptr<TComboGrid> grid(isGrid ? new TComboGrid : nullptr);
    for (const FormProperty &p : object.properties) {
        if (p.value.type == FormValue::Binary) {
            const bool data = p.name.compare(QLatin1String("CellData"), Qt::CaseInsensitive) == 0;
            const bool kind = p.name.compare(QLatin1String("CellKind"), Qt::CaseInsensitive) == 0;
            print(QStringLiteral("\n%1.%2 (line %3, %4 bytes)\n")
                      .arg(name, p.name)
                      .arg(p.line)
                      .arg(p.value.bytes.size()));
            if (!grid || !(data || kind))
                print(QStringLiteral("    not a grid list; bytes not decoded\n"));
            else
                printList(*grid, p, data);
        }
        // The properties of the window around the grid (Align, PopupMenu, ...)
        // are that window's matter.
        if (grid)
            ApplyComboGridProperty(*grid, p, object.file);
    }
    for (const FormObject &child : object.children)
        dumpGrids(child, name);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, kUsage, kMaxFormDepth, kMaxFormColCount, kMaxFormRowCount,
            kMaxFormColWidth, kMaxFormRowHeight);
        return kExitUsage;
    }
    const QString path
        = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(kBuiltIn);
    const QString shownName = argc == 2 ? path : QString::fromLatin1(kBuiltInName);

    // The grids are widgets that are never shown; no display is needed, and
    // none of the arguments is Qt's.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about the platform (no runtime directory, fonts) say nothing
    // about the description, and stderr is for what does.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            std::fprintf(stderr, "form-dump: %s\n", qPrintable(message));
    });
    int qtArgc = 1;
    char *qtArgv[] = { argv[0], nullptr };
    QApplication app(qtArgc, qtArgv);

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "form-dump: cannot read %s: %s\n", qPrintable(shownName),
            qPrintable(file.errorString()));
        return kExitUsage;
    }
    const QByteArray text = file.readAll();
    print(
        QStringLiteral("%1%2\n\n")
            .arg(shownName, argc == 2 ? QString() : QStringLiteral(" (built into create-table)")));
    print(text);
    if (!text.endsWith('\n'))
        print(QStringLiteral("\n"));
    int status = kExitOk;
    try {
        const FormObject root = ParseForm(text, shownName);
        print(QStringLiteral(
            "\nThe grids' lists, decoded (offsets in bytes from the start of each list):\n"));
        dumpGrids(root, QString());
    } catch (const EFormError &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "form-dump: %s\n", e.what());
        status = kExitRefused;
    }
    if (std::fflush(stdout) != 0 && writeError == 0)
        writeError = errno != 0 ? errno : EIO;
    if (writeError != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "form-dump: cannot write to standard output: %s\n",
            std::strerror(writeError != 0 ? writeError : EIO));
        if (status == kExitOk)
            status = kExitOutput;
    }
    return status;
}
