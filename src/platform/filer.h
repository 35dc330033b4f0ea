// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include "form_stream.h"

#include <QString>
#include <functional>
#include <vector>

namespace ComboGrid {

// The stream properties a component keeps itself, beside its plain ones: a
// component registers each with a reader and a writer, and whoever loads or
// saves a description asks for them by name.
class TFiler {
public:
    using TReaderProc = std::function<void(TReader &)>;
    using TWriterProc = std::function<void(TWriter &)>;

    struct TDefinedProperty {
        QString Name;
        TReaderProc ReadData;
        TWriterProc WriteData;
        bool HasData = true; // written every time when true
    };

    // A later definition of a name already defined replaces it.
    void DefineProperty(
        const QString &name, TReaderProc readData, TWriterProc writeData, bool hasData);

    // The property of that name, letters compared without regard to case; null
    // when none is defined.
    const TDefinedProperty *Find(const QString &name) const;
    // In the order defined, which is the order they are written in.
    const std::vector<TDefinedProperty> &Properties() const { return m_properties; }

    // Runs the property's reader over one stored value. A value must be read
    // whole: bytes left after it are an EReadError too.
    static void ReadValue(const TDefinedProperty &property, const QByteArray &data);
    static QByteArray WriteValue(const TDefinedProperty &property);

private:
    std::vector<TDefinedProperty> m_properties;
};

} // namespace ComboGrid
