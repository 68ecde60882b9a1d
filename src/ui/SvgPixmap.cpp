// SPDX-License-Identifier: GPL-3.0-or-later
#include "SvgPixmap.h"

#include <QPainter>

#if VQ_SVG
#include <QSvgRenderer>
#endif

QPixmap SvgPixmap(const QString& resource, QSize size)
{
#if VQ_SVG
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(resource);
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return pixmap;
#else
    // Without Qt Svg the resources hold each picture drawn at the size it is shown at;
    // a size asked for that was not drawn is scaled from it rather than left blank.
    QString png = resource;
    if (png.endsWith(QLatin1String(".svg")))
        png.replace(png.size() - 4, 4, QStringLiteral(".png"));
    QPixmap pixmap(png);
    if (pixmap.isNull()) {
        QPixmap empty(size);
        empty.fill(Qt::transparent);
        return empty;
    }
    if (pixmap.size() != size)
        pixmap = pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return pixmap;
#endif
}
