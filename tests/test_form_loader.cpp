// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "combo_grid.h"
#include "combo_grid_form.h"
#include "form_file.h"
#include "form_loader.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

using namespace ComboGrid;

namespace {

// A window of its own class with a grid, a panel holding a button, and a menu
// the grid opens: every kind of component the loader knows, in one text.
const char *const kWindow = R"(object W: TTestWindow
  Caption = 'loader'
  ClientWidth = 300
  ClientHeight = 200
  object Grid: TComboGrid
    Align = alClient
    ColCount = 3
    PopupMenu = Menu
    TabOrder = 1
  end
  object Panel: TPanel
    Align = alBottom
    Height = 30
    TabOrder = 0
    object Button: TButton
      Caption = 'Go'
      OnClick = GoClick
    end
  end
  object Label: TLabel
    Height = 22
    TabOrder = 2
  end
  object Menu: TPopupMenu
    object Item: TMenuItem
      Caption = 'Do'
      OnClick = GoClick
    end
  end
end
)";

// Holds a window and the number of times GoClick has run. The handler made in load refers to this
// object, so it must stay in place for as long as the window's buttons and menus can be used.
struct Loaded {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    int clicks = 0;
};

// Loads text into a fresh window with the grid and a program's own class
// (TLabel) registered.
void load(Loaded &w, const QByteArray &text)
{
    // The loader is gone when load returns, but the connections it made go on working: the tests
    // click afterwards.
    TFormLoader loader(*w.window, QStringLiteral("TTestWindow"),
        { { QStringLiteral("GoClick"), [&w] { ++w.clicks; } } });
    // Classes must be registered before Load, which refuses a class it does not know. TLabel is
    // registered with little more than a way to create it, and its Height still loads.
    loader.AddClass(ComboGridFormClass());
    loader.AddClass(TFormClass { QStringLiteral("TLabel"),
        [](QWidget *parent) { return new QLabel(parent); }, nullptr, nullptr, false });
    loader.Load(ParseForm(text, QStringLiteral("test.form")));
}

// Replaces only the first place where from occurs, so a fragment found more than once, such as the
// OnClick lines, changes the earlier one.
QByteArray changed(const char *from, const char *to)
{
    QByteArray text(kWindow);
    const qsizetype at = text.indexOf(from);
    // Without this a misspelt fragment would load the unchanged window and hide the mistake in the
    // test case.
    if (at < 0)
        throw std::logic_error(std::string("not in the text: ") + from);
    return text.replace(at, qstrlen(from), to);
}

} // namespace

TEST(FormLoader, BuildsRegisteredClassesAndConnectsByName)
{
    Loaded w;
    load(w, kWindow);
    auto *grid = w.window->findChild<TComboGrid *>(QStringLiteral("Grid"));
    auto *button = w.window->findChild<QPushButton *>(QStringLiteral("Button"));
    auto *menu = w.window->findChild<QMenu *>(QStringLiteral("Menu"));
    auto *label = w.window->findChild<QLabel *>(QStringLiteral("Label"));
    ASSERT_TRUE(grid && button && menu && label);
    EXPECT_EQ(w.window->windowTitle(), QStringLiteral("loader"));
    EXPECT_EQ(w.window->size(), QSize(300, 200));
    EXPECT_EQ(grid->ColCount(), 3);
    EXPECT_EQ(grid->PopupMenu(), menu);
    EXPECT_EQ(button->parentWidget()->objectName(), QStringLiteral("Panel"));
    EXPECT_EQ(label->height(), 22);
    button->click();
    menu->actions().front()->trigger();
    // One click from the button and one from the menu item, since both name the same handler.
    EXPECT_EQ(w.clicks, 2);
}

// Each fault is refused at its line with what is wrong, whichever window and
// class it is met in.
TEST(FormLoader, MalformedDescriptionsAreRefusedAtTheirLine)
{
    struct Case {
        const char *name;
        const char *from;
        const char *to;
        int line;
        const char *message;
    } cases[] = {
        { "another window's class", "W: TTestWindow", "W: TDemoWindow", 1,
            "the window's class must be TTestWindow, not TDemoWindow" },
        { "unregistered class", "Label: TLabel", "Label: TEdit", 20,
            "unknown component class TEdit" },
        { "property of no class", "Height = 30", "Heigth = 30", 13,
            "TPanel has no property Heigth" },
        { "property the class does not have", "Caption = 'Go'", "Text = 'Go'", 16,
            "TButton has no property Text" },
        { "PopupMenu on a class without menu", "    Height = 22", "    PopupMenu = Menu", 21,
            "TLabel has no property PopupMenu" },
        { "unknown alignment", "alBottom", "alMiddle", 12, "unknown alignment alMiddle" },
        { "alignment as text", "alBottom", "'alBottom'", 12, "Align needs a name" },
        { "handler the window lacks", "OnClick = GoClick\n    end\n  end",
            "OnClick = StopClick\n    end\n  end", 17, "the window has no handler StopClick" },
        { "menu that is not there", "PopupMenu = Menu", "PopupMenu = Menu2", 8,
            "no popup menu named Menu2" },
        { "component inside a grid", "    TabOrder = 1\n",
            "    TabOrder = 1\n    object X: TButton\n    end\n", 10,
            "a TComboGrid holds no components" },
        { "menu holding a button", "Item: TMenuItem", "Item: TButton", 25,
            "a popup menu holds only TMenuItem, not TButton" },
        { "grid property through the grid's class", "ColCount = 3", "ColCount = 0", 7,
            "ColCount = 0 is out of range" },
        { "tab order as text", "TabOrder = 0", "TabOrder = first", 14,
            "TabOrder needs an integer" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new window, so components left by a load that stopped halfway cannot
        // reach the next one.
        Loaded w;
        try {
            load(w, changed(c.from, c.to));
            // Reached only if no exception was thrown, which means the faulty text was accepted.
            ADD_FAILURE() << "loaded";
        } catch (const EFormError &e) {
            EXPECT_EQ(e.File, QStringLiteral("test.form"));
            EXPECT_EQ(e.Line, c.line);
            // Looks for the expected words within the message, so any text around them does not
            // matter; file and line are compared exactly.
            EXPECT_TRUE(e.Message.contains(QLatin1String(c.message))) << e.what();
        }
    }
}
