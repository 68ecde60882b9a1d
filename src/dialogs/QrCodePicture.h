// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A QR code of a text, for a phone's camera to open the address it holds. A build without
// libqrencode shows the text alone with one line saying why.
#include <QLabel>

class QrCodePicture : public QLabel {
public:
    explicit QrCodePicture(QWidget* parent = nullptr);
    void showCode(const QString& text);
};
