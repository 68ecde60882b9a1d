// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

QPoint CentredClientPos(QSize client, QMargins frame, QRect over, QRect screen)
{
    QRect whole(QPoint(0, 0), client.grownBy(frame));
    whole.moveCenter(over.center());
    if (!screen.isEmpty()) {
        // The outer max is applied last, so a window wider than the screen keeps its left edge in
        // view. right() is inclusive: on a screen from 0 to 1919, a frame 400 wide starts at 1520
        // at most.
        whole.moveLeft(std::max(screen.left(), std::min(whole.left(), screen.right() + 1 - whole.width())));
        whole.moveTop(std::max(screen.top(), std::min(whole.top(), screen.bottom() + 1 - whole.height())));
    }
    // Steps from the frame's corner to the client's: a frame at (100, 100) with margins of 4 left
    // and 30 top gives (104, 130).
    return whole.topLeft() + QPoint(frame.left(), frame.top());
}

QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* like)
{
    for (const QWidget* w : {window, like}) {
        // A widget has no window handle until its native window is created, so one not yet shown
        // usually passes the question on to `like`.
        if (!w || !w->windowHandle())
            continue;
        const QMargins m = w->windowHandle()->frameMargins();
        if (!m.isNull())
            return m;
    }
    return {};
}

void CentreWindow(QWidget* window, QRect over, const QWidget* like)
{
    const QScreen* screen = like ? like->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all the area is empty, and CentredClientPos then centres without keeping
    // the window inside anything.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // setGeometry places the client area; move() would place a frame that may not exist yet.
    window->setGeometry(
        QRect(CentredClientPos(window->size(), ExpectedFrameMargins(window, like), over, area), window->size()));
}
