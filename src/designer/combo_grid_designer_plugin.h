// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// Offers TComboGrid in Qt Designer's widget box, under "ComboGrid", with its
// icon. Its properties (counts, sizes, options) are edited in the property
// editor and written to the form; the cell kinds in the dialog of the grid's
// context menu ("Edit Column Kinds..."), stored in the form as cellKindsText.
class TComboGridDesignerPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetInterface")
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    explicit TComboGridDesignerPlugin(QObject *parent = nullptr);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget *createWidget(QWidget *parent) override;
    bool isInitialized() const override;
    // Reads the drop-down button's width from the style, as a program using
    // the grid does at start-up, and gives the core's extension manager (when
    // it has one) the factory of the grid's task menu. Only the first call
    // counts, as Designer makes only one.
    void initialize(QDesignerFormEditorInterface *core) override;
    QString domXml() const override;

private:
    bool m_initialized = false;
};
