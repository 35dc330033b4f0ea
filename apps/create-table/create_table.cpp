// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "create_table.h"

#include "align_layout.h"
#include "application.h"
#include "cell_exchange_keys.h"
#include "combo_grid.h"
#include "combo_grid_form.h"
#include "dialogs.h"
#include "form_file.h"
#include "form_limits.h"
#include "grid_commands.h"
#include "grid_tsv.h"
#include "inplace_edit.h"
#include "rtf_table_markup.h"
#include "rtf_export.h"
#include "table_undo.h"
#include "table_undo_keys.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>

#include <algorithm>

namespace {

const QString kFormResource = QStringLiteral(":/forms/create_table.form");

struct TabEntry {
    QWidget *widget;
    int order;
    std::vector<TabEntry> children;
};

void flattenTabs(std::vector<TabEntry> &entries, std::vector<QWidget *> &out)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TabEntry &a, const TabEntry &b) { return a.order < b.order; });
    for (TabEntry &e : entries) {
        out.push_back(e.widget);
        flattenTabs(e.children, out);
    }
}

} // namespace

// Turns the description into components. Every property is applied in the
// order written; anything the window does not know is an error, so that a
// mistyped name in the description is found at start-up, not ignored. Sizes
// and positions are held to the bounds of form_limits.h.
class TCREATE_TABLE::Loader {
public:
    Loader(TCREATE_TABLE &form, const QString &file)
        : m_form(form)
        , m_file(file)
    {
    }

