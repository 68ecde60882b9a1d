// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A frame in the old dialog manner: an etched line around the area, the caption set into
// the top line. Controls placed inside count from the frame's top-left corner, caption
// included, so a control 240 twips down sits clear below the caption.
#include <QPainter>
#include <QWidget>

class CaptionFrame : public QWidget {
    Q_OBJECT
public:
    explicit CaptionFrame(const QString& title, QWidget* parent = nullptr) : QWidget(parent), title_(title) {}

    QString title() const { return title_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QFontMetrics fm(font());
        // The line runs through the middle of the caption; without one it is the top edge.
        const int top = title_.isEmpty() ? 0 : fm.height() / 2;
        const QRect box = rect().adjusted(0, top, -2, -2);
        p.setPen(palette().color(QPalette::Dark));
        p.drawRect(box);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(box.translated(1, 1));
        if (title_.isEmpty())
            return;
        const QRect caption(8, 0, fm.horizontalAdvance(title_) + 4, fm.height());
        p.fillRect(caption, palette().color(QPalette::Window));
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(caption, Qt::AlignCenter, title_);
    }

private:
    QString title_;
};
