// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "cell_kinds_text.h"

#include "cell_kind.h"
#include "form_limits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ComboGrid {

namespace {

constexpr int kTextVersion = 1;

// The position in this table is the kind code, in the order of TCellKindType. Both writing and
// reading depend on it, so a new kind goes at the index equal to its code.
const QLatin1String kKindNames[] = { QLatin1String("normal"), QLatin1String("combo"),
    QLatin1String("button"), QLatin1String("check") };

// The table order is also the order in which names are written: bits 17 become "left|middle",
// whatever order the text they came from used.
const struct {
    QLatin1String name;
    int bit;
} kAlignNames[] = {
    { QLatin1String("left"), caLeft },
    { QLatin1String("center"), caCenter },
    { QLatin1String("right"), caRight },
    { QLatin1String("top"), caTop },
    { QLatin1String("middle"), caMiddle },
    { QLatin1String("bottom"), caBottom },
};
constexpr int kNamedAlignBits = caLeft | caCenter | caRight | caTop | caMiddle | caBottom;

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QJsonValue kindValue(int kind)
{
    // A code outside the table, such as 7, is written as the number 7, which the reader takes back
    // through its numeric branch.
    if (kind >= 0 && kind < int(std::size(kKindNames)))
        return QString(kKindNames[kind]);
    return kind;
}

// Names keep the form readable; a byte with bits no name stands for is written
// as the number, so that it reads back the same.
QJsonValue alignValue(int bits)
{
    // Bits 65 are caLeft plus a bit without a name. Writing "left" would lose that bit, so the
    // whole value goes out as 65.
    if (bits & ~kNamedAlignBits)
        return bits;
    QStringList names;
    for (const auto &a : kAlignNames) {
        if (bits & a.bit)
            names.append(a.name);
    }
    // Bits 0 give an empty string. The reader skips empty parts and gets 0 again, so no alignment
    // at all also survives the round trip.
    return names.join(QLatin1Char('|'));
}

// One column's JSON value read into the map: false with the reason when the
// value cannot stand for what the field holds.
class ColumnReader {
public:
    // The object and the map are held by reference, so both must outlive the reader. The map
    // should already hold the defaults, since a key missing from the object leaves its entry
    // untouched.
    ColumnReader(const QJsonObject &object, int column, QVariantMap &out)
        : m_object(object)
        , m_column(column)
        , m_out(out)
    {
    }

    // Set by fail(), and meaningful only after one of the reading methods has returned false.
    QString error;

    bool integer(const char *name, qint64 min, qint64 max)
    {
        const QJsonValue v = m_object.value(key(name));
        if (v.isUndefined())
            return true;
        const double d = v.toDouble(std::nan(""));
        // JSON numbers arrive as doubles: 3.0 passes as 3, while 2.5 is refused by the floor test.
        // The limits passed in lie within 32 bits, which a double holds exactly, so the comparison
        // is exact and the cast to int below cannot overflow.
        if (!v.isDouble() || d != std::floor(d) || d < double(min) || d > double(max))
            return fail(name, QStringLiteral("an integer from %1 to %2").arg(min).arg(max));
        m_out.insert(key(name), int(d));
        return true;
    }

    bool boolean(const char *name)
    {
        const QJsonValue v = m_object.value(key(name));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return fail(name, QStringLiteral("true or false"));
        m_out.insert(key(name), v.toBool());
        return true;
    }

    bool kind()
    {
        const QJsonValue v = m_object.value(QStringLiteral("kind"));
        if (v.isString()) {
            for (int k = 0; k < int(std::size(kKindNames)); ++k) {
                // The comparison is exact, so "Check" is refused where "check" gives 3.
                if (v.toString() == kKindNames[k]) {
                    m_out.insert(QStringLiteral("kind"), k);
                    return true;
                }
            }
            return fail("kind", QStringLiteral("normal, combo, button, check or a number"));
        }
        // Reached for a number, a missing key or any other type; integer() sorts these out. The
        // number 3 means the same as "check", and one up to 255 that names no kind is kept.
        return integer("kind", 0, std::numeric_limits<std::uint8_t>::max());
    }

    bool alignment(const char *name)
    {
        const QJsonValue v = m_object.value(key(name));
        if (!v.isString())
            return integer(name, 0, std::numeric_limits<std::uint8_t>::max());
        int bits = 0;
        // "left | middle" gives 1 | 16 = 17: blanks around a name are trimmed and a repeated name
        // changes nothing. One unknown name refuses the whole value, rather than dropping just
        // that part.
        const QStringList names = v.toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
        for (const QString &n : names) {
            int bit = 0;
            for (const auto &a : kAlignNames) {
                if (n.trimmed() == a.name)
                    bit = a.bit;
            }
            if (!bit)
                return fail(name,
                    QStringLiteral("names of left, center, right, top, middle, "
                                   "bottom joined by '|', or a number"));
            bits |= bit;
        }
        m_out.insert(key(name), bits);
        return true;
    }

