// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "demo_window.h"

#include "align_layout.h"
#include "combo_grid.h"
#include "combo_grid_form.h"
#include "form_file.h"
#include "form_limits.h"

#include <QFile>
#include <QLabel>

namespace {
const QString kFile = QStringLiteral("forms/combogrid_demo.form");

TAlign alignOf(const FormProperty &p, const QString &file)
{
    static const QStringList names{QStringLiteral("alNone"), QStringLiteral("alTop"), QStringLiteral("alBottom"),
                                   QStringLiteral("alLeft"), QStringLiteral("alRight"), QStringLiteral("alClient")};
    const qsizetype i = p.value.type == FormValue::Ident ? names.indexOf(p.value.text) : -1;
    if (i < 0)
        throw EFormError(file, p.line, QStringLiteral("unknown alignment"));
    return static_cast<TAlign>(i);
}

// A window's or component's size, within the bounds of form_limits.h.
int extentOf(const FormProperty &p, const QString &file)
{
    return FormInteger(p, file, 0, kMaxFormExtent);
}
} // namespace

TDemoWindow::TDemoWindow(const FormObject &d, QWidget *parent)
    : QWidget(parent)
{
    const QString &file = d.file;
    if (d.className != QLatin1String("TDemoWindow"))
        throw EFormError(file, d.line, QStringLiteral("the window's class must be TDemoWindow"));
    auto *layout = new TAlignLayout(this);
    int w = 640, h = 300;
    for (const FormProperty &p : d.properties) {
        if (p.name == QLatin1String("Caption") && p.value.type == FormValue::String)
            setWindowTitle(p.value.text);
        else if (p.name == QLatin1String("ClientWidth"))
            w = extentOf(p, file);
        else if (p.name == QLatin1String("ClientHeight"))
            h = extentOf(p, file);
        else
            throw EFormError(
                file, p.line, QStringLiteral("the window has no property %1").arg(p.name));
    }
    resize(w, h);
    for (const FormObject &child : d.children) {
        if (child.className == QLatin1String("TComboGrid")) {
            Grid = new TComboGrid(this);
            Grid->setObjectName(child.name);
            TAlign a = alNone;
            for (const FormProperty &p : child.properties) {
                if (p.name == QLatin1String("Align"))
                    a = alignOf(p, file);
                else if (!ApplyComboGridProperty(*Grid, p, file))
                    throw EFormError(
                        file, p.line, QStringLiteral("TComboGrid has no property %1").arg(p.name));
            }
            layout->AddWidget(Grid, a);
        } else if (child.className == QLatin1String("TStatusLine")) {
            Status = new QLabel(this);
            Status->setObjectName(child.name);
            Status->setContentsMargins(4, 0, 4, 0);
            TAlign a = alNone;
            for (const FormProperty &p : child.properties) {
                if (p.name == QLatin1String("Align"))
                    a = alignOf(p, file);
                else if (p.name == QLatin1String("Height"))
                    Status->resize(Status->width(), extentOf(p, file));
                else
                    throw EFormError(
                        file, p.line, QStringLiteral("TStatusLine has no property %1").arg(p.name));
            }
            layout->AddWidget(Status, a);
        } else {
            throw EFormError(file, child.line,
                QStringLiteral("unknown component class %1").arg(child.className));
        }
    }
    if (!Grid || !Status)
        throw EFormError(
            file, d.line, QStringLiteral("the description needs a TComboGrid and a TStatusLine"));
    Grid->OnGridBtnClick = [this](QObject *, int c, int r) {
        report(QStringLiteral("OnGridBtnClick(%1, %2) セル: %3").arg(c).arg(r).arg(Grid->Cells(c, r)));
    };
    Grid->OnEditEnd = [this](QObject *) {
        report(QStringLiteral("OnEditEnd (%1, %2) セル: %3").arg(Grid->Col()).arg(Grid->Row()).arg(Grid->Cells(Grid->Col(), Grid->Row())));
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
