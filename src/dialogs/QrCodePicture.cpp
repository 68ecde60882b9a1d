// SPDX-License-Identifier: GPL-3.0-or-later
#include "QrCodePicture.h"

#include <QImage>
#include <QPixmap>

#include <qrencode.h>

#include <memory>

namespace {
constexpr int kModulePixels = 4;
// The blank border a reader needs around the code, in modules.
constexpr int kQuietModules = 4;
}  // namespace

QrCodePicture::QrCodePicture(QWidget* parent) : QLabel(parent) { setAlignment(Qt::AlignCenter); }

void QrCodePicture::showCode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(bytes.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        clear();
        return;
    }
    const int side = code->width + 2 * kQuietModules;
    QImage image(side, side, QImage::Format_Mono);
    image.fill(0);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            // The lowest bit of each module is whether it is dark.
            if (code->data[y * code->width + x] & 1)
                image.setPixel(x + kQuietModules, y + kQuietModules, 1);
    setPixmap(QPixmap::fromImage(image.scaled(side * kModulePixels, side * kModulePixels)));
}
