// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// The smallest Qt program that shows a table: the yardstick for how long
// create-table takes from its start to its first painted frame
// (scripts/bench-first-frame.sh times both processes whole). With
// CREATE_TABLE_QUIT_AFTER_FIRST_PAINT set it ends right after that frame,
// by the same hook as create-table's.
#include <QApplication>
#include <QEvent>
#include <QTableWidget>
#include <QTimer>

namespace {

// Quits once the window's first Paint is handled: the quit is queued, so the
// frame is flushed to the screen before the event loop sees it.
class QuitAfterFirstPaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTableWidget table(4, 4);
    if (qEnvironmentVariableIsSet("CREATE_TABLE_QUIT_AFTER_FIRST_PAINT"))
        table.installEventFilter(new QuitAfterFirstPaint(&table));
    table.show();
    return QApplication::exec();
}
