// SPDX-License-Identifier: GPL-3.0-or-later
// Builds without Qt Svg show PNGs drawn from the SVGs at the sizes the windows use. Every
// picture a window shows must have its PNG at exactly that size, and the PNG must still be
// what the SVG draws: an SVG changed without redrawing its PNG fails here.
#include "AboutDialog.h"
#include "KeyMap.h"
#include "PanelFixture.h"
#include "SvgPixmap.h"

#include <QFileInfo>
#include <QImage>
#include <QLabel>

#include <algorithm>
#include <map>

namespace {

using Uses = std::map<QString, QSize>;  // picture name ("panel", "left-knob-lower-left-half") -> size shown

QString BaseName(const QString& resource) { return QFileInfo(resource).completeBaseName(); }

// Largest difference of any channel of any pixel; -1 when the sizes differ.
int Difference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int most = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            most = std::max({most, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                             std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return most;
}

class PicturePng : public PanelFixture {
protected:
    // What the windows show, read off the live windows.
    Uses uses()
    {
        Uses found;
        FrontPanelWindow& window = open();
        found[QStringLiteral("panel")] = child<QLabel>(QStringLiteral("panelPicture"))->size();
        for (const OverlayPlace& place : kOverlays)
            found[BaseName(QString::fromLatin1(place.picture))] =
                child<QLabel>(QString::fromLatin1(place.name))->size();
        const QList<QSize> icon = window.windowIcon().availableSizes();
        EXPECT_EQ(icon.size(), 1);
        if (!icon.isEmpty())
            found[QStringLiteral("icon")] = icon.front();
        AboutDialog about;
        found[QStringLiteral("about")] = about.findChild<QLabel*>(QStringLiteral("picture"))->size();
        return found;
    }
};

TEST_F(PicturePng, EveryPictureShownHasAPngOfItsSizeThatMatchesItsSvg)
{
    const Uses shown = uses();
    ASSERT_EQ(shown.size(), 3u + kOverlays.size());
    for (const auto& [name, size] : shown) {
        const QString png = QStringLiteral(VQ_ASSETS_DIR "/png/%1.png").arg(name);
        const QImage drawn(png);
        ASSERT_FALSE(drawn.isNull()) << "missing " << png.toStdString();
        EXPECT_EQ(drawn.size(), size) << name.toStdString() << " is shown at " << size.width() << "x" << size.height()
                                      << "; redraw with vq-render-pictures";
        const QImage fresh = SvgPixmap(QStringLiteral(":/assets/%1.svg").arg(name), drawn.size()).toImage();
        // A few levels of rounding between renderer versions are no change of the picture.
        EXPECT_LE(Difference(drawn, fresh), 4) << name.toStdString() << ".png is not what its SVG draws now";
    }
}

}  // namespace
