// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The Designer plugin as Designer uses it: loaded from its file, it makes a
// grid whose properties Designer sets and reads back through the meta-object,
// shows its icon, and offers the column kinds dialog in the grid's task menu;
// the kinds reach the form as the cellKindsText property.
#include "cell_kinds_dialog.h"
#include "combo_grid.h"
#include "qt_printers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// A form editor with nothing but an extension manager: what the plugin's
// initialize() registers its task menu with. The plugin is loaded once per
// process and initialized once, so every test shares this one.
class ExtensionOnlyCore : public QDesignerFormEditorInterface {
public:
    // The manager gets this core as its QObject parent, so it is deleted with the core.
    ExtensionOnlyCore() { setExtensionManager(new QExtensionManager(this)); }
};

// Gives a test the loaded plugin, initialized, and the extension manager to ask for task menus. A
// test gets its own loader, but loaders of the same file share one plugin instance, so state the
// plugin keeps carries over from test to test.
class DesignerPluginTest : public testing::Test {
protected:
    void SetUp() override
    {
        // DESIGNER_PLUGIN has to expand to a string literal, the only thing QStringLiteral
        // accepts.
        loader.setFileName(QStringLiteral(DESIGNER_PLUGIN));
        // A fatal failure in SetUp keeps gtest from running the test body, so the tests use plugin
        // and manager without checking them for null.
        ASSERT_TRUE(loader.load()) << qPrintable(loader.errorString());
        plugin = qobject_cast<QDesignerCustomWidgetInterface *>(loader.instance());
        ASSERT_NE(plugin, nullptr) << "the plugin's instance is a custom widget interface";
        // The core outlives the single test on purpose. SetUp calls initialize() again with this
        // same object, so a plugin that registers its factory on the first call alone has still
        // registered it with the manager the later tests query; a core made anew for each test
        // would have an empty manager from the second test on.
        static ExtensionOnlyCore core;
        plugin->initialize(&core);
        manager = core.extensionManager();
    }

    // Its destructor does not unload the library: without an explicit unload() the plugin stays in
    // memory until the process ends.
    QPluginLoader loader;
    // Belongs to the loaded plugin and must not be deleted here.
    QDesignerCustomWidgetInterface *plugin = nullptr;
    QExtensionManager *manager = nullptr;
};

// The warnings Qt reports while it lives.
class WarningLog {
public:
    // Qt takes a plain function as its handler, so the lambda can capture nothing and reaches the
    // log through the static s_log. The pointer is set before the handler is installed, or a
    // message in between would find it null. As s_log is shared, logs must not overlap in
    // lifetime.
    WarningLog()
    {
        s_log = this;
        m_previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &text) {
                // Messages of other types are neither recorded nor passed on to the earlier
                // handler while the log lives.
                if (type == QtWarningMsg)
                    s_log->messages.append(text);
            });
    }
    ~WarningLog()
    {
        // The handler goes first and the pointer second, the reverse of the constructor, so the
        // lambda is no longer called once s_log is null.
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    QString all() const { return messages.join(QLatin1Char('\n')); }

    // One entry per warning in order of arrival, so tests can count them as well as search their
    // text.
    QStringList messages;

private:
    static inline WarningLog *s_log = nullptr;
    // The handler in force before this log, put back by the destructor.
    QtMessageHandler m_previous;
};

