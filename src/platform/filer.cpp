// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "filer.h"

namespace ComboGrid {

// A redefinition takes over the slot of the old entry, so it keeps its place in the writing order.
// Names differing only in case are the same property.
void TFiler::DefineProperty(
    const QString &name, TReaderProc readData, TWriterProc writeData, bool hasData)
{
    TDefinedProperty property { name, std::move(readData), std::move(writeData), hasData };
    for (TDefinedProperty &p : m_properties) {
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0) {
            p = std::move(property);
            return;
        }
    }
    m_properties.push_back(std::move(property));
}

// The pointer leads into m_properties, so a later DefineProperty can invalidate it or change what
// it points to. Look the name up again after defining.
const TFiler::TDefinedProperty *TFiler::Find(const QString &name) const
{
    for (const TDefinedProperty &p : m_properties) {
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

void TFiler::ReadValue(const TDefinedProperty &property, const QByteArray &data)
{
    // Without a reader function nothing is consumed, so a value holding any bytes ends in the
    // failure below.
    TReader reader(data);
    if (property.ReadData)
        property.ReadData(reader);
    if (!reader.AtEnd())
        reader.Fail(
            QStringLiteral("the end of %1 was expected at byte offset %2, but %3 more bytes follow")
                .arg(property.Name)
                .arg(reader.Position())
                .arg(reader.Size() - reader.Position()));
}

QByteArray TFiler::WriteValue(const TDefinedProperty &property)
{
    // HasData is not looked at here; the caller that saves has to decide by it.
    QByteArray out;
    TWriter writer(out);
    if (property.WriteData)
        property.WriteData(writer);
    return writer.Data();
}

} // namespace ComboGrid
