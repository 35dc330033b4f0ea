// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "application.h"

#include <QElapsedTimer>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>

namespace ComboGrid {

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    InstallFontSubstitutes();
}

void TApplication::InstallFontSubstitutes()
{
    // fontconfig has no alias for this family; IPAPGothic shares its metrics.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
        { QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
            QStringLiteral("Noto Sans CJK JP") });
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"),
        { QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP") });
}

void TApplication::ShowError(const QString &message)
{
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    if (qobject_cast<QApplication *>(QCoreApplication::instance())
        && QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QCoreApplication::applicationName(), message);
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // Its own text ("std::bad_alloc") says nothing to a user.
        ShowError(QStringLiteral("メモリが足りないため、操作を最後まで行えませんでした。"));
    } catch (const std::exception &e) {
        ShowError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        ShowError(QStringLiteral("Unknown error"));
    }
    return false;
}

QRect FitOnScreen(const QRect &window, const QRect &screen)
{
    QRect r = window;
    if (r.right() > screen.right())
        r.moveRight(screen.right());
    if (r.bottom() > screen.bottom())
        r.moveBottom(screen.bottom());
    if (r.left() < screen.left())
        r.moveLeft(screen.left());
    if (r.top() < screen.top())
        r.moveTop(screen.top());
    return r;
}

namespace {

// Fits a shown window once its frame is known. A window manager adds the frame
// after the window is mapped and says how thick it is (on X11
// _NET_FRAME_EXTENTS) a little later; until then frameGeometry() is the bare
// window. It watches a short while only, so as not to undo a move by the user.
class FrameFitter : public QObject {
public:
    FrameFitter(QWidget *window, const QRect &available)
        : QObject(window)
        , m_window(window)
        , m_available(available)
    {
        m_clock.start();
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &FrameFitter::poll);
        m_timer.start();
        poll();
    }

private:
    void poll()
    {
        const QRect framed = m_window->frameGeometry();
        const bool hasFrame = framed != m_window->geometry();
        if (hasFrame || m_clock.hasExpired(kWaitMs)) {
            m_timer.stop();
            TApplication::FitFramedWindow(m_window, m_available);
            deleteLater();
        }
    }

    static constexpr int kWaitMs = 3000;
    QWidget *m_window;
    QRect m_available;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace

void TApplication::FitFramedWindow(QWidget *window, const QRect &available)
{
    QRect framed = window->frameGeometry();
    // Larger than the screen: as much smaller as the window allows, so that
    // what lies at its bottom and right (the buttons) stays within reach.
    const QSize frame = framed.size() - window->size();
    const QSize room = available.size() - frame;
    if (framed.width() > available.width() || framed.height() > available.height()) {
        window->resize(std::max(window->minimumWidth(), std::min(window->width(), room.width())),
            std::max(window->minimumHeight(), std::min(window->height(), room.height())));
        framed = QRect(framed.topLeft(), window->size() + frame);
    }
    const QRect fitted = FitOnScreen(framed, available);
    if (fitted.topLeft() != window->frameGeometry().topLeft())
        window->move(fitted.topLeft());
}

void TApplication::ShowOnScreen(QWidget *window)
{
    QScreen *screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        window->show();
        return;
    }
    // The stored position is that of the frame's top-left corner; the frame
    // itself is known only some time after the window is shown, so it is
    // fitted again then.
    const QRect available = screen->availableGeometry();
    window->move(FitOnScreen(window->frameGeometry(), available).topLeft());
    window->show();
    new FrameFitter(window, available);
}

} // namespace ComboGrid