// Runs answer on the next modal window once it has opened.
void answerNextDialog(std::function<void(QWidget *)> answer)
{
    // Opening a modal dialog blocks its caller, so the answer is set up beforehand and runs from
    // the dialog's own event loop. The timer is on the heap because it outlives this function; it
    // looks for a modal window every 10 ms and deletes itself when it has found one.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // Stopped before answering, so that events processed inside the answer cannot bring
            // another tick and answer twice. Deletion is deferred because the timer is still
            // emitting, and the lambda being run, with the answer it holds, would go with it.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Finds a descendant at any depth by type and object name. A missing widget fails the test but is
// returned as null, since ASSERT needs a function returning void; an answer that still has to
// close its dialog checks the pointer first.
template <typename T> T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Picks the entry of a combo box whose data is value, as a user does.
void choose(QComboBox *box, int value)
{
    // findData gives -1 for a value not in the list, and setting that index would silently clear
    // the selection, hence the check. The ASSERT leaves this function only; the caller goes on.
    const int index = box->findData(value);
    ASSERT_GE(index, 0) << value;
    // Emits currentIndexChanged if the index differs from the current one, but not activated,
    // which Qt keeps for a real user's choice.
    box->setCurrentIndex(index);
}

TEST_F(DesignerPluginTest, DescribesTheGridForTheWidgetBox)
{
    // The metadata is read from the library file, apart from the instance, and the IID there tells
    // which interface the plugin claims to offer.
    EXPECT_EQ(loader.metaData().value("IID").toString(),
        "org.qt-project.Qt.QDesignerCustomWidgetInterface");
    EXPECT_EQ(plugin->name(), "ComboGrid::TComboGrid");
    EXPECT_EQ(plugin->includeFile(), "ComboGrid/combo_grid.h");
    EXPECT_FALSE(plugin->isContainer());
    EXPECT_TRUE(plugin->isInitialized());
    // Designer takes the class and the object name of a dropped widget from here.
    QXmlStreamReader xml(plugin->domXml());
    QString widgetClass, widgetName;
    while (!xml.atEnd()) {
        // Only the first widget element counts: once widgetClass is filled, widgets nested further
        // in are passed over.
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("widget") && widgetClass.isEmpty()) {
            widgetClass = xml.attributes().value("class").toString();
            widgetName = xml.attributes().value("name").toString();
        }
    }
    // A parse error also makes atEnd() true and ends the loop, so broken XML shows up here and not
    // as an endless loop.
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    // Has to be the same class that name() gives above.
    EXPECT_EQ(widgetClass, "ComboGrid::TComboGrid");
    EXPECT_FALSE(widgetName.isEmpty());
}

TEST_F(DesignerPluginTest, HasAnIconThatDraws)
{
    const QIcon icon = plugin->icon();
    ASSERT_FALSE(icon.isNull());
    // The widget box draws it at 22 pixels or so: it has to come out as a
    // picture there, not an empty one (a missing resource or image plugin).
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(image.isNull());
    // Counts the fully opaque pixels; each comparison adds 0 or 1.
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) == 255;
    }
    // More than half must be opaque: at 22 by 22 that is at least 243 of 484. The size is taken
    // from the image because a pixmap may be larger on a scaled screen or smaller than asked for.
    EXPECT_GT(opaque, image.width() * image.height() / 2);
}

