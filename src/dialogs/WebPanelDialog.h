// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Web panel…": whether the program serves its web panel, on which address and port,
// its password (set, changed or cleared, never shown), and the address to open on a phone,
// written out and as a QR code.
#include <QDialog>
#include <QString>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QrCodePicture;

class WebPanelDialog : public QDialog {
    Q_OBJECT
public:
    struct Values {
        bool enabled = false;
        QString address;
        int port = 0;
        bool hasPassword = false;
    };
    enum class PasswordChange { Keep, Set, Clear };
    struct Choice {
        bool enabled = false;
        QString address;
        int port = 0;
        PasswordChange password = PasswordChange::Keep;
        QString newPassword;  // for Set only
    };

    explicit WebPanelDialog(const Values& values, QWidget* parent = nullptr);

    Choice choice() const;

    // "http://<address>:<port>/"; for an address of every interface, this machine's first
    // address on its network, which a phone there can reach.
    static QString addressToOpen(const QString& address, int port);

    QCheckBox* enabledBox() const { return enabled_; }
    QLineEdit* addressEdit() const { return address_; }
    QSpinBox* portBox() const { return port_; }
    QLineEdit* passwordEdit() const { return password_; }
    QPushButton* clearPasswordButton() const { return clearPassword_; }
    QLabel* openAddressLabel() const { return openAddress_; }
    QrCodePicture* qrCode() const { return qrCode_; }

private:
    void showAddress();
    void showPasswordState();

    bool hadPassword_ = false;
    bool clearing_ = false;
    QCheckBox* enabled_ = nullptr;
    QLineEdit* address_ = nullptr;
    QSpinBox* port_ = nullptr;
    QLineEdit* password_ = nullptr;
    QPushButton* clearPassword_ = nullptr;
    QLabel* passwordState_ = nullptr;
    QLabel* openAddress_ = nullptr;
    QrCodePicture* qrCode_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
