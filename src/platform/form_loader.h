// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "align_layout.h"
#include "form_file.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

class QMenu;
class QWidget;

namespace ComboGrid {

class TFormLoader;

// A component class a description may name: how to make one and the properties
// only it knows. The loader itself handles what every component has (Left,
// Top, Width, Height, Align, TabOrder, and PopupMenu where SetPopupMenu is set).
struct TFormClass {
    QString Name;
    std::function<QWidget *(QWidget *parent)> Create;
    // Applies one property; false for a name the class does not know.
    std::function<bool(QWidget &component, const FormProperty &property, const TFormLoader &loader)>
        Apply;
    // Null: the class has no PopupMenu property.
    std::function<void(QWidget &component, QMenu *menu)> SetPopupMenu;
    // Whether the component holds components of its own, laid out inside it.
    bool Container = false;
};

// Builds a window's components from its stored description; the window then
// finds the ones its handlers use with findChild<>() by the names the
// description gives them.
//
// Every property is applied in the order written; anything the loader does not
// know is an error, so that a mistyped name in a description is found at
// start-up, not ignored. Sizes and positions are held to the bounds of
// form_limits.h. Components are placed by their Align with TAlignLayout and
// chained in the tab order their TabOrder gives within each container.
//
// Known without registration: TPanel (a container), TButton, and TPopupMenu
// holding TMenuItem objects, whose OnClick names one of the window's handlers.
class TFormLoader {
public:
    using THandlers = std::map<QString, std::function<void()>>;

    // The loader fills form, whose description must be of class formClass.
    TFormLoader(QWidget &form, const QString &formClass, THandlers handlers = {});

    // Makes a component class known to this loader; the components of a
    // library register through here, so that this layer needs none of them.
    void AddClass(TFormClass formClass);

    // Throws EFormError naming the file and line of the first fault.
    void Load(const FormObject &root);

    // For the classes' Apply: the file being read, and the values of a
    // property as a given type, each an EFormError naming the property when
    // the value is of another type.
    const QString &File() const { return m_file; }
    [[noreturn]] void Fail(int line, const QString &message) const;
    int Integer(const FormProperty &property) const;
    QString String(const FormProperty &property) const;
    QString Ident(const FormProperty &property) const;
    // The window's handler the property names.
    std::function<void()> Handler(const FormProperty &property) const;

private:
    struct TabEntry;
    static void flattenTabs(std::vector<TabEntry> &entries, std::vector<QWidget *> &out);
    void applyForm(const FormObject &object);
    void makeChild(const FormObject &object, TAlignLayout *layout, std::vector<TabEntry> &tabs);
    void makeMenu(const FormObject &object, QWidget *parent);
    TAlign alignOf(const FormProperty &property) const;

    QWidget &m_form;
    QString m_formClass;
    THandlers m_handlers;
    std::map<QString, TFormClass> m_classes;
    QString m_file;
    struct PopupRef {
        int line;
        QWidget *component;
        QString menuName;
        std::function<void(QWidget &, QMenu *)> setPopupMenu;
    };
    std::vector<PopupRef> m_popupRefs;
    std::map<QString, QMenu *> m_menus;
};

} // namespace ComboGrid
