// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The Designer plugin as Designer uses it: loaded from its file, it makes a
// grid whose properties Designer sets and reads back through the meta-object.
#include "combo_grid.h"
#include "qt_printers.h"

#include <QPluginLoader>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

class DesignerPluginTest : public testing::Test {
protected:
    void SetUp() override
    {
        loader.setFileName(QStringLiteral(DESIGNER_PLUGIN));
        ASSERT_TRUE(loader.load()) << qPrintable(loader.errorString());
        plugin = qobject_cast<QDesignerCustomWidgetInterface *>(loader.instance());
        ASSERT_NE(plugin, nullptr) << "the plugin's instance is a custom widget interface";
        plugin->initialize(nullptr);
    }

    QPluginLoader loader;
    QDesignerCustomWidgetInterface *plugin = nullptr;
};

TEST_F(DesignerPluginTest, DescribesTheGridForTheWidgetBox)
{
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
        if (xml.readNext() == QXmlStreamReader::StartElement
            && xml.name() == QLatin1String("widget") && widgetClass.isEmpty()) {
            widgetClass = xml.attributes().value("class").toString();
            widgetName = xml.attributes().value("name").toString();
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_EQ(widgetClass, "ComboGrid::TComboGrid");
    EXPECT_FALSE(widgetName.isEmpty());
}

TEST_F(DesignerPluginTest, CreatesAGridWhosePropertiesRoundTrip)
{
    QWidget form;
    QWidget *w = plugin->createWidget(&form);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parent(), &form);
    auto *grid = qobject_cast<TComboGrid *>(w);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(w->metaObject()->className(), QByteArray("ComboGrid::TComboGrid"));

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
        ASSERT_TRUE(w->setProperty(c.name, c.value));
        EXPECT_EQ(w->property(c.name), c.value);
        const int expected = c.value.metaType() == QMetaType::fromType<TGridOptions>()
            ? int(c.value.value<TGridOptions>())
            : c.value.toInt();
        EXPECT_EQ(c.read(*grid), expected);
    }
    const QVariantList kinds { QVariantMap {},
        QVariantMap { { "kind", int(ckCheck) }, { "items", QStringList { "Yes", "No" } },
            { "itemObjects", QVariantList { 0, 1 } } } };
    ASSERT_TRUE(w->setProperty("cellKinds", kinds));
    EXPECT_EQ(grid->GetCellKind(1)->Kind, ckCheck);
    EXPECT_EQ(w->property("cellKinds").toList().value(1).toMap().value("items").toStringList(),
        (QStringList { "Yes", "No" }));
}

} // namespace
