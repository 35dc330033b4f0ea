// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <ComboGrid/combogridcore_export.h>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace ComboGrid {

// Raised when a list is read at an index it does not have.
class COMBOGRIDCORE_EXPORT EListError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// An ordered list of strings, each with an integer object. Reading an index the
// list does not hold throws EListError instead of reading past the end.
class COMBOGRIDCORE_EXPORT TStringList {
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.empty(); }

    const QString &operator[](int index) const { return at(index).text; }
    const QString &Strings(int index) const { return at(index).text; }
    std::int32_t Objects(int index) const { return at(index).object; }
    void SetObject(int index, std::int32_t object) { at(index).object = object; }

    int Add(const QString &s) { return AddObject(s, 0); }
    int AddObject(const QString &s, std::int32_t object);
    void Clear() { m_items.clear(); }
    // Copies strings and objects.
    void Assign(const TStringList &other) { m_items = other.m_items; }

    // The first entry equal to s when letter case is ignored; -1 when none is.
    int IndexOf(const QString &s) const;

    QStringList ToStringList() const;

    friend bool operator==(const TStringList &a, const TStringList &b)
    {
        return a.m_items == b.m_items;
    }
    friend bool operator!=(const TStringList &a, const TStringList &b) { return !(a == b); }

private:
    struct Entry {
        QString text;
        std::int32_t object = 0;
        friend bool operator==(const Entry &a, const Entry &b)
        {
            return a.text == b.text && a.object == b.object;
        }
        friend bool operator!=(const Entry &a, const Entry &b) { return !(a == b); }
    };
    const Entry &at(int index) const;
    Entry &at(int index);

    std::vector<Entry> m_items;
};

} // namespace ComboGrid
