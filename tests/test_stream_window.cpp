#include "combo_grid.h"
#include "create_table.h"
#include "filer.h"
#include "form_file.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

FormObject &gridOf(FormObject &root)
{
    for (FormObject &child : root.children) {
        if (child.name == QLatin1String("CBG1"))
            return child;
    }
    throw std::logic_error("the stored description has no CBG1");
}

FormProperty *propertyOf(FormObject &object, const char *name)
{
    for (FormProperty &p : object.properties) {
        if (p.name == QLatin1String(name))
            return &p;
    }
    return nullptr;
}

QByteArray written(TComboGrid &grid, const char *name)
{
    TFiler filer;
    grid.DefineProperties(filer);
    return TFiler::WriteValue(*filer.Find(QLatin1String(name)));
}

// Builds the window from a changed copy of the stored description and gives
// the error it raises; fails the test when it raises none.
EFormError buildError(const std::function<void(FormObject &grid)> &change)
{
    FormObject description = TCREATE_TABLE::StoredDescription();
    change(gridOf(description));
    try {
        TCREATE_TABLE window(description);
    } catch (const EFormError &e) {
        return e;
    }
    ADD_FAILURE() << "the window was built";
    return EFormError(QString(), 0, QString());
}

} // namespace

TEST(StoredWindow, GridHasTheFourStoredDescriptors)
{
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    TComboGrid &grid = *window.CBG1;
    ASSERT_EQ(grid.CellKinds().Count(), 4);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const TCellKind *k = grid.CellKinds().At(c);
        ASSERT_NE(k, nullptr);
        EXPECT_EQ(k->Grid, nullptr); // made by the reader, not by GetCellKind
        EXPECT_EQ(k->Kind, ckNormal);
        EXPECT_EQ(k->FixedAlign, caLeft | caMiddle);
        EXPECT_EQ(k->CellAlign, caLeft | caMiddle);
        const QStringList items = c < 2 ? QStringList{QString(), QString()} : QStringList();
        EXPECT_EQ(k->Items.ToStringList(), items);
        EXPECT_EQ(k->DropDownWidth, 0);
        EXPECT_EQ(k->Indent, 2);
        EXPECT_EQ(k->EditLimit, 0);
        EXPECT_TRUE(k->Editable);
    }
    for (int r = 0; r < grid.RowCount(); ++r)
        for (int c = 0; c < grid.ColCount(); ++c)
            EXPECT_EQ(grid.Cells(c, r), QString());
}

TEST(StoredWindow, GridWritesBackTheStoredBytes)
{
    FormObject description = TCREATE_TABLE::StoredDescription();
    TCREATE_TABLE window(description);
    FormObject &grid = gridOf(description);
    for (const char *name : {"CellData", "CellKind"}) {
        SCOPED_TRACE(name);
        const FormProperty *stored = propertyOf(grid, name);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(written(*window.CBG1, name).toHex(' '), stored->value.bytes.toHex(' '));
    }
    EXPECT_EQ(propertyOf(grid, "CellKind")->value.bytes.size(), 70);
}

TEST(StoredWindow, GridDefinesCellDataThenCellKind)
{
    TComboGrid grid;
    TFiler filer;
    grid.DefineProperties(filer);
    ASSERT_EQ(filer.Properties().size(), 2u);
    EXPECT_EQ(filer.Properties()[0].Name, QLatin1String("CellData"));
    EXPECT_EQ(filer.Properties()[1].Name, QLatin1String("CellKind"));
    EXPECT_TRUE(filer.Properties()[0].HasData);
    EXPECT_TRUE(filer.Properties()[1].HasData);
}

TEST(StoredWindow, ListsAreReadAfterTheGridsShapeAndNamesIgnoreCase)
{
    FormObject description = TCREATE_TABLE::StoredDescription();
    FormObject &grid = gridOf(description);
    FormProperty *data = propertyOf(grid, "CellData");
    ASSERT_NE(data, nullptr);
    data->name = QStringLiteral("CELLDATA");
    data->value.bytes = QByteArray::fromHex("01 02 03 02 00 06 01 48  02 00 02 03 06 02 C3 A9 00");
    TCREATE_TABLE window(description);
    EXPECT_EQ(window.CBG1->Cells(3, 0), QLatin1String("H"));
    EXPECT_EQ(window.CBG1->Cells(0, 3), QStringLiteral("é"));
}

TEST(StoredWindow, FaultsNameTheFileLineAndWhatIsWrong)
{
    struct Case {
        const char *name;
        std::function<void(FormObject &)> change;
        const char *property; // whose line the error names
        const char *message;
    } cases[] = {
        {"malformed CellKind",
         [](FormObject &g) { propertyOf(g, "CellKind")->value.bytes = QByteArray::fromHex("01 02 00 06"); },
         "CellKind", "CellKind: an integer was expected at byte offset 3, found vaString (6)"},
        {"CellData position outside the grid",
         [](FormObject &g) { propertyOf(g, "CellData")->value.bytes = QByteArray::fromHex("01 02 04 02 00 06 00 00"); },
         "CellData", "CellData: the column index 4 at byte offset 1 is outside the grid's 4 columns"},
        {"bytes after the list",
         [](FormObject &g) { propertyOf(g, "CellData")->value.bytes = QByteArray::fromHex("01 00 01"); },
         "CellData", "the end of CellData was expected at byte offset 2"},
        {"unknown binary property",
         [](FormObject &g) { propertyOf(g, "CellData")->name = QStringLiteral("CellText"); },
         "CellData", "TComboGrid has no property CellText"},
        {"defined property without bytes",
         [](FormObject &g) {
             FormProperty *p = propertyOf(g, "CellKind");
             p->value = FormValue();
             p->value.integer = 1;
         },
         "CellKind", "CellKind needs its bytes in hex"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FormObject description = TCREATE_TABLE::StoredDescription();
        const int line = propertyOf(gridOf(description), c.property)->line;
        const EFormError e = buildError(c.change);
        EXPECT_EQ(e.File, QLatin1String("forms/create_table.form"));
        EXPECT_EQ(e.Line, line);
        EXPECT_TRUE(e.Message.contains(QLatin1String(c.message))) << e.what();
        EXPECT_TRUE(QString::fromStdString(e.what()).startsWith(QStringLiteral("forms/create_table.form:%1: ").arg(line)))
            << e.what();
    }
}
