// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
namespace ComboGrid {
class TComboGrid;
struct FormObject;
}

// A window that shows every cell kind of the grid at work, restored from its
// stored description, with a status line reporting the grid's events.
class TDemoWindow : public QWidget {
    Q_OBJECT
public:
    // Throws EFormError naming the line of anything it cannot build.
    explicit TDemoWindow(const ComboGrid::FormObject &description, QWidget *parent = nullptr);
    ~TDemoWindow() override;

    // The description built into the program.
    static ComboGrid::FormObject StoredDescription();

    ComboGrid::TComboGrid *Grid = nullptr;
    QLabel *Status = nullptr;
    // Every event reported, oldest first.
    QStringList Events;

private:
    void report(const QString &line);
};
