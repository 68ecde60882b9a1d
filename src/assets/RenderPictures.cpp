// SPDX-License-Identifier: GPL-3.0-or-later
// Draws each picture of the windows from its SVG into a PNG of the one size the windows
// show it at, for builds without Qt Svg (Windows). Drawn with the same code the SVG builds
// use, so both look alike pixel for pixel.
//   vq-render-pictures <folder>      writes <folder>/<name>.png
#include "SvgPixmap.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

namespace {

struct Picture {
    const char* name;
    int width, height;
};

// Sizes in pixels as the windows lay them out (15 twips to a pixel).
constexpr Picture kPictures[] = {
    {"panel", 318, 629},
    {"about", 79, 147},
    {"icon", 64, 64},
    {"left-knob-lower-left-half", 55, 39},
    {"left-knob-upper-left-half", 55, 39},
    {"right-knob-lower-left-half", 53, 39},
    {"right-knob-upper-left-half", 53, 39},
    {"left-knob-lower-right-half", 55, 39},
    {"left-knob-upper-right-half", 55, 39},
    {"right-knob-lower-right-half", 55, 39},
    {"right-knob-upper-right-half", 55, 39},
    {"left-knob-top", 45, 21},
    {"right-knob-top", 45, 22},
    {"function-key", 30, 48},
    {"monitor-key", 31, 48},
};

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: vq-render-pictures <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot make %s\n", argv[1]);
        return 1;
    }
    for (const Picture& p : kPictures) {
        const QString name = QString::fromLatin1(p.name);
        const QImage image = SvgPixmap(QStringLiteral(":/assets/%1.svg").arg(name), QSize(p.width, p.height)).toImage();
        const QString path = folder.filePath(name + QStringLiteral(".png"));
        if (image.isNull() || !image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot draw %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