    // Unlike the other readers, this one fills both map entries even when the keys are missing,
    // because the caller sets no defaults for them.
    bool items()
    {
        const QJsonValue v = m_object.value(QStringLiteral("items"));
        const QJsonValue o = m_object.value(QStringLiteral("itemObjects"));
        QStringList items;
        if (!v.isUndefined()) {
            if (!v.isArray())
                return fail("items", QStringLiteral("an array of strings"));
            for (const QJsonValue item : v.toArray()) {
                if (!item.isString())
                    return fail("items", QStringLiteral("an array of strings"));
                items.append(item.toString());
            }
        }
        QVariantList objects;
        if (!o.isUndefined()) {
            const QJsonArray array = o.toArray();
            // The type test is needed besides the size test: toArray() of a value that is no array
            // is empty, and would match a column without items. Objects given without items pass
            // only as an empty array.
            if (!o.isArray() || array.size() != items.size())
                return fail("itemObjects", QStringLiteral("an array of one integer per item"));
            for (const QJsonValue object : array) {
                const double d = object.toDouble(std::nan(""));
                if (!object.isDouble() || d != std::floor(d)
                    || d < double(std::numeric_limits<std::int32_t>::min())
                    || d > double(std::numeric_limits<std::int32_t>::max()))
                    return fail("itemObjects", QStringLiteral("an array of one integer per item"));
                objects.append(int(d));
            }
        } else {
            // The writer leaves out objects that are all 0, so they are filled in here, keeping
            // the two lists equally long.
            objects = QVariantList(items.size(), 0);
        }
        m_out.insert(QStringLiteral("items"), items);
        m_out.insert(QStringLiteral("itemObjects"), objects);
        return true;
    }

private:
    bool fail(const char *name, const QString &expected)
    {
        // Gives, for example: column 2: "indent" is not an integer from -128 to 127. Columns count
        // from 0.
        error
            = QStringLiteral("column %1: \"%2\" is not %3").arg(m_column).arg(key(name), expected);
        return false;
    }

    const QJsonObject &m_object;
    int m_column;
    QVariantMap &m_out;
};

// The keys that count as known. A key read by ColumnReader but absent here would still take
// effect, yet be reported as ignored.
const char *const kColumnKeys[] = { "kind", "cellAlign", "fixedAlign", "items", "itemObjects",
    "editable", "dropDownWidth", "indent", "editLimit" };

} // namespace

QString CellKindsToText(const QVariantList &kinds)
{
    if (kinds.isEmpty())
        return QString();
    const TCellKind d;
    QJsonArray columns;
    for (const QVariant &k : kinds) {
        const QVariantMap m = k.toMap();
        QJsonObject c;
        // Both sides must have gone through the same conversion, as the comparison is between JSON
        // values. A default kind, say, is compared as "normal" with "normal", and comparing it
        // with the bare code 0 would always write it.
        const auto put = [&](const char *name, const QJsonValue &value, const QJsonValue &def) {
            if (value != def)
                c.insert(key(name), value);
        };
        // A key missing from the map falls back to the default and is therefore not written.
        put("kind", kindValue(m.value(QStringLiteral("kind"), d.Kind).toInt()), kindValue(d.Kind));
        put("cellAlign", alignValue(m.value(QStringLiteral("cellAlign"), d.CellAlign).toInt()),
            alignValue(d.CellAlign));
        put("fixedAlign", alignValue(m.value(QStringLiteral("fixedAlign"), d.FixedAlign).toInt()),
            alignValue(d.FixedAlign));
        put("editable", m.value(QStringLiteral("editable"), d.Editable).toBool(), d.Editable);
        put("dropDownWidth", m.value(QStringLiteral("dropDownWidth"), d.DropDownWidth).toInt(),
            d.DropDownWidth);
        put("indent", m.value(QStringLiteral("indent"), d.Indent).toInt(), d.Indent);
        put("editLimit", m.value(QStringLiteral("editLimit"), d.EditLimit).toInt(), d.EditLimit);
        const QStringList items = m.value(QStringLiteral("items")).toStringList();
        const QVariantList objects = m.value(QStringLiteral("itemObjects")).toList();
        if (!items.isEmpty()) {
            c.insert(QStringLiteral("items"), QJsonArray::fromStringList(items));
            QJsonArray o;
            bool any = false;
            for (int i = 0; i < items.size(); ++i) {
                // Missing objects count as 0 and surplus ones are dropped, so the array has one
                // entry per item, as the reader demands.
                const int object = i < objects.size() ? objects[i].toInt() : 0;
                any = any || object != 0;
                o.append(object);
            }
            if (any)
                c.insert(QStringLiteral("itemObjects"), o);
        }
        // An all-default column is appended as an empty object too: the array position is the
        // column number, and skipping one would shift those after it.
        columns.append(c);
    }
    const QJsonObject root { { QStringLiteral("version"), kTextVersion },
        { QStringLiteral("columns"), columns } };
    return QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact));
}

