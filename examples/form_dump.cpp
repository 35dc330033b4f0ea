// form-dump [FILE]
//
// Prints a stored window description (the one built into create-table when no
// file is given), then every grid's "CellData" and "CellKind" lists decoded
// value by value: the byte offset, the bytes, what they stand for. A list that
// does not read shows how far it got and the reader's message; the exit status
// is then 1.
#include "cell_kind.h"
#include "form_file.h"
#include "form_stream.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

// The description create-table is built from, as a resource of tabletool_ui.
const char *const kBuiltIn = ":/forms/create_table.form";
const char *const kBuiltInName = "forms/create_table.form";

// Text leaves as UTF-8. fputs stops at the first zero byte, so a U+0000 has to be escaped before
// it gets here, as quoted() does.
void print(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
}

// Puts a string between single quotes, doubling each quote inside and writing control characters
// as \x and two hex digits, so that a value stays on one output line: it's followed by a tab
// prints as 'it''s\x09'.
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

// Names the set bits of an alignment byte, lowest first: 17 is bits 0 and 4 and gives [caLeft,
// caMiddle]; 0 gives []. Higher bits are not looked at, and the callers mask to the low byte.
QString alignment(int value)
{
    static const char *const names[] = {"caLeft", "caCenter", "caRight", "caTop", "caMiddle", "caBottom", "bit 6", "bit 7"};
    QStringList members;
    for (int bit = 0; bit < 8; ++bit) {
        if (value & (1 << bit))
            members << QLatin1String(names[bit]);
    }
    return QStringLiteral("[%1]").arg(members.join(QStringLiteral(", ")));
}

// The range test comes before the lookup because a stored byte can be up to 255, while the table
// has entries for 0 to 3 only.
QString kindName(int kind)
{
    static const char *const names[] = {"ckNormal", "ckCombo", "ckButton", "ckCheck"};
    return kind >= 0 && kind < 4 ? QLatin1String(names[kind]) : QStringLiteral("none of the four kinds");
}

// Walks one list with the stream reader, printing a line per value.
class ListDump {
public:
    explicit ListDump(const QByteArray &data)
        : m_data(data)
        , m_reader(data)
    {
    }

    // False when the list does not read; the reason has been printed.
    bool cellData()
    {
        return guarded([this] {
            at(QStringLiteral("list begins"), [&] { m_reader.ReadListBegin(); return QString(); });
            int cells = 0;
            // Each cell is three values in a fixed order: column, row, text. Nothing in the loop
            // names them, so a read left out or swapped would mislabel what follows. Cells are
            // numbered from 1.
            while (!m_reader.EndOfList()) {
                heading(QStringLiteral("cell %1").arg(++cells));
                const int col = integer(QStringLiteral("column"));
                const int row = integer(QStringLiteral("row"));
                string(QStringLiteral("text of (%1, %2)").arg(col).arg(row));
            }
            at(QStringLiteral("list ends: %1 cells").arg(cells), [&] { m_reader.ReadListEnd(); return QString(); });
        });
    }

