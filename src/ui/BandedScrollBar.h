// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scroll bar that draws itself in horizontal bands of at most 64 rows. Qt's raster
// engine hands any fill of more than 96 rows to its thread pool in 64-row pieces, which
// wakes two threads and the GUI thread several times for a tall bar; a view that grows by
// a line every half second then spends most of its wake-ups on its scroll bar. Bands look
// the same and stay on the GUI thread. The bar is opaque: it paints its background too.
#include <QScrollBar>
#include <QStyle>

class BandedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int BandRows = 64;

    explicit BandedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QStyle::SubControl controlAt(const QPoint& position) const;

    // What QScrollBar keeps to itself and its style needs: the part under the pointer
    // and the part held down.
    QStyle::SubControl hovered_ = QStyle::SC_None;
    QStyle::SubControl pressed_ = QStyle::SC_None;
    bool pointerOutsidePressed_ = false;
};