std::optional<QVariantList> CellKindsFromText(
    const QString &text, QString *error, QStringList *ignored)
{
    // Every refusal goes through here, so *error is written only on failure, and a success leaves
    // what it held before.
    const auto fail = [&](const QString &why) -> std::optional<QVariantList> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const auto ignore = [&](const QString &what) {
        if (ignored)
            ignored->append(what);
    };
    // Blank text is a success with no columns, the counterpart of what CellKindsToText writes for
    // an empty list. Callers must tell this empty list from the nullopt of a refusal.
    if (text.trimmed().isEmpty())
        return QVariantList();

    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(QStringLiteral("not JSON at offset %1: %2")
                        .arg(parseError.offset)
                        .arg(parseError.errorString()));
    if (!doc.isObject())
        return fail(QStringLiteral("not a JSON object"));
    const QJsonObject root = doc.object();
    const QJsonValue version = root.value(QStringLiteral("version"));
    // Checked before anything else in the object, since the meaning of the other keys depends on
    // it. The string "1" is refused.
    if (!version.isDouble() || version.toDouble() != kTextVersion)
        return fail(QStringLiteral("\"version\" is not %1, the version this library reads")
                        .arg(kTextVersion));
    const QJsonValue columns = root.value(QStringLiteral("columns"));
    if (!columns.isArray())
        return fail(QStringLiteral("\"columns\" is not an array"));
    // *ignored is appended to, not cleared, and may already hold names when a later column makes
    // the whole reading fail.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (it.key() != QLatin1String("version") && it.key() != QLatin1String("columns"))
            ignore(QStringLiteral("unknown key \"%1\"").arg(it.key()));
    }
    const QJsonArray array = columns.toArray();
    // Checked before any column is read, so an oversized text costs no more than its parsing.
    if (array.size() > kMaxFormColCount)
        return fail(
            QStringLiteral("%1 columns, more than %2").arg(array.size()).arg(kMaxFormColCount));

    QVariantList out;
    for (int c = 0; c < array.size(); ++c) {
        if (!array[c].isObject())
            return fail(QStringLiteral("column %1 is not an object").arg(c));
        const QJsonObject object = array[c].toObject();
        const TCellKind d;
        // Starts from a new column's settings, so that keys the text omits end up with the values
        // the writer left them out for. The casts make the byte fields plain ints, the type the
        // reader inserts.
        QVariantMap m {
            { QStringLiteral("kind"), int(d.Kind) },
            { QStringLiteral("cellAlign"), int(d.CellAlign) },
            { QStringLiteral("fixedAlign"), int(d.FixedAlign) },
            { QStringLiteral("editable"), d.Editable },
            { QStringLiteral("dropDownWidth"), int(d.DropDownWidth) },
            { QStringLiteral("indent"), int(d.Indent) },
            { QStringLiteral("editLimit"), int(d.EditLimit) },
        };
        ColumnReader r(object, c, m);
        constexpr auto i32min = std::numeric_limits<std::int32_t>::min();
        constexpr auto i32max = std::numeric_limits<std::int32_t>::max();
        // The chain stops at the first fault, so r.error describes that one. Each range is that of
        // the descriptor's field, -128 to 127 for indent, so that a value accepted here is not cut
        // when it is stored there. One bad value discards the columns already read as well.
        if (!r.kind() || !r.alignment("cellAlign") || !r.alignment("fixedAlign") || !r.items()
            || !r.boolean("editable") || !r.integer("dropDownWidth", i32min, i32max)
            || !r.integer("indent", std::numeric_limits<std::int8_t>::min(),
                std::numeric_limits<std::int8_t>::max())
            || !r.integer("editLimit", i32min, i32max))
            return fail(r.error);
        // Runs only once the column's values have been accepted; an unknown key is reported with
        // its column but does not stop the reading.
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (std::find_if(std::begin(kColumnKeys), std::end(kColumnKeys),
                    [&](const char *k) { return it.key() == QLatin1String(k); })
                == std::end(kColumnKeys))
                ignore(QStringLiteral("column %1: unknown key \"%2\"").arg(c).arg(it.key()));
        }
        out.append(m);
    }
    return out;
}

} // namespace ComboGrid