    bool cellKind()
    {
        return guarded([this] {
            at(QStringLiteral("list begins"), [&] { m_reader.ReadListBegin(); return QString(); });
            int records = 0;
            // One record per column, numbered from 0, again told apart by order alone: kind, two
            // alignments, the items, then width, indent, limit and the editable flag.
            while (!m_reader.EndOfList()) {
                heading(QStringLiteral("column %1").arg(records++));
                // Only the low byte of the stored number decides the kind: 259 (0x103) prints as
                // "259  low byte 3, ckCheck". integer() hands back the number as stored, so the
                // result is masked once more before it is compared below.
                const int kind = integer(QStringLiteral("Kind"), [](int v) {
                    const int b = v & 0xFF;
                    return (b == v ? QString() : QStringLiteral("low byte %1, ").arg(b)) + kindName(b);
                }) & 0xFF;
                integer(QStringLiteral("FixedAlign"), [](int v) { return alignment(v & 0xFF); });
                integer(QStringLiteral("CellAlign"), [](int v) { return alignment(v & 0xFF); });
                const int n = integer(QStringLiteral("Items count"));
                // The count is what tells where the items stop; zero or a negative count reads
                // none. An item is followed by an object number only in a ckCheck record, so a
                // wrong kind here would put all later reads out of step.
                for (int j = 0; j < n; ++j) {
                    string(QStringLiteral("  Items[%1]").arg(j));
                    if (kind == ckCheck)
                        integer(QStringLiteral("  Items[%1] object").arg(j));
                }
                integer(QStringLiteral("DropDownWidth"));
                // The indent is taken as a signed byte, and a note appears only when that changes
                // the number: 255 reads as -1, 300 (0x12C) as 44, while 5 prints alone.
                integer(QStringLiteral("Indent"), [](int v) {
                    const int b = static_cast<std::int8_t>(static_cast<std::uint8_t>(v));
                    return b == v ? QString() : QStringLiteral("reads as %1").arg(b);
                });
                integer(QStringLiteral("EditLimit"));
                at(QStringLiteral("Editable"), [&] {
                    // The tag has to be looked at before ReadBoolean() takes the value, as the
                    // bool alone cannot tell a stored vaFalse from some other tag. Such a tag is
                    // shown as False together with its name.
                    const std::uint8_t tag = static_cast<std::uint8_t>(m_reader.NextValue());
                    const bool v = m_reader.ReadBoolean();
                    return tag == vaTrue || tag == vaFalse
                               ? QLatin1String(v ? "True" : "False")
                               : QStringLiteral("False (from %1)").arg(ValueTypeName(tag));
                });
            }
            at(QStringLiteral("list ends: %1 records").arg(records), [&] { m_reader.ReadListEnd(); return QString(); });
        });
    }

private:
    // Runs a walk and turns an EReadError into a printed line and false. Lines printed before the
    // error stay, which shows how far the list read. Bytes left over after the list also count as
    // an error; that check sits inside the try so that its message is printed in the same way.
    template<typename F>
    bool guarded(F walk)
    {
        try {
            walk();
            if (!m_reader.AtEnd())
                m_reader.Fail(QStringLiteral("the end of the list's bytes was expected at byte offset %1, but %2 more "
                                             "bytes follow")
                                  .arg(m_reader.Position())
                                  .arg(m_reader.Size() - m_reader.Position()));
            return true;
        } catch (const EReadError &e) {
            print(QStringLiteral("    error: %1\n").arg(e.Message));
            return false;
        }
    }

    // The 30 blanks stand for the offset (6), a gap (2), the bytes (20) and a gap (2), which puts
    // the heading in the value column of the lines at() prints.
    void heading(const QString &text) { print(QStringLiteral("    %1%2\n").arg(QString(30, QLatin1Char(' ')), text)); }

    // Reads one value with read(), then prints its offset, its bytes, the label
    // and what read() made of it.
    template<typename F>
    void at(const QString &label, F read)
    {
        // The bytes of a value are found by the reader's position before and after read(), so
        // read() must take exactly the value the label names. If it throws, no line is printed for
        // that value.
        const qsizetype start = m_reader.Position();
        const QString value = read();
        QByteArray raw = m_data.mid(start, m_reader.Position() - start);
        // At most six bytes are shown: 17 characters of spaced hex, and 3 more for " .." when
        // there are others, fill the column of 20 exactly.
        QString bytes = QString::fromLatin1(raw.left(6).toHex(' ').toUpper());
        if (raw.size() > 6)
            bytes += QStringLiteral(" ..");
        const QString described = value.isEmpty() ? label : label.leftJustified(18) + QLatin1Char(' ') + value;
        // The described text goes in last because it can hold text from the file, and a later
        // arg() would take a %1 in it for a place to fill.
        print(QStringLiteral("    %1  %2  %3\n").arg(start, 6).arg(bytes, -20).arg(described));
    }

    // Prints one integer and returns it as stored, unmasked. The optional meaning() gets the same
    // number; when it returns an empty string the number is printed alone.
    int integer(const QString &label, const std::function<QString(int)> &meaning = nullptr)
    {
        int v = 0;
        at(label, [&] {
            v = m_reader.ReadInteger();
            const QString extra = meaning ? meaning(v) : QString();
            return QString::number(v) + (extra.isEmpty() ? QString() : QStringLiteral("  ") + extra);
        });
        return v;
    }

