// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stdexcept>
#include <vector>

namespace ComboGrid {

// A stored window description in a text form a person can read and edit:
//
//   object Name: TClass
//     Property = 12            integer
//     Caption = 'text'         string, '' for a quote inside
//     Align = alClient         identifier
//     Options = [goEditing]    set of identifiers
//     ColWidths = (64 64)      list of integers
//     CellKind = {01 00}       bytes in hex, spaces and line breaks ignored
//     object Child: TClass
//     end
//   end
//
// Lines starting with # are comments. Dotted names (Font.Name) are plain names.
// The text is UTF-8; objects nest at most kMaxFormDepth levels (form_limits.h).

class EFormError : public std::runtime_error {
public:
    EFormError(const QString &file, int line, const QString &message);
    QString File;
    int Line;
    QString Message;
};

struct FormValue {
    enum Type { Integer, String, Ident, Set, IntList, Binary };
    Type type = Integer;
    qint64 integer = 0;
    QString text; // String and Ident
    QStringList items; // Set
    QList<qint64> ints; // IntList
    QByteArray bytes; // Binary
};

struct FormProperty {
    QString name;
    FormValue value;
    int line = 0;
};

struct FormObject {
    // The file the object was read from, for the errors of whoever builds
    // something from it.
    QString file;
    QString name;
    QString className;
    QList<FormProperty> properties;
    std::vector<FormObject> children;
    int line = 0;

    const FormProperty *Find(const QString &propertyName) const;
};

// Parses a description; the error names the file and line of the fault. Text
// that is not UTF-8 is refused at its line, not read as other characters.
FormObject ParseForm(const QByteArray &utf8, const QString &fileName);
// Writes a description back in the same text form.
QByteArray WriteForm(const FormObject &object);

// The property's integer, for a loader: an EFormError naming the file, the
// line and the property when the value is not an integer or lies outside
// min .. max.
int FormInteger(const FormProperty &property, const QString &file, int min, int max);

} // namespace ComboGrid
