// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QtDesigner/QExtensionFactory>

namespace ComboGrid {

// Gives Designer's extension manager a TComboGridTaskMenu for each grid on a
// form, and nothing for any other object or extension.
class TComboGridTaskMenuFactory : public QExtensionFactory {
    Q_OBJECT
public:
    explicit TComboGridTaskMenuFactory(QExtensionManager *parent = nullptr);

protected:
    QObject *createExtension(QObject *object, const QString &iid, QObject *parent) const override;
};

} // namespace ComboGrid