    // The size shown is that of the text in UTF-8, not its number of characters: a single é counts
    // as 2 bytes.
    void string(const QString &label)
    {
        at(label, [&] {
            const QString s = m_reader.ReadString();
            return QStringLiteral("%1  (%2 bytes)").arg(quoted(s)).arg(s.toUtf8().size());
        });
    }

    // A reference, not a copy: the bytes must outlive this object. In dumpLists() they belong to
    // the FormObject being walked.
    const QByteArray &m_data;
    // Its position moves on with each read, so an object decodes one list once; dumpLists() makes
    // a new one per property.
    TReader m_reader;
};

// Visits an object's own properties, then its children, passing the dotted name down
// (Window.Panel.Grid). The result is false if any list below failed.
bool dumpLists(const FormObject &object, const QString &path)
{
    bool ok = true;
    const QString name = path.isEmpty() ? object.name : path + QLatin1Char('.') + object.name;
    for (const FormProperty &p : object.properties) {
        if (p.value.type != FormValue::Binary)
            continue;
        const bool data = p.name.compare(QLatin1String("CellData"), Qt::CaseInsensitive) == 0;
        const bool kind = p.name.compare(QLatin1String("CellKind"), Qt::CaseInsensitive) == 0;
        print(QStringLiteral("\n%1.%2 (line %3, %4 bytes)\n").arg(name, p.name).arg(p.line).arg(p.value.bytes.size()));
        // Other binary properties are listed but do not affect the result.
        if (object.className != QLatin1String("TComboGrid") || !(data || kind)) {
            print(QStringLiteral("    not a grid list; bytes not decoded\n"));
            continue;
        }
        print(QStringLiteral("    offset  %1  value\n").arg(QStringLiteral("bytes"), -20));
        ListDump dump(p.value.bytes);
        // The decoding stands left of && so that it runs even after an earlier list has failed;
        // the other way round, the first failure would silence the rest. The recursion below does
        // the same.
        ok = (data ? dump.cellData() : dump.cellKind()) && ok;
    }
    for (const FormObject &child : object.children)
        ok = dumpLists(child, name) && ok;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    // An argument with a leading dash is taken for an option and gets the usage text; a file so
    // named can be given as ./-name.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fprintf(stderr, "usage: form-dump [FILE]\n"
                             "Prints a stored window description and decodes its grids' CellData and CellKind\n"
                             "lists; without FILE, the description built into create-table.\n");
        return 2;
    }
    // QFile reads a path starting with ":/" from the resources, so one open and read below serves
    // both cases.
    const QString path = argc == 2 ? QString::fromLocal8Bit(argv[1]) : QString::fromLatin1(kBuiltIn);
    const QString shownName = argc == 2 ? path : QString::fromLatin1(kBuiltInName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "form-dump: cannot read %s: %s\n", qPrintable(shownName), qPrintable(file.errorString()));
        return 2;
    }
    const QByteArray text = file.readAll();
    print(QStringLiteral("%1%2\n\n").arg(shownName, argc == 2 ? QString() : QStringLiteral(" (built into create-table)")));
    // Written as raw bytes rather than through print(), so the text comes out exactly as stored,
    // zero bytes and invalid UTF-8 included.
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    if (!text.endsWith('\n'))
        print(QStringLiteral("\n"));
    try {
        // Parsing comes after the text is printed, so a description that does not parse is still
        // shown. root owns the bytes the lists are decoded from and lives until dumpLists()
        // returns.
        const FormObject root = ParseForm(text, shownName);
        print(QStringLiteral("\nThe grids' lists, decoded (offsets in bytes from the start of each list):\n"));
        return dumpLists(root, QString()) ? 0 : 1;
    } catch (const EFormError &e) {
        // stdout may be buffered and stderr is not; flushing first keeps the message after the
        // text when both go to the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "form-dump: %s\n", e.what());
        return 1;
    }
}
