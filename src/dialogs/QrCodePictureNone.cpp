// SPDX-License-Identifier: GPL-3.0-or-later
#include "QrCodePicture.h"

// Implements QrCodePicture without libqrencode, so callers of showCode need no build switch; long
// addresses wrap within the label.
QrCodePicture::QrCodePicture(QWidget* parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
}

void QrCodePicture::showCode(const QString& text)
{
    setText(text + QStringLiteral("\nNo QR code: this build was made without libqrencode."));
}