TEST_F(DesignerPluginTest, CreatesAGridWhosePropertiesRoundTrip)
{
    QWidget form;
    QWidget *w = plugin->createWidget(&form);
    ASSERT_NE(w, nullptr);
    // The plugin has to pass the parent on; the form then owns the grid and deletes it at the end
    // of the test.
    EXPECT_EQ(w->parent(), &form);
    auto *grid = qobject_cast<TComboGrid *>(w);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(w->metaObject()->className(), QByteArray("ComboGrid::TComboGrid"));

    // Each value is written through the meta-object and read by the C++ getter, so a property
    // wired to the wrong member is noticed. The cases share one grid and build on each other:
    // fixedCols 2 and fixedRows 3 are set when it already has 7 columns and 9 rows.
    const struct {
        const char *name;
        QVariant value;
        int (*read)(const TComboGrid &);
    } cases[] = {
        { "colCount", 7, [](const TComboGrid &g) { return g.ColCount(); } },
        { "rowCount", 9, [](const TComboGrid &g) { return g.RowCount(); } },
        { "fixedCols", 2, [](const TComboGrid &g) { return g.FixedCols(); } },
        { "fixedRows", 3, [](const TComboGrid &g) { return g.FixedRows(); } },
        { "defaultColWidth", 51, [](const TComboGrid &g) { return g.DefaultColWidth(); } },
        { "defaultRowHeight", 17, [](const TComboGrid &g) { return g.DefaultRowHeight(); } },
        // A flags property, as Designer edits it.
        { "options", QVariant::fromValue(TGridOptions(goEditing | goTabs)),
            [](const TComboGrid &g) { return int(g.Options()); } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // setProperty returns false for a name the class does not declare, though it then stores a
        // dynamic property that would read back equal. The ASSERT tells the two apart.
        ASSERT_TRUE(w->setProperty(c.name, c.value));
        EXPECT_EQ(w->property(c.name), c.value);
        // The flags value is unwrapped by its own type and the others as integers, so that both
        // can be compared with the int the getter returns.
        const int expected = c.value.metaType() == QMetaType::fromType<TGridOptions>()
            ? int(c.value.value<TGridOptions>())
            : c.value.toInt();
        EXPECT_EQ(c.read(*grid), expected);
    }
    // The position in the list is the column: the empty map leaves column 0 at its defaults and
    // the second map describes column 1.
    const QVariantList kinds { QVariantMap {},
        QVariantMap { { "kind", int(ckCheck) }, { "items", QStringList { "Yes", "No" } },
            { "itemObjects", QVariantList { 0, 1 } } } };
    ASSERT_TRUE(w->setProperty("cellKinds", kinds));
    EXPECT_EQ(grid->GetCellKind(1)->Kind, ckCheck);
    EXPECT_EQ(w->property("cellKinds").toList().value(1).toMap().value("items").toStringList(),
        (QStringList { "Yes", "No" }));
}

TEST_F(DesignerPluginTest, CellKindsAreStoredInTheFormAsTextOnly)
{
    const QMetaObject &meta = TComboGrid::staticMetaObject;
    // indexOfProperty gives -1 for an unknown name, which leads to an invalid QMetaProperty and
    // not a crash; isValid() catches it.
    const QMetaProperty text = meta.property(meta.indexOfProperty("cellKindsText"));
    ASSERT_TRUE(text.isValid());
    EXPECT_TRUE(text.isWritable());
    EXPECT_TRUE(text.isStored());
    EXPECT_TRUE(text.isDesignable());
    EXPECT_EQ(text.metaType(), QMetaType::fromType<QString>());
    // One form of the kinds in a form file: Designer neither shows nor stores
    // the list of maps, which it cannot write anyway.
    const QMetaProperty list = meta.property(meta.indexOfProperty("cellKinds"));
    // Needed before the two checks below, as an invalid property answers false to both and they
    // would pass for a property that does not exist.
    ASSERT_TRUE(list.isValid());
    EXPECT_FALSE(list.isStored());
    EXPECT_FALSE(list.isDesignable());
}

TEST_F(DesignerPluginTest, TaskMenuOffersTheKindsDialogForTheGridOnly)
{
    QWidget form;
    QWidget *w = plugin->createWidget(&form);
    // Asks the manager's registered factories for a task menu for this object; null means none of
    // them offers one.
    auto *menu = qt_extension<QDesignerTaskMenuExtension *>(manager, w);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->taskActions().size(), 1);
    EXPECT_EQ(menu->taskActions()[0]->text(), "Edit Column Kinds...");
    EXPECT_EQ(menu->preferredEditAction(), menu->taskActions()[0]);
    // Declared after the form, so destroyed before it: the child leaves the form's list of
    // children before the form deletes those that remain.
    QWidget other(&form);
    EXPECT_EQ(qt_extension<QDesignerTaskMenuExtension *>(manager, &other), nullptr);
}

