// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// Random presses, releases, moves, double clicks, keys and menu commands over
// the demo window and the table window, checking after every step what must
// always hold. The seed is fixed so a failure repeats; ROBUSTNESS_EVENTS and
// ROBUSTNESS_SEED run longer or other sequences by hand.
#include "combo_grid.h"
#include "create_table.h"
#include "demo_window.h"
#include "dialogs.h"
#include "faces.h"
#include "form_file.h"
#include "inplace_edit.h"
#include "qt_printers.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>

using namespace ComboGrid;

namespace {

int eventCount()
{
    const int n = qEnvironmentVariableIntValue("ROBUSTNESS_EVENTS");
    return n > 0 ? n : 3000;
}

unsigned seed()
{
    bool ok = false;
    const unsigned s = qEnvironmentVariable("ROBUSTNESS_SEED").toUInt(&ok);
    return ok ? s : 20261216u;
}

class Monkey {
public:
    Monkey(TComboGrid *grid, std::mt19937 &rng)
        : m_grid(grid)
        , m_rng(rng)
    {
        auto previous = m_grid->OnGridBtnClick;
        m_grid->OnGridBtnClick = [this, previous](QObject *sender, int c, int r) {
            if (previous)
                previous(sender, c, r);
            m_clicked.emplace_back(c, r);
        };
    }

    // One random user action on the grid; returns a description for failures.
    QString step()
    {
        QWidget *vp = m_grid->viewport();
        const int action = pick(100);
        if (m_pressed) {
            if (action < 60) {
                const QPoint p = randomPoint();
                QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, p);
                m_pressed = false;
                m_justReleased = true;
                return QStringLiteral("release %1,%2").arg(p.x()).arg(p.y());
            }
            const QPoint p = randomPoint();
            QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(vp->mapToGlobal(p)),
                Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            return QStringLiteral("drag %1,%2").arg(p.x()).arg(p.y());
        }
        if (action < 30) {
            const QPoint p = randomPoint();
            QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, p);
            m_pressed = true;
            return QStringLiteral("press %1,%2").arg(p.x()).arg(p.y());
        }
        if (action < 40) {
            const QPoint p = randomPoint();
            QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, p);
            QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(p), QPointF(vp->mapToGlobal(p)),
                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &dbl);
            QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, p);
            m_justReleased = true;
            return QStringLiteral("double click %1,%2").arg(p.x()).arg(p.y());
        }
        if (action < 45) {
            const QPoint p = randomPoint();
            QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(vp->mapToGlobal(p)),
                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
            return QStringLiteral("move %1,%2").arg(p.x()).arg(p.y());
        }
        if (action < 50) {
            m_grid->SetTopLeft(m_grid->FixedCols() + pick(3), m_grid->FixedRows() + pick(6));
            return QStringLiteral("scroll");
        }
        static const Qt::Key keys[] = { Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Left,
            Qt::Key_Right, Qt::Key_Up, Qt::Key_Down, Qt::Key_A, Qt::Key_Z, Qt::Key_1 };
        const Qt::Key key = keys[pick(static_cast<int>(std::size(keys)))];
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : m_grid;
        expectTyped(target, key);
        QTest::keyClick(target, key);
        m_justReleased = key == Qt::Key_Space;
        return QStringLiteral("key %1").arg(key, 0, 16);
    }

    // What must hold after every step.
    void check(const QString &what)
    {
        if (m_justReleased) {
            ASSERT_EQ(m_grid->PressedCol(), -1) << what.toStdString();
            m_justReleased = false;
        }
        ASSERT_EQ(m_grid->PressedCol() < 0, m_grid->PressedRow() < 0) << what.toStdString();
        if (m_grid->PressedCol() < 0) {
            ASSERT_EQ(m_grid->PressedCol(), -1) << what.toStdString();
            ASSERT_EQ(m_grid->PressedRow(), -1) << what.toStdString();
        }
        for (auto [c, r] : m_clicked) {
            const TCellKind *k = m_grid->GetCellKind(c);
            if (k->Kind != ckCheck || k->Items.IsEmpty())
                continue;
            const QString text = m_grid->Cells(c, r);
            ASSERT_TRUE(k->Items.ToStringList().contains(text))
                << what.toStdString() << ": cell " << c << "," << r << " holds "
                << text.toStdString();
        }
        m_clicked.clear();
        TInplaceEdit *editor = m_grid->InplaceEditor();
        if (editor && editor->isVisible()) {
            const TCellKind *k = m_grid->GetCellKind(m_grid->Col());
            ASSERT_FALSE(k->IsButtonOrCheck())
                << what.toStdString() << ": editor over column " << m_grid->Col();
            // What the editor shows is what its cell holds (an empty masked
            // cell shows the mask's blanks until it is edited), and it sits on it.
            const QString &cell = m_grid->Cells(m_grid->Col(), m_grid->Row());
            if (!(cell.isEmpty() && !editor->EditMask().isEmpty())) {
                ASSERT_EQ(editor->CellText(), cell)
                    << what.toStdString() << ": cell " << m_grid->Col() << "," << m_grid->Row();
            }
            const TRect r = m_grid->CellRect(m_grid->Col(), m_grid->Row());
            ASSERT_EQ(editor->geometry(), QRect(r.Left, r.Top, r.Width(), r.Height()))
                << what.toStdString();
        }
        if (m_typed) {
            // A letter or digit for an editable cell reached it: where the
            // editor showed, exactly as a line edit inserts it; otherwise the
            // cell holds it now (the editor opened on it, replacing its text
            // or going on where it was).
            const QString now = m_grid->Cells(m_typed->col, m_typed->row);
            if (m_typed->expected) {
                ASSERT_EQ(now, *m_typed->expected) << what.toStdString();
            } else {
                ASSERT_TRUE(
                    now.contains(m_typed->ch) && (now != m_typed->before || now == m_typed->ch))
                    << what.toStdString() << ": cell holds " << now.toStdString() << ", was "
                    << m_typed->before.toStdString();
            }
            m_typed.reset();
        }
        ASSERT_GE(m_grid->Col(), m_grid->FixedCols());
        ASSERT_LT(m_grid->Col(), m_grid->ColCount());
        ASSERT_GE(m_grid->Row(), m_grid->FixedRows());
        ASSERT_LT(m_grid->Row(), m_grid->RowCount());
    }

    int pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned>(n)); }

