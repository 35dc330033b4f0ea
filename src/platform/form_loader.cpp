// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "form_loader.h"

#include "align_layout.h"
#include "form_limits.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QPushButton>
#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ComboGrid {

// Turns a parsed form description into live Qt widgets inside one existing window. Load first
// checks the root's class and applies the window's own properties, then makeChild walks the tree
// and finds the maker of each component in the class table, which AddClass must have filled
// beforehand. During the walk, menu references and tab entries are only collected. They are
// resolved once the whole tree exists, because a component may name a menu that is described after
// it. Every rejection ends in a throw, so a failed load stops at once and keeps whatever was
// already built.
struct TFormLoader::TabEntry {
    QWidget *widget;
    int order;
    std::vector<TabEntry> children;
};

namespace {

// Coordinates may be negative, down to -kMaxFormExtent, while a width or height starts at 0.
int position(const FormProperty &p, const QString &file)
{
    return FormInteger(p, file, -kMaxFormExtent, kMaxFormExtent);
}

int extent(const FormProperty &p, const QString &file)
{
    return FormInteger(p, file, 0, kMaxFormExtent);
}

// Left, Top, Width, Height; true when p was one of them.
bool geometry(QWidget &w, const FormProperty &p, const QString &file)
{
    // Each property edits one value of the current rectangle: moving an edge keeps the size and
    // setting a size keeps the corner. Left = 10 then Width = 50 therefore ends the same as the
    // reverse order.
    QRect g = w.geometry();
    if (p.name == QLatin1String("Left"))
        g.moveLeft(position(p, file));
    else if (p.name == QLatin1String("Top"))
        g.moveTop(position(p, file));
    else if (p.name == QLatin1String("Width"))
        g.setWidth(extent(p, file));
    else if (p.name == QLatin1String("Height"))
        g.setHeight(extent(p, file));
    else
        return false;
    w.setGeometry(g);
    return true;
}

TFormClass panelClass()
{
    return TFormClass { QStringLiteral("TPanel"),
        [](QWidget *parent) {
            auto *panel = new QFrame(parent);
            panel->setFrameShape(QFrame::NoFrame);
            return panel;
        },
        [](QWidget &, const FormProperty &p, const TFormLoader &loader) {
            // The frame is already off, so bvNone has nothing to apply; the value is only checked.
            if (p.name != QLatin1String("BevelOuter"))
                return false;
            if (loader.Ident(p) != QLatin1String("bvNone"))
                loader.Fail(p.line, QStringLiteral("only BevelOuter = bvNone is supported"));
            return true;
        },
        nullptr, true };
}

TFormClass buttonClass(QWidget &form)
{
    return TFormClass { QStringLiteral("TButton"),
        [](QWidget *parent) {
            auto *button = new QPushButton(parent);
            // Inside a dialog, Qt makes push buttons auto-default, and Enter would then click
            // whichever one has focus.
            button->setAutoDefault(false);
            return button;
        },
        [&form](QWidget &w, const FormProperty &p, const TFormLoader &loader) {
            // The cast holds because makeChild passes a widget only to the Apply of the class
            // whose Create made it.
            auto &button = static_cast<QPushButton &>(w);
            if (p.name == QLatin1String("Caption"))
                button.setText(loader.String(p));
            else if (p.name == QLatin1String("ModalResult"))
                loader.Integer(p); // no effect on a window that is not shown modally
            else if (p.name == QLatin1String("OnClick"))
                QObject::connect(&button, &QPushButton::clicked, &form, loader.Handler(p));
            else
                return false;
            return true;
        },
        nullptr, false };
}

} // namespace

TFormLoader::TFormLoader(QWidget &form, const QString &formClass, THandlers handlers)
    : m_form(form)
    , m_formClass(formClass)
    , m_handlers(std::move(handlers))
{
    // The built-in classes go in first, so a later AddClass under the same name replaces them.
    AddClass(panelClass());
    AddClass(buttonClass(form));
}

void TFormLoader::AddClass(TFormClass formClass)
{
    QString name = formClass.Name;
    m_classes[name] = std::move(formClass);
}

