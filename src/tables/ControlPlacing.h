// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the tables window's parts place, colour and size their controls: by name, in twips
// from their parent's corner, filled with a side's colour, in the windows' fonts.
#include "Twips.h"
#include "UiFonts.h"

#include <QFont>
#include <QPalette>
#include <QString>
#include <QWidget>

template <class W> W* Place(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(TwipsRect(left, top, width, height));
    return w;
}

inline void Fill(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

inline QFont SizedFont(int points, const char* family = kGothicFont)
{
    QFont f(QString::fromUtf8(family));
    f.setPointSize(points);
    return f;
}