private:
    // What a letter or digit about to be typed must do to the current cell,
    // when it goes to the grid or its editor and the cell takes any text.
    void expectTyped(QWidget *target, Qt::Key key)
    {
        m_typed.reset();
        const QString ch
            = QTest::keyToAscii(key) ? QString(QLatin1Char(QTest::keyToAscii(key))) : QString();
        if (ch.isEmpty() || !ch.at(0).isLetterOrNumber())
            return;
        TInplaceEdit *editor = m_grid->InplaceEditor();
        if (target != m_grid && target != editor)
            return;
        const TCellKind *k = m_grid->GetCellKind(m_grid->Col());
        const bool plain = k->Kind == ckCombo
            || (k->Kind == ckNormal && (k->Items.IsEmpty() || k->Items[0].isEmpty())
                && k->EditLimit == 0);
        if (!plain || !k->Editable || !(m_grid->Options() & goEditing))
            return;
        Typed t;
        t.col = m_grid->Col();
        t.row = m_grid->Row();
        t.ch = ch.toLower();
        t.before = m_grid->Cells(t.col, t.row);
        if (editor && editor->isVisible() && target == editor) {
            QString text = editor->text();
            if (editor->hasSelectedText())
                text.replace(editor->selectionStart(), editor->selectedText().size(), t.ch);
            else
                text.insert(editor->cursorPosition(), t.ch);
            t.expected = text;
        }
        m_typed = t;
    }

    struct Typed {
        int col = -1, row = -1;
        QString ch, before;
        std::optional<QString> expected;
    };
    std::optional<Typed> m_typed;

    QPoint randomPoint()
    {
        // Mostly inside cells, sometimes on lines, edges and outside the grid.
        const QSize s = m_grid->viewport()->size();
        return QPoint(pick(s.width() + 20) - 10, pick(s.height() + 20) - 10);
    }

    TComboGrid *m_grid;
    std::mt19937 &m_rng;
    bool m_pressed = false;
    bool m_justReleased = false;
    std::vector<std::pair<int, int>> m_clicked;
};

TEST(Robustness, DemoWindowUnderRandomInput)
{
    SetComboButtonWidth(16);
    TDemoWindow window(TDemoWindow::StoredDescription());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::mt19937 rng(seed());
    Monkey monkey(window.Grid, rng);
    for (int i = 0; i < eventCount(); ++i) {
        const QString what = QStringLiteral("step %1: ").arg(i) + monkey.step();
        ASSERT_NO_FATAL_FAILURE(monkey.check(what));
        if (i % 8 == 0)
            QApplication::processEvents(); // let the window paint between steps
    }
    // The input reached the cells: buttons and checks were clicked, edits ended.
    EXPECT_GT(window.Events.filter(QStringLiteral("OnGridBtnClick")).size(), 10);
    EXPECT_GT(window.Events.filter(QStringLiteral("OnEditEnd")).size(), 10);
}

TEST(Robustness, TableWindowUnderRandomInputAndCommands)
{
    TCREATE_TABLE window(TCREATE_TABLE::StoredDescription());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    std::mt19937 rng(seed() + 1);
    SetInputBoxHandler([&rng](const QString &, const QString &, const QString &def) {
        return rng() % 2 ? QStringLiteral("h%1").arg(rng() % 10) : def;
    });
    // The file commands save to and open from files of this run, or are cancelled.
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    SetFileDialogHandler([&rng, &files](bool, const QString &, const QString &) {
        const char *names[] = { "", "t.rtf", "t.csv", "t.tsv" };
        const char *name = names[rng() % 4];
        return *name ? files.filePath(QLatin1String(name)) : QString();
    });
    Monkey monkey(window.CBG1, rng);
    const QList<QAction *> commands = window.PopupMenu1->actions();
    for (int i = 0; i < eventCount(); ++i) {
        QString what;
        if (monkey.pick(10) == 0) {
            QAction *a = commands.at(monkey.pick(static_cast<int>(commands.size())));
            a->trigger();
            what = QStringLiteral("step %1: menu %2").arg(i).arg(a->objectName());
        } else {
            what = QStringLiteral("step %1: ").arg(i) + monkey.step();
        }
        ASSERT_NO_FATAL_FAILURE(monkey.check(what));
        ASSERT_GE(window.CBG1->ColCount(), 1);
        ASSERT_GE(window.CBG1->RowCount(), 2);
        if (i % 8 == 0)
            QApplication::processEvents();
    }
    SetInputBoxHandler(nullptr);
    SetFileDialogHandler(nullptr);
}

} // namespace
