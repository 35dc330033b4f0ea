// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
// A program that drags a file, as a file manager does: a window titled
// "drag-source" that starts a drag of the file named on its command line
// (text/uri-list) when pressed. It prints "dragging" when the drag starts,
// "action N" each time the window under the pointer answers with another
// action (1: it would take a copy), and how the drag ended. It keeps
// running afterwards, as the target fetches the data after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    explicit Source(const QString &file)
        : m_file(file)
    {
        setWindowTitle(QStringLiteral("drag-source"));
        resize(120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent *) override
    {
        auto *data = new QMimeData;
        data->setUrls({ QUrl::fromLocalFile(m_file) });
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            std::printf("action %d\n", int(action));
            std::fflush(stdout);
        });
        std::puts("dragging");
        std::fflush(stdout);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("dropped %d\n", int(done));
        std::fflush(stdout);
    }

private:
    QString m_file;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Source source(QString::fromLocal8Bit(argv[1]));
    source.move(600, 500);
    source.show();
    return app.exec();
}
