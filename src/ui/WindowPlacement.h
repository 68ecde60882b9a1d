// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Centring a dialog with its whole frame, title bar included. Before its first show a
// window has no frame yet, so a box centred by its client area would sit half a title
// bar too high; the frame of a window already shown on the same desktop stands in.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Where the client area goes so that the frame around it is centred on `over` and,
// where `screen` is not empty, kept inside it.
QPoint CentredClientPos(QSize client, QMargins frame, QRect over, QRect screen);

// The window's own frame margins once it has them, else those of `like`, else none.
QMargins ExpectedFrameMargins(const QWidget* window, const QWidget* like);

// Centres the top-level `window` on `over` (a frame rectangle on the screen) within the
// available area of the screen that `like` (or else the window) is on.
void CentreWindow(QWidget* window, QRect over, const QWidget* like);
