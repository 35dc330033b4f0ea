#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <vector>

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
    QString text;        // String and Ident
    QStringList items;   // Set
    QList<qint64> ints;  // IntList
    QByteArray bytes;    // Binary
};

struct FormProperty {
    QString name;
    FormValue value;
    int line = 0;
};

struct FormObject {
    QString name;
    QString className;
    QList<FormProperty> properties;
    std::vector<FormObject> children;
    int line = 0;

    const FormProperty *Find(const QString &propertyName) const;
};

// Parses a description; the error names the file and line of the fault.
FormObject ParseForm(const QByteArray &utf8, const QString &fileName);
// Writes a description back in the same text form.
QByteArray WriteForm(const FormObject &object);