    void load(const FormObject &root)
    {
        if (root.className != QLatin1String("TCREATE_TABLE"))
            fail(root.line, QStringLiteral("the window's class must be TCREATE_TABLE, not %1").arg(root.className));
        auto *layout = new TAlignLayout(&m_form);
        applyForm(root);
        std::vector<TabEntry> tabs;
        for (const FormObject &child : root.children)
            makeChild(child, &m_form, layout, tabs);
        for (const auto &[line, grid, menuName] : m_popupRefs) {
            auto it = m_menus.find(menuName);
            if (it == m_menus.end())
                fail(line, QStringLiteral("no popup menu named %1").arg(menuName));
            grid->SetPopupMenu(it->second);
        }
        std::vector<QWidget *> order;
        flattenTabs(tabs, order);
        for (size_t i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
        const char *missing = nullptr;
        if (!m_form.CBG1)
            missing = "CBG1";
        else if (!m_form.Button1 || !m_form.Button2)
            missing = "Button1 and Button2";
        else if (!m_form.PopupMenu1)
            missing = "PopupMenu1";
        if (missing)
            fail(root.line, QStringLiteral("the description has no %1").arg(QLatin1String(missing)));
    }

private:
    [[noreturn]] void fail(int line, const QString &message) const { throw EFormError(m_file, line, message); }

    int integer(const FormProperty &p) const
    {
        if (p.value.type != FormValue::Integer)
            fail(p.line, QStringLiteral("%1 needs an integer").arg(p.name));
        return static_cast<int>(p.value.integer);
    }
    int bounded(const FormProperty &p, int min, int max) const
    {
        return FormInteger(p, m_file, min, max);
    }
    int position(const FormProperty &p) const
    {
        return bounded(p, -kMaxFormExtent, kMaxFormExtent);
    }
    int extent(const FormProperty &p) const { return bounded(p, 0, kMaxFormExtent); }
    QString string(const FormProperty &p) const
    {
        if (p.value.type != FormValue::String)
            fail(p.line, QStringLiteral("%1 needs a quoted text").arg(p.name));
        return p.value.text;
    }
    QString ident(const FormProperty &p) const
    {
        if (p.value.type != FormValue::Ident)
            fail(p.line, QStringLiteral("%1 needs a name").arg(p.name));
        return p.value.text;
    }

    TAlign align(const FormProperty &p) const
    {
        static const std::map<QString, TAlign> names{{QStringLiteral("alNone"), alNone},
                                                     {QStringLiteral("alTop"), alTop},
                                                     {QStringLiteral("alBottom"), alBottom},
                                                     {QStringLiteral("alLeft"), alLeft},
                                                     {QStringLiteral("alRight"), alRight},
                                                     {QStringLiteral("alClient"), alClient}};
        auto it = names.find(ident(p));
        if (it == names.end())
            fail(p.line, QStringLiteral("unknown alignment %1").arg(p.value.text));
        return it->second;
    }

    std::function<void()> handler(const FormProperty &p) const
    {
        const QString name = ident(p);
        auto all = m_form.handlers();
        auto it = all.find(name);
        if (it == all.end())
            fail(p.line, QStringLiteral("the window has no handler %1").arg(name));
        return it->second;
    }

    // Left, Top, Width, Height; true when p was one of them.
    bool geometry(QWidget *w, const FormProperty &p) const
    {
        QRect g = w->geometry();
        if (p.name == QLatin1String("Left"))
            g.moveLeft(position(p));
        else if (p.name == QLatin1String("Top"))
            g.moveTop(position(p));
        else if (p.name == QLatin1String("Width"))
            g.setWidth(extent(p));
        else if (p.name == QLatin1String("Height"))
            g.setHeight(extent(p));
        else
            return false;
        w->setGeometry(g);
        return true;
    }

    void applyForm(const FormObject &o)
    {
        QFont font = m_form.font();
        int left = 0, top = 0, clientWidth = -1, clientHeight = -1;
        for (const FormProperty &p : o.properties) {
            const QString &n = p.name;
            if (n == QLatin1String("Left"))
                left = position(p);
            else if (n == QLatin1String("Top"))
                top = position(p);
            else if (n == QLatin1String("Width") || n == QLatin1String("Height"))
                extent(p); // the outer size follows from the client size
            else if (n == QLatin1String("PixelsPerInch") || n == QLatin1String("Font.Charset")
                || n == QLatin1String("Font.Style"))
                ; // fixed here
            else if (n == QLatin1String("ClientWidth"))
                clientWidth = extent(p);
            else if (n == QLatin1String("ClientHeight"))
                clientHeight = extent(p);
            else if (n == QLatin1String("Caption"))
                m_form.setWindowTitle(string(p));
            else if (n == QLatin1String("Color") || n == QLatin1String("Font.Color"))
                ident(p); // system colours: the palette already gives them
            else if (n == QLatin1String("Font.Height"))
                font.setPixelSize(std::abs(bounded(p, -kMaxFormFontHeight, kMaxFormFontHeight)));
            else if (n == QLatin1String("Font.Name"))
                font.setFamily(string(p));
            else
                fail(p.line, QStringLiteral("the window has no property %1").arg(n));
        }
        m_form.setFont(font);
        m_form.move(left, top);
        if (clientWidth > 0 && clientHeight > 0)
            m_form.resize(clientWidth, clientHeight);
    }

    void makeChild(const FormObject &o, QWidget *parent, TAlignLayout *layout, std::vector<TabEntry> &tabs)
    {
        if (o.className == QLatin1String("TComboGrid"))
            makeGrid(o, parent, layout, tabs);
        else if (o.className == QLatin1String("TPanel"))
            makePanel(o, parent, layout, tabs);
        else if (o.className == QLatin1String("TButton"))
            makeButton(o, parent, tabs);
        else if (o.className == QLatin1String("TPopupMenu"))
            makeMenu(o, parent);
        else
            fail(o.line, QStringLiteral("unknown component class %1").arg(o.className));
    }

    template<typename T>
    void field(const FormObject &o, T *object)
    {
        object->setObjectName(o.name);
        bool known = false;
        auto set = [&](auto &slot) {
            if constexpr (std::is_assignable_v<decltype(slot), T *>) {
                slot = object;
                known = true;
            }
        };
        if (o.name == QLatin1String("CBG1"))
            set(m_form.CBG1);
        else if (o.name == QLatin1String("Panel1"))
            set(m_form.Panel1);
        else if (o.name == QLatin1String("Panel2"))
            set(m_form.Panel2);
        else if (o.name == QLatin1String("Button1"))
            set(m_form.Button1);
        else if (o.name == QLatin1String("Button2"))
            set(m_form.Button2);
        else if (o.name == QLatin1String("PopupMenu1"))
            set(m_form.PopupMenu1);
        else
            known = true; // a component the handlers do not reach by name
        if (!known)
            fail(o.line, QStringLiteral("%1 is not a %2 in this window").arg(o.name, o.className));
    }

    void makeGrid(const FormObject &o, QWidget *parent, TAlignLayout *layout, std::vector<TabEntry> &tabs)
    {
        auto *grid = new TComboGrid(parent);
        field(o, grid);
        TAlign a = alNone;
        int tab = 0;
        for (const FormProperty &p : o.properties) {
            const QString &n = p.name;
            if (geometry(grid, p))
                continue;
            if (n == QLatin1String("Align"))
                a = align(p);
            else if (n == QLatin1String("TabOrder"))
                tab = integer(p);
            else if (n == QLatin1String("PopupMenu"))
                m_popupRefs.emplace_back(p.line, grid, ident(p));
            else if (!ApplyComboGridProperty(*grid, p, m_file))
                fail(p.line, QStringLiteral("TComboGrid has no property %1").arg(n));
        }
        layout->AddWidget(grid, a);
        tabs.push_back(TabEntry{grid, tab, {}});
    }

    void makePanel(const FormObject &o, QWidget *parent, TAlignLayout *layout, std::vector<TabEntry> &tabs)
    {
        auto *panel = new QFrame(parent);
        field(o, panel);
        panel->setFrameShape(QFrame::NoFrame);
        auto *inner = new TAlignLayout(panel);
        TAlign a = alNone;
        int tab = 0;
        for (const FormProperty &p : o.properties) {
            if (geometry(panel, p))
                continue;
            if (p.name == QLatin1String("Align"))
                a = align(p);
            else if (p.name == QLatin1String("TabOrder"))
                tab = integer(p);
            else if (p.name == QLatin1String("BevelOuter")) {
                if (ident(p) != QLatin1String("bvNone"))
                    fail(p.line, QStringLiteral("only BevelOuter = bvNone is supported"));
            } else
                fail(p.line, QStringLiteral("TPanel has no property %1").arg(p.name));
        }
        layout->AddWidget(panel, a);
        TabEntry entry{panel, tab, {}};
        for (const FormObject &child : o.children)
            makeChild(child, panel, inner, entry.children);
        tabs.push_back(std::move(entry));
    }

    void makeButton(const FormObject &o, QWidget *parent, std::vector<TabEntry> &tabs)
    {
        auto *button = new QPushButton(parent);
        field(o, button);
        button->setAutoDefault(false);
        int tab = 0;
        for (const FormProperty &p : o.properties) {
            if (geometry(button, p))
                continue;
            if (p.name == QLatin1String("Caption"))
                button->setText(string(p));
            else if (p.name == QLatin1String("TabOrder"))
                tab = integer(p);
            else if (p.name == QLatin1String("ModalResult"))
                integer(p); // no effect on a window that is not shown modally
            else if (p.name == QLatin1String("OnClick"))
                QObject::connect(button, &QPushButton::clicked, &m_form, handler(p));
            else
                fail(p.line, QStringLiteral("TButton has no property %1").arg(p.name));
        }
        if (!o.children.empty())
            fail(o.children.front().line, QStringLiteral("a button holds no components"));
        tabs.push_back(TabEntry{button, tab, {}});
    }

    void makeMenu(const FormObject &o, QWidget *parent)
    {
        auto *menu = new QMenu(parent);
        field(o, menu);
        if (!o.properties.isEmpty())
            fail(o.properties.front().line, QStringLiteral("TPopupMenu has no property %1").arg(o.properties.front().name));
        for (const FormObject &item : o.children) {
            if (item.className != QLatin1String("TMenuItem"))
                fail(item.line, QStringLiteral("a popup menu holds only TMenuItem, not %1").arg(item.className));
            auto *action = new QAction(menu);
            action->setObjectName(item.name);
            for (const FormProperty &p : item.properties) {
                if (p.name == QLatin1String("Caption")) {
                    const QString caption = string(p);
                    if (caption == QLatin1String("-"))
                        action->setSeparator(true);
                    else
                        action->setText(caption);
                } else if (p.name == QLatin1String("OnClick")) {
                    QObject::connect(action, &QAction::triggered, &m_form, handler(p));
                } else {
                    fail(p.line, QStringLiteral("TMenuItem has no property %1").arg(p.name));
                }
            }
            menu->addAction(action);
            menuItem(item, action);
        }
        m_menus[o.name] = menu;
    }

    void menuItem(const FormObject &o, QAction *action)
    {
        static const std::map<QString, QAction *TCREATE_TABLE::*> items{
            {QStringLiteral("N11"), &TCREATE_TABLE::N11}, {QStringLiteral("N10"), &TCREATE_TABLE::N10},
            {QStringLiteral("N1"), &TCREATE_TABLE::N1},   {QStringLiteral("N2"), &TCREATE_TABLE::N2},
            {QStringLiteral("N3"), &TCREATE_TABLE::N3},   {QStringLiteral("N4"), &TCREATE_TABLE::N4},
            {QStringLiteral("N5"), &TCREATE_TABLE::N5},   {QStringLiteral("N6"), &TCREATE_TABLE::N6},
            {QStringLiteral("N8"), &TCREATE_TABLE::N8},   {QStringLiteral("N9"), &TCREATE_TABLE::N9},
            {QStringLiteral("N7"), &TCREATE_TABLE::N7}};
        auto it = items.find(o.name);
        if (it != items.end())
            m_form.*(it->second) = action;
    }

    TCREATE_TABLE &m_form;
    QString m_file;
    std::vector<std::tuple<int, TComboGrid *, QString>> m_popupRefs;
    std::map<QString, QMenu *> m_menus;
};

TCREATE_TABLE::TCREATE_TABLE(const FormObject &description, QWidget *parent)
    : QWidget(parent)
{
    Loader(*this, description.file).load(description);
    createCellExchangeShortcuts();
    createMarkupModeChecks();
    createUndo();
}

TCREATE_TABLE::~TCREATE_TABLE() = default;

FormObject TCREATE_TABLE::StoredDescription()
{
    QFile file(kFormResource);
    if (!file.open(QIODevice::ReadOnly))
        throw EFormError(QStringLiteral("forms/create_table.form"), 0, QStringLiteral("not built into the program"));
    return ParseForm(file.readAll(), QStringLiteral("forms/create_table.form"));
}

std::map<QString, std::function<void()>> TCREATE_TABLE::handlers()
{
    return {
        {QStringLiteral("N11Click"), [this] { N11Click(); }},
        {QStringLiteral("N1Click"), [this] { N1Click(); }},
        {QStringLiteral("N2Click"), [this] { N2Click(); }},
        {QStringLiteral("N4Click"), [this] { N4Click(); }},
        {QStringLiteral("N5Click"), [this] { N5Click(); }},
        {QStringLiteral("N8Click"), [this] { N8Click(); }},
        {QStringLiteral("N9Click"), [this] { N9Click(); }},
        {QStringLiteral("N7Click"), [this] { N7Click(); }},
        {QStringLiteral("Button1Click"), [this] { Button1Click(); }},
        {QStringLiteral("Button2Click"), [this] { Button2Click(); }},
    };
}

void TCREATE_TABLE::N11Click()
{
    const int c = CBG1->Col();
    const QString heading = CBG1->Cells(c, 0);
    const QString text =
        InputBox(QStringLiteral("列見出"), QStringLiteral("列見出しを入力して下さい。"), heading, this);
    m_undo->SetColumnHeading(c, text);
}

void TCREATE_TABLE::N1Click()
{
    m_undo->InsertColumn(CBG1->Col());
    CBG1->Refresh();
}

void TCREATE_TABLE::N2Click()
{
    m_undo->DeleteColumn(CBG1->Col());
    CBG1->Refresh();
}

void TCREATE_TABLE::N4Click()
{
    m_undo->InsertRow(CBG1->Row());
}

void TCREATE_TABLE::N5Click()
{
    m_undo->DeleteRow(CBG1->Row());
}

void TCREATE_TABLE::N8Click()
{
    m_undo->AlignColumn(CBG1->Col(), caLeft);
    CBG1->Refresh();
}

void TCREATE_TABLE::N9Click()
{
    m_undo->AlignColumn(CBG1->Col(), caCenter);
    CBG1->Refresh();
}

void TCREATE_TABLE::N7Click()
{
    m_undo->AlignColumn(CBG1->Col(), caRight);
    CBG1->Refresh();
}

void TCREATE_TABLE::Button1Click()
{
    // Built before the clipboard is touched: a table too large for it leaves
    // the clipboard as it was.
    QString markup;
    try {
        markup = BuildRtfTableMarkupWithin(
            CBG1->Model(), CBG1->CellKinds(), markupModes(), kMaxClipboardMarkup);
    } catch (const ETableTooLarge &e) {
        TApplication::ShowError(e.OverLimit()
                ? QStringLiteral(
                    "表が大きすぎてクリップボードに入れられません。マークアップは %L1 "
                    "文字になり、上限の %L2 文字を超えます。クリップボードは元のままです。")
                      .arg(e.Length)
                      .arg(e.Limit)
                : QStringLiteral("マークアップ %L1 文字を作るメモリが足りません。"
                                 "クリップボードは元のままです。")
                      .arg(e.Length));
        return;
    }
    ClipboardClear();
    ClipboardSetText(markup);
}

void TCREATE_TABLE::Button2Click()
{
    close();
}

void TCREATE_TABLE::createCellExchangeShortcuts()
{
    // On the grid and its children, so that they work while the in-place
    // editor has the focus; TCellExchangeKeys keeps the editor from taking them.
    auto *copy = new QShortcut(QKeySequence::Copy, CBG1);
    copy->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QShortcut::activated, this, &TCREATE_TABLE::copyCells);
    auto *paste = new QShortcut(QKeySequence::Paste, CBG1);
    paste->setContext(Qt::WidgetWithChildrenShortcut);
    connect(paste, &QShortcut::activated, this, &TCREATE_TABLE::pasteCells);
    new TCellExchangeKeys(CBG1);
}