// The real dialog, opened from the task menu and answered as a user would:
// the grid is not on a Designer form here, so the property is set directly
// (tst_designer_form_editor checks the path through a real form's cursor).
TEST_F(DesignerPluginTest, TaskMenuDialogEditsAColumnAndWritesIt)
{
    QWidget form;
    auto *grid = qobject_cast<TComboGrid *>(plugin->createWidget(&form));
    ASSERT_NE(grid, nullptr);
    grid->setColCount(3);
    // Describes two of the three columns. Column 2, edited below, has no descriptor yet, so
    // accepting the dialog has to create one.
    grid->setCellKindsText(R"({"version":1,"columns":[{},{"kind":"combo","items":["a"]}]})");
    auto *menu = qt_extension<QDesignerTaskMenuExtension *>(manager, grid);
    ASSERT_NE(menu, nullptr);

    bool answered = false;
    // Stays -1 if the list is not found, which differs from a list with no rows.
    int listed = -1;
    // Capturing locals by reference works because trigger() below returns only after the dialog
    // has closed. The null checks let the answer reach accept() even when a widget is missing;
    // otherwise the dialog would stay open and the test would hang.
    answerNextDialog([&](QWidget *dialog) {
        auto *columns = child<QListWidget>(dialog, "columns");
        listed = columns ? columns->count() : -1;
        if (columns)
            columns->setCurrentRow(2);
        if (auto *kind = child<QComboBox>(dialog, "kind"))
            choose(kind, ckCheck);
        if (auto *add = child<QPushButton>(dialog, "addItem")) {
            add->click();
            add->click();
        }
        // The row count is checked first because item() returns null for a cell that does not
        // exist.
        if (auto *items = child<QTableWidget>(dialog, "items"); items && items->rowCount() == 2) {
            items->item(0, 0)->setText(QStringLiteral("済"));
            items->item(1, 0)->setText(QStringLiteral("未"));
            // Column 0 of the table holds the item's text and column 1 its object, set here as a
            // number. Row 0 is left alone, so its object is expected to be the 0 a new item starts
            // with.
            items->item(1, 1)->setData(Qt::EditRole, 1);
        }
        answered = true;
        static_cast<QDialog *>(dialog)->accept();
    });
    // Runs the dialog to its end, the answer included, so the results can be checked right after.
    menu->preferredEditAction()->trigger();
    EXPECT_TRUE(answered);
    EXPECT_EQ(listed, 3) << "one row per column";
    EXPECT_EQ(grid->GetCellKind(1)->Kind, ckCombo) << "a column not edited stays";
    const TCellKind *k = grid->GetCellKind(2);
    EXPECT_EQ(k->Kind, ckCheck);
    ASSERT_EQ(k->Items.Count(), 2);
    EXPECT_EQ(k->Items[0], QStringLiteral("済"));
    EXPECT_EQ(k->Items.Objects(0), 0);
    EXPECT_EQ(k->Items[1], QStringLiteral("未"));
    EXPECT_EQ(k->Items.Objects(1), 1);

    // Cancel writes nothing.
    const QString before = grid->cellKindsText();
    answerNextDialog([](QWidget *dialog) {
        if (auto *kind = child<QComboBox>(dialog, "kind"))
            choose(kind, ckButton);
        static_cast<QDialog *>(dialog)->reject();
    });
    menu->preferredEditAction()->trigger();
    EXPECT_EQ(grid->cellKindsText(), before);
}

// Builds a column's complete map: all nine fields at their defaults, with the given ones put over
// them. The tests compare whole maps, so a field left out would count as a difference.
QVariantMap column(std::initializer_list<std::pair<const QString, QVariant>> fields)
{
    // The defaults are read from a fresh descriptor and not spelled out, so the tests follow if
    // they change.
    const TCellKind d;
    QVariantMap m { { "kind", int(d.Kind) }, { "cellAlign", int(d.CellAlign) },
        { "fixedAlign", int(d.FixedAlign) }, { "items", QStringList() },
        { "itemObjects", QVariantList() }, { "editable", d.Editable },
        { "dropDownWidth", int(d.DropDownWidth) }, { "indent", int(d.Indent) },
        { "editLimit", int(d.EditLimit) } };
    for (const auto &[key, value] : fields)
        m.insert(key, value);
    return m;
}

