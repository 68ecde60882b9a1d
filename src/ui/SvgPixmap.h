// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QPixmap>
#include <QSize>
#include <QString>

// Renders an SVG resource into a pixmap of exactly the given size. A missing or broken
// picture gives a transparent pixmap, so the window still opens. Builds without Qt Svg
// take the PNG of the same name that was drawn from the SVG at that size.
QPixmap SvgPixmap(const QString& resource, QSize size);
