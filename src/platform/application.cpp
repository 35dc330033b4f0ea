// SPDX-FileCopyrightText: 2026 The create-table developers
// SPDX-License-Identifier: MIT
#include "application.h"

#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <exception>
#include <new>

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
    // itself is known only once the window is shown, so it is fitted again then.
    const QRect available = screen->availableGeometry();
    window->move(FitOnScreen(window->frameGeometry(), available).topLeft());
    window->show();
    const QRect framed = window->frameGeometry();
    const QRect fitted = FitOnScreen(framed, available);
    if (fitted != framed)
        window->move(fitted.topLeft());
}
