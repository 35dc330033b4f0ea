// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "demo_window.h"

#include "combo_grid.h"
#include "combo_grid_form.h"
#include "form_file.h"
#include "form_loader.h"

#include <QFile>
#include <QLabel>

using namespace ComboGrid;

namespace {
const QString kFile = QStringLiteral("forms/combogrid_demo.form");

// The status line under the grid.
TFormClass statusLineClass()
{
    return TFormClass { QStringLiteral("TStatusLine"),
        [](QWidget *parent) {
            auto *label = new QLabel(parent);
            label->setContentsMargins(4, 0, 4, 0);
            return label;
        },
        nullptr, nullptr, false };
}
} // namespace

TDemoWindow::TDemoWindow(const FormObject &d, QWidget *parent)
    : QWidget(parent)
{
    resize(640, 300); // unless the description gives the size
    TFormLoader loader(*this, QStringLiteral("TDemoWindow"));
    loader.AddClass(ComboGridFormClass());
    loader.AddClass(statusLineClass());
    loader.Load(d);
    Grid = findChild<TComboGrid *>(QStringLiteral("Grid"));
    Status = findChild<QLabel *>(QStringLiteral("Status"));
    if (!Grid || !Status)
        throw EFormError(d.file, d.line,
            QStringLiteral(
                "the description needs a TComboGrid named Grid and a TStatusLine named Status"));
    Grid->OnGridBtnClick = [this](QObject *, int c, int r) {
        report(
            QStringLiteral("OnGridBtnClick(%1, %2) セル: %3").arg(c).arg(r).arg(Grid->Cells(c, r)));
    };
    Grid->OnEditEnd = [this](QObject *) {
        report(QStringLiteral("OnEditEnd (%1, %2) セル: %3")
                   .arg(Grid->Col())
                   .arg(Grid->Row())
                   .arg(Grid->Cells(Grid->Col(), Grid->Row())));
    };
    report(QStringLiteral("ボタン、チェック、ドロップダウンを試してください"));
}

TDemoWindow::~TDemoWindow()
{
    // Destroying the window moves the focus out of the grid's editor, which
    // raises OnEditEnd: by then this window is half gone, so the grid must no
    // longer call into it.
    Grid->OnGridBtnClick = nullptr;
    Grid->OnEditEnd = nullptr;
}

FormObject TDemoWindow::StoredDescription()
{
    QFile file(QStringLiteral(":/forms/combogrid_demo.form"));
    if (!file.open(QIODevice::ReadOnly))
        throw EFormError(kFile, 0, QStringLiteral("not built into the program"));
    return ParseForm(file.readAll(), kFile);
}

void TDemoWindow::report(const QString &line)
{
    Events << line;
    Status->setText(line);
}