void TFormLoader::Load(const FormObject &root)
{
    // Set before the first check, because Fail and the number readers put this name into their
    // errors.
    m_file = root.file;
    if (root.className != m_formClass)
        Fail(root.line,
            QStringLiteral("the window's class must be %1, not %2")
                .arg(m_formClass, root.className));
    auto *layout = new TAlignLayout(&m_form);
    applyForm(root);
    std::vector<TabEntry> tabs;
    for (const FormObject &child : root.children)
        makeChild(child, layout, tabs);
    // Runs after all children are made, so m_menus holds every menu of the tree, nested ones
    // included.
    for (const PopupRef &ref : m_popupRefs) {
        auto it = m_menus.find(ref.menuName);
        if (it == m_menus.end())
            Fail(ref.line, QStringLiteral("no popup menu named %1").arg(ref.menuName));
        ref.setPopupMenu(*ref.component, it->second);
    }
    std::vector<QWidget *> order;
    flattenTabs(tabs, order);
    // Links neighbours pairwise: A, B, C becomes A to B, then B to C. With no widget or just one,
    // the loop does nothing.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

void TFormLoader::flattenTabs(std::vector<TabEntry> &entries, std::vector<QWidget *> &out)
{
    // The sort is stable so that components with equal TabOrder, including those that give none
    // and count as 0, stay in the order described.
    std::stable_sort(entries.begin(), entries.end(),
        [](const TabEntry &a, const TabEntry &b) { return a.order < b.order; });
    for (TabEntry &e : entries) {
        // A container comes before its contents, and these before its next sibling. A panel of
        // order 0 holding X (1) and Y (0), beside a button Z of order 1, gives panel, Y, X, Z.
        out.push_back(e.widget);
        flattenTabs(e.children, out);
    }
}

void TFormLoader::Fail(int line, const QString &message) const
{
    // Callers rely on this not returning: several dereference a map iterator right after the check
    // that calls it.
    throw EFormError(m_file, line, message);
}

int TFormLoader::Integer(const FormProperty &p) const
{
    return FormInteger(p, m_file, INT_MIN, INT_MAX);
}

QString TFormLoader::String(const FormProperty &p) const
{
    if (p.value.type != FormValue::String)
        Fail(p.line, QStringLiteral("%1 needs a quoted text").arg(p.name));
    return p.value.text;
}

QString TFormLoader::Ident(const FormProperty &p) const
{
    if (p.value.type != FormValue::Ident)
        Fail(p.line, QStringLiteral("%1 needs a name").arg(p.name));
    return p.value.text;
}

std::function<void()> TFormLoader::Handler(const FormProperty &p) const
{
    const QString name = Ident(p);
    auto it = m_handlers.find(name);
    if (it == m_handlers.end())
        Fail(p.line, QStringLiteral("the window has no handler %1").arg(name));
    // Returned as a copy, so a connected signal keeps its own handler and does not need the loader
    // to stay alive.
    return it->second;
}

void TFormLoader::applyForm(const FormObject &o)
{
    // Starts from the window's current font, so a description that gives only a height keeps the
    // family, and the reverse.
    QFont font = m_form.font();
    bool fontSet = false, moved = false;
    // -1 marks a client size that was not given. Left and top start at 0, so a description with
    // only Left moves the window to top 0.
    int left = 0, top = 0, clientWidth = -1, clientHeight = -1;
    for (const FormProperty &p : o.properties) {
        const QString &n = p.name;
        if (n == QLatin1String("Left")) {
            left = position(p, m_file);
            moved = true;
        } else if (n == QLatin1String("Top")) {
            top = position(p, m_file);
            moved = true;
        } else if (n == QLatin1String("Width") || n == QLatin1String("Height"))
            extent(p, m_file); // the outer size follows from the client size
        else if (n == QLatin1String("PixelsPerInch") || n == QLatin1String("Font.Charset")
            || n == QLatin1String("Font.Style"))
            ; // fixed here
        else if (n == QLatin1String("ClientWidth"))
            clientWidth = extent(p, m_file);
        else if (n == QLatin1String("ClientHeight"))
            clientHeight = extent(p, m_file);
        else if (n == QLatin1String("Caption"))
            m_form.setWindowTitle(String(p));
        else if (n == QLatin1String("Color") || n == QLatin1String("Font.Color"))
            Ident(p); // system colours: the palette already gives them
        else if (n == QLatin1String("Font.Height")) {
            // The sign is dropped: -13 and 13 both give 13 pixels.
            font.setPixelSize(
                std::abs(FormInteger(p, m_file, -kMaxFormFontHeight, kMaxFormFontHeight)));
            fontSet = true;
        } else if (n == QLatin1String("Font.Name")) {
            font.setFamily(String(p));
            fontSet = true;
        } else
            Fail(p.line, QStringLiteral("the window has no property %1").arg(n));
    }
    // Only what the description sets: an explicit font or position would stop
    // the window from following the desktop's.
    if (fontSet)
        m_form.setFont(font);
    if (moved)
        m_form.move(left, top);
    // Both sizes are needed; if one is absent or 0, the window keeps its present size.
    if (clientWidth > 0 && clientHeight > 0)
        m_form.resize(clientWidth, clientHeight);
}

void TFormLoader::makeChild(const FormObject &o, TAlignLayout *layout, std::vector<TabEntry> &tabs)
{
    // Menus take no part in layout or tab order, so they leave before the class lookup.
    if (o.className == QLatin1String("TPopupMenu")) {
        makeMenu(o, layout->parentWidget());
        return;
    }
    auto it = m_classes.find(o.className);
    if (it == m_classes.end())
        Fail(o.line, QStringLiteral("unknown component class %1").arg(o.className));
    const TFormClass &c = it->second;
    QWidget *w = c.Create(layout->parentWidget());
    w->setObjectName(o.name);
    // Stays null for a class that is not a container; the check before the recursion keeps that
    // null from being used.
    TAlignLayout *inner = c.Container ? new TAlignLayout(w) : nullptr;
    TabEntry entry { w, 0, {} };
    bool aligned = false;
    TAlign align = alNone;
    for (const FormProperty &p : o.properties) {
        // The shared geometry names are tried first, so a class's own Apply is never asked about
        // them.
        if (geometry(*w, p, m_file))
            continue;
        if (p.name == QLatin1String("Align")) {
            // An explicit alNone also counts as aligned and is handed to the layout, unlike a
            // component with no Align at all.
            align = alignOf(p);
            aligned = true;
        } else if (p.name == QLatin1String("TabOrder"))
            entry.order = Integer(p);
        else if (p.name == QLatin1String("PopupMenu") && c.SetPopupMenu)
            m_popupRefs.push_back(PopupRef { p.line, w, Ident(p), c.SetPopupMenu });
        else if (!c.Apply || !c.Apply(*w, p, *this))
            Fail(p.line, QStringLiteral("%1 has no property %2").arg(o.className, p.name));
    }
    // Placed by the layout only when aligned: the others keep their geometry.
    if (aligned)
        layout->AddWidget(w, align);
    // Blamed on the first child's line, where the misplaced component stands.
    if (!inner && !o.children.empty())
        Fail(o.children.front().line, QStringLiteral("a %1 holds no components").arg(o.className));
    for (const FormObject &child : o.children)
        makeChild(child, inner, entry.children);
    // Moved only now, after the recursion has filled entry.children.
    tabs.push_back(std::move(entry));
}

TAlign TFormLoader::alignOf(const FormProperty &p) const
{
    static const std::map<QString, TAlign> names { { QStringLiteral("alNone"), alNone },
        { QStringLiteral("alTop"), alTop }, { QStringLiteral("alBottom"), alBottom },
        { QStringLiteral("alLeft"), alLeft }, { QStringLiteral("alRight"), alRight },
        { QStringLiteral("alClient"), alClient } };
    auto it = names.find(Ident(p));
    if (it == names.end())
        Fail(p.line, QStringLiteral("unknown alignment %1").arg(p.value.text));
    return it->second;
}

void TFormLoader::makeMenu(const FormObject &o, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(o.name);
    if (!o.properties.isEmpty())
        Fail(o.properties.front().line,
            QStringLiteral("TPopupMenu has no property %1").arg(o.properties.front().name));
    for (const FormObject &item : o.children) {
        if (item.className != QLatin1String("TMenuItem"))
            Fail(item.line,
                QStringLiteral("a popup menu holds only TMenuItem, not %1").arg(item.className));
        // The menu is the action's parent and deletes it, also when a later property throws.
        auto *action = new QAction(menu);
        action->setObjectName(item.name);
        for (const FormProperty &p : item.properties) {
            if (p.name == QLatin1String("Caption")) {
                const QString caption = String(p);
                // A caption of a single dash makes a separator line and is not shown as text.
                if (caption == QLatin1String("-"))
                    action->setSeparator(true);
                else
                    action->setText(caption);
            } else if (p.name == QLatin1String("OnClick")) {
                // The form is the context object, so the connection ends when the window is
                // destroyed.
                QObject::connect(action, &QAction::triggered, &m_form, Handler(p));
            } else {
                Fail(p.line, QStringLiteral("TMenuItem has no property %1").arg(p.name));
            }
        }
        menu->addAction(action);
    }
    // Names share one table across all containers; if two menus have the same name, references get
    // the one made last.
    m_menus[o.name] = menu;
}

} // namespace ComboGrid