void TCREATE_TABLE::copyCells()
{
    const TGridRect s = CBG1->Selection();
    ClipboardSetText(GridRangeToTsv(CBG1->Model(), s.Left, s.Top, s.Right, s.Bottom));
}

void TCREATE_TABLE::pasteCells()
{
    if (m_undo->PasteTsv(CBG1->Col(), CBG1->Row(), ClipboardText()).isEmpty())
        return;
    // As on arriving at a cell, so that another paste again means cells.
    if (CBG1->EditorShowing())
        CBG1->InplaceEditor()->selectAll();
}

void TCREATE_TABLE::createMarkupModeChecks()
{
    // The free left part of Panel1, so that the described components keep
    // their places and the grid's menu its items. The boxes take no focus on a
    // click (the grid's editor keeps it) and come after the buttons in the tab
    // order; under Panel2 should the window be made narrow.
    auto make = [this](const QString &caption, const QString &tip) {
        auto *box = new QCheckBox(caption, Panel1);
        box->setToolTip(tip);
        box->setFocusPolicy(Qt::TabFocus);
        box->lower();
        return box;
    };
    unicodeEscapesCheck = make(QStringLiteral("ASCII のみ"),
        QStringLiteral("ASCII 以外の文字を Unicode エスケープ {\\uc0\\uN} で書き、"
                       "マークアップを ASCII だけにします。UTF-8 など、シフト JIS でない "
                       "RTF ファイルに貼るときや、LibreOffice・pandoc で読むときに。"));
    unicodeEscapesCheck->setObjectName(QStringLiteral("unicodeEscapesCheck"));
    standardRowsCheck = make(QStringLiteral("行ごとに定義"),
        QStringLiteral("各行を \\trowd と \\cellx の並びで始めます。pandoc など、"
                       "ヘルプコンパイラ以外のリーダーでも行が分かれます。"));
    standardRowsCheck->setObjectName(QStringLiteral("standardRowsCheck"));
    int x = 4;
    for (QCheckBox *box : { unicodeEscapesCheck, standardRowsCheck }) {
        box->setGeometry(x, 4, box->sizeHint().width(), 20);
        x += box->width() + 8;
    }
    QWidget::setTabOrder(Button2, unicodeEscapesCheck);
    QWidget::setTabOrder(unicodeEscapesCheck, standardRowsCheck);
}