// Each case edits one field of column 1 of the dialog (two columns, the
// second stored with values the editor cannot all show) and expects the
// column's map to change in that field only.
TEST(CellKindsDialog, EachEditChangesItsFieldOnly)
{
    // Awkward on purpose: left and right set together, an extra bit 64, an empty item, a negative
    // object and a very large width. An alignment edit must replace only its own direction.
    // Choosing caTop turns caLeft | caRight | caBottom | 64 into caLeft | caRight | caTop | 64,
    // while choosing caCenter clears both left and right and keeps caBottom | 64.
    const QVariantMap stored = column({ { "kind", int(ckCombo) },
        { "cellAlign", caLeft | caRight | caBottom | 64 }, { "fixedAlign", caCenter | caTop },
        { "items", QStringList { "x", "" } }, { "itemObjects", QVariantList { 5, -1 } },
        { "dropDownWidth", 99999 }, { "indent", -3 }, { "editLimit", 12 } });
    // edit works on the dialog's widgets as a user would; expect makes the same change to a copy
    // of the stored map.
    const struct {
        const char *name;
        std::function<void(QWidget *)> edit;
        std::function<void(QVariantMap &)> expect;
    } cases[] = {
        { "nothing", [](QWidget *) {}, [](QVariantMap &) {} },
        { "kind", [](QWidget *d) { choose(child<QComboBox>(d, "kind"), ckCheck); },
            [](QVariantMap &m) { m["kind"] = int(ckCheck); } },
        { "cell alignment, vertical: the horizontal bits stay",
            [](QWidget *d) { choose(child<QComboBox>(d, "cellAlignV"), caTop); },
            [](QVariantMap &m) { m["cellAlign"] = caLeft | caRight | caTop | 64; } },
        { "cell alignment, horizontal",
            [](QWidget *d) { choose(child<QComboBox>(d, "cellAlignH"), caCenter); },
            [](QVariantMap &m) { m["cellAlign"] = caCenter | caBottom | 64; } },
        { "heading alignment",
            [](QWidget *d) { choose(child<QComboBox>(d, "fixedAlignH"), caRight); },
            [](QVariantMap &m) { m["fixedAlign"] = caRight | caTop; } },
        { "item text and object",
            [](QWidget *d) {
                auto *items = child<QTableWidget>(d, "items");
                // Changes the text of one row and the object of the other, which shows that the
                // two lists are updated independently and stay in step by row.
                items->item(1, 0)->setText(QStringLiteral("いいえ"));
                items->item(0, 1)->setData(Qt::EditRole, 1);
            },
            [](QVariantMap &m) {
                m["items"] = QStringList { "x", "いいえ" };
                m["itemObjects"] = QVariantList { 1, -1 };
            } },
        { "item removed",
            [](QWidget *d) {
                // The remove button works on the current row, so one has to be chosen first. Text
                // and object leave together: without "x" and 5, the empty item and its -1 remain.
                child<QTableWidget>(d, "items")->setCurrentCell(0, 0);
                child<QPushButton>(d, "removeItem")->click();
            },
            [](QVariantMap &m) {
                m["items"] = QStringList { "" };
                m["itemObjects"] = QVariantList { -1 };
            } },
        { "item added, empty", [](QWidget *d) { child<QPushButton>(d, "addItem")->click(); },
            [](QVariantMap &m) {
                // The new item goes to the end with empty text and object 0, and the empty item
                // already there is not merged with it.
                m["items"] = QStringList { "x", "", "" };
                m["itemObjects"] = QVariantList { 5, -1, 0 };
            } },
        { "editable", [](QWidget *d) { child<QCheckBox>(d, "editable")->setChecked(false); },
            [](QVariantMap &m) { m["editable"] = false; } },
        { "drop-down width", [](QWidget *d) { child<QSpinBox>(d, "dropDownWidth")->setValue(120); },
            [](QVariantMap &m) { m["dropDownWidth"] = 120; } },
        { "indent", [](QWidget *d) { child<QSpinBox>(d, "indent")->setValue(0); },
            [](QVariantMap &m) { m["indent"] = 0; } },
        { "edit limit", [](QWidget *d) { child<QSpinBox>(d, "editLimit")->setValue(0); },
            [](QVariantMap &m) { m["editLimit"] = 0; } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCellKindsDialog dialog({ column({}), stored }, 2);
        // Editors act on the current column, so it is chosen before the edit. Showing it fills the
        // editors, and the first case checks that this alone writes nothing back, even for values
        // an editor cannot show.
        dialog.setCurrentColumn(1);
        c.edit(&dialog);
        // Starts from the stored map, so a field that expect does not touch is required to be
        // unchanged.
        QVariantMap expected = stored;
        c.expect(expected);
        const QVariantList kinds = dialog.kinds();
        ASSERT_EQ(kinds.size(), 2);
        EXPECT_EQ(kinds[0].toMap(), column({})) << "the other column stays";
        EXPECT_EQ(kinds[1].toMap(), expected);
    }
}

TEST(CellKindsDialog, ListsColumnsUpToTheCountAndKeepsTheRest)
{
    const QVariantList four { column({}), column({}), column({ { "kind", int(ckButton) } }),
        column({ { "kind", 9 } }) };
    {
        // Columns beyond the count are neither listed nor lost.
        TCellKindsDialog dialog(four, 2);
        EXPECT_EQ(child<QListWidget>(&dialog, "columns")->count(), 2);
        // kinds() returns all four columns although two are listed, so accepting the dialog would
        // not cut the others off.
        EXPECT_EQ(dialog.kinds(), four);
    }
    {
        // A kind byte of no kind shows as itself and stays unless changed.
        TCellKindsDialog dialog(four, 4);
        dialog.setCurrentColumn(3);
        EXPECT_EQ(child<QComboBox>(&dialog, "kind")->currentText(), "Other (9)");
        EXPECT_EQ(child<QListWidget>(&dialog, "columns")->item(3)->text(), "Column 3: Other (9)");
        EXPECT_EQ(dialog.kinds(), four);
    }
    {
        // Columns the grid has no descriptor for yet: listed, and given one
        // only as far as an edit reaches.
        TCellKindsDialog dialog({ column({}) }, 4);
        // Listing four columns makes no descriptors: the one passed in is still the only one.
        EXPECT_EQ(dialog.kinds().size(), 1);
        dialog.setCurrentColumn(2);
        choose(child<QComboBox>(&dialog, "kind"), ckCombo);
        // Editing column 2 adds a default column 1 to fill the gap, but nothing for column 3, so
        // three entries result.
        EXPECT_EQ(dialog.kinds(),
            (QVariantList { column({}), column({}), column({ { "kind", int(ckCombo) } }) }));
    }
}

// Every field at values a program may set, written as text by one grid and
// read by another: the kinds come back the same, and so does the text.
TEST(CellKindsText, RoundTripsEveryField)
{
    // Kind bytes 4 and 255 have no name and indents -128 and 127 are the ends of a signed byte;
    // such values have to survive the text as well as the named ones do.
    const struct {
        const char *name;
        QVariantList kinds;
    } cases[] = {
        { "none", {} },
        { "defaults", { column({}), column({}) } },
        { "every kind",
            { column({ { "kind", int(ckNormal) }, { "items", QStringList { "!99;1;_", "0.00" } } }),
                column({ { "kind", int(ckCombo) }, { "items", QStringList { "東京", "大阪" } },
                    { "editable", false }, { "dropDownWidth", 240 } }),
                column(
                    { { "kind", int(ckButton) }, { "items", QStringList { "%%USECELLDATA%%" } } }),
                column({ { "kind", int(ckCheck) }, { "items", QStringList { "はい", "いいえ" } },
                    { "itemObjects", QVariantList { 1, 0 } } }) } },
        { "alignments",
            { column({ { "cellAlign", caRight | caBottom }, { "fixedAlign", caCenter | caTop } }),
                column({ { "cellAlign", 0 }, { "fixedAlign", caLeft | caCenter | caRight } }),
                column({ { "cellAlign", 0xFF }, { "fixedAlign", 64 | caMiddle } }) } },
        { "items: empty ones, objects at the limits, quotes and backslashes",
            { column({ { "items", QStringList { "", "\"a\\b\"", "", "<&>" } },
                { "itemObjects", QVariantList { INT_MIN, 0, INT_MAX, -1 } } }) } },
        { "numbers at the limits and a kind byte of no kind",
            { column({ { "kind", 255 }, { "indent", -128 }, { "dropDownWidth", INT_MAX },
                  { "editLimit", INT_MIN } }),
                column({ { "kind", 4 }, { "indent", 127 }, { "dropDownWidth", -1 } }) } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TComboGrid source;
        source.setCellKindValues(c.kinds);
        const QString text = source.cellKindsText();
        TComboGrid target;
        // The target starts with a check column so that reading has to replace what is there. In
        // the case "none" the text is empty and this column has to go.
        target.setCellKindsText(R"({"version":1,"columns":[{"kind":"check"}]})");
        // Created after the line above, so it holds warnings from reading the text under test and
        // no others.
        WarningLog log;
        target.setCellKindsText(text);
        EXPECT_TRUE(log.messages.isEmpty()) << qPrintable(log.all());
        // Compared with what the source grid reports and not with the case's own list, since the
        // grid may complete what it was given, such as objects for items that came without any.
        EXPECT_EQ(target.cellKindValues(), source.cellKindValues()) << qPrintable(text);
        EXPECT_EQ(target.cellKindsText(), text);
    }
}

TEST(CellKindsText, IsReadableAndStable)
{
    TComboGrid grid;
    // A grid without descriptors gives an empty text, not an object with an empty column list.
    EXPECT_EQ(grid.cellKindsText(), "");
    grid.setCellKindValues({ column({}),
        column({ { "kind", int(ckCheck) }, { "cellAlign", caCenter | caMiddle },
            { "items", QStringList { "はい", "いいえ" } },
            { "itemObjects", QVariantList { 0, 1 } } }),
        column({ { "kind", int(ckCombo) }, { "items", QStringList { "a", "b" } } }) });
    // Fields at their defaults are left out, so column 0 is just {}, and the combo column shows no
    // itemObjects because it was given none. The keys come in alphabetical order, which keeps the
    // text the same from one save to the next. The two raw literals join into one string.
    EXPECT_EQ(grid.cellKindsText(),
        R"({"columns":[{},{"cellAlign":"center|middle","itemObjects":[0,1],"items":["はい","いいえ"],)"
        R"("kind":"check"},{"items":["a","b"],"kind":"combo"}],"version":1})");
}

// A text that cannot be read whole is refused: a warning says why, and the
// kinds the grid had stay.
TEST(CellKindsText, RefusesMalformedTextAndKeepsTheKinds)
{
    // The numbers lie just past what is accepted: 256 for a byte, 128 for a signed byte,
    // 2147483648 for a 32-bit integer. The last text repeats "{}," 65536 times and adds one more
    // {}, which makes 65537 columns. warning is a fragment the message has to contain.
    const struct {
        const char *name;
        QString text;
        const char *warning;
    } cases[] = {
        { "not JSON", R"({"version":1,"columns":[)", "not JSON" },
        { "not an object", R"([{"kind":"combo"}])", "not a JSON object" },
        { "no version", R"({"columns":[]})", "\"version\"" },
        { "a later version", R"({"version":2,"columns":[]})", "\"version\"" },
        { "columns not a list", R"({"version":1,"columns":{}})", "\"columns\"" },
        { "a column not an object", R"({"version":1,"columns":[{},3]})", "column 1 is not" },
        { "a kind of no name", R"({"version":1,"columns":[{"kind":"dropdown"}]})", "\"kind\"" },
        { "a kind beyond a byte", R"({"version":1,"columns":[{"kind":256}]})", "\"kind\"" },
        { "a fraction", R"({"version":1,"columns":[{"indent":1.5}]})", "\"indent\"" },
        { "an indent beyond its byte", R"({"version":1,"columns":[{"indent":128}]})",
            "\"indent\"" },
        { "a width beyond 32 bits", R"({"version":1,"columns":[{"dropDownWidth":2147483648}]})",
            "\"dropDownWidth\"" },
        { "an alignment of no name", R"({"version":1,"columns":[{"cellAlign":"left|up"}]})",
            "\"cellAlign\"" },
        { "an alignment beyond a byte", R"({"version":1,"columns":[{"fixedAlign":300}]})",
            "\"fixedAlign\"" },
        { "items not a list", R"({"version":1,"columns":[{"items":"a"}]})", "\"items\"" },
        { "an item not a string", R"({"version":1,"columns":[{"items":["a",1]}]})", "\"items\"" },
        { "fewer objects than items",
            R"({"version":1,"columns":[{"items":["a","b"],"itemObjects":[1]}]})",
            "\"itemObjects\"" },
        { "an object not an integer",
            R"({"version":1,"columns":[{"items":["a"],"itemObjects":["1"]}]})", "\"itemObjects\"" },
        { "editable not true or false", R"({"version":1,"columns":[{"editable":1}]})",
            "\"editable\"" },
        { "more columns than a form may have",
            QStringLiteral(R"({"version":1,"columns":[%1{}]})")
                .arg(QStringLiteral("{},").repeated(65536)),
            "65537 columns" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TComboGrid grid;
        // Named so that the warning can be checked to say which grid refused its text.
        grid.setObjectName(QStringLiteral("kindsGrid"));
        // Gives the grid kinds that differ from those in the texts, so a partial read would show
        // as a change.
        grid.setCellKindValues({ column({}), column({ { "kind", int(ckButton) } }) });
        const QVariantList before = grid.cellKindValues();
        WarningLog log;
        grid.setCellKindsText(c.text);
        EXPECT_EQ(grid.cellKindValues(), before);
        // Exactly one warning per refused text. It is an ASSERT because the next checks index the
        // first message, which does not exist in an empty list.
        ASSERT_EQ(log.messages.size(), 1) << qPrintable(log.all());
        EXPECT_TRUE(log.messages[0].contains(QLatin1String("kindsGrid"))) << qPrintable(log.all());
        EXPECT_TRUE(log.messages[0].contains(QLatin1String(c.warning))) << qPrintable(log.all());
    }
}

// A key this version does not know, perhaps from a later one: named in a
// warning and skipped, the rest read.
TEST(CellKindsText, SkipsAnUnknownKeyWithAWarning)
{
    TComboGrid grid;
    WarningLog log;
    grid.setCellKindsText(
        R"({"version":1,"columns":[{},{"kind":"combo","colour":"red"}],"comment":"x"})");
    EXPECT_EQ(grid.GetCellKind(1)->Kind, ckCombo);
    // One warning for the key inside column 1 and one for the key beside "columns"; neither stops
    // the combo kind from being read.
    EXPECT_EQ(log.messages.size(), 2) << qPrintable(log.all());
    EXPECT_TRUE(log.all().contains(QLatin1String("column 1: unknown key \"colour\"")))
        << qPrintable(log.all());
    EXPECT_TRUE(log.all().contains(QLatin1String("unknown key \"comment\"")))
        << qPrintable(log.all());
    // The empty text is no kinds at all.
    grid.setCellKindsText(QString());
    // The combo column read above is gone too, leaving an empty list and not two default columns.
    EXPECT_EQ(grid.cellKindValues(), QVariantList());
}

} // namespace