RtfMarkupModes TCREATE_TABLE::markupModes() const
{
    return { unicodeEscapesCheck->isChecked(), standardRowsCheck->isChecked() };
}

void TCREATE_TABLE::setMarkupModes(const RtfMarkupModes &modes)
{
    unicodeEscapesCheck->setChecked(modes.unicodeEscapes);
    standardRowsCheck->setChecked(modes.standardRows);
}

void TCREATE_TABLE::keepMarkupModesIn(QSettings *settings)
{
    const QString escapes = QStringLiteral("markup/unicodeEscapes");
    const QString rows = QStringLiteral("markup/standardRows");
    setMarkupModes(
        { settings->value(escapes, false).toBool(), settings->value(rows, false).toBool() });
    auto keep = [settings](QCheckBox *box, const QString &key) {
        connect(box, &QCheckBox::toggled, settings, [settings, key](bool on) {
            settings->setValue(key, on);
            settings->sync(); // kept even if the program is killed later
        });
    };
    keep(unicodeEscapesCheck, escapes);
    keep(standardRowsCheck, rows);
}

void TCREATE_TABLE::createUndo()
{
    TTableUndoTarget target;
    target.cells = &CBG1->Model();
    target.kinds = &CBG1->CellKinds();
    target.currentCell = [this] { return QPoint(CBG1->Col(), CBG1->Row()); };
    target.setCurrentCell = [this](int col, int row) { CBG1->FocusCell(col, row, true); };
    // Undone and redone steps repaint the whole grid, as the column commands do.
    target.repaint = [this] { CBG1->Refresh(); };
    m_undo = new TTableUndo(std::move(target), this);
    new TTableUndoKeys(*m_undo, CBG1, this);
}
