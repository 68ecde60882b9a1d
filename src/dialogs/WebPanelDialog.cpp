// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPanelDialog.h"

#include "QrCodePicture.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The first IPv4 address of an interface that is up and no loopback: what a phone on the
// same network reaches.
QString FirstNetworkAddress()
{
    // The first match in the system's order wins, so on a machine with several networks the
    // address shown belongs to just one of them.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        // Up means the interface is switched on, running that it is actually working; an unplugged
        // one can be up alone.
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry& e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
    }
    // With no network to offer, the loopback address still gives a URL that opens on this
    // computer.
    return QStringLiteral("127.0.0.1");
}

}  // namespace

QString WebPanelDialog::addressToOpen(const QString& address, int port)
{
    const QHostAddress host(address);
    QString shown = address;
    if (host == QHostAddress::AnyIPv4 || host == QHostAddress::AnyIPv6)
        shown = FirstNetworkAddress();
    else if (host.protocol() == QAbstractSocket::IPv6Protocol)
        shown = u'[' + address + u']';
    return QStringLiteral("http://%1:%2/").arg(shown).arg(port);
}

// Takes only whether a password exists, not the password itself, so the field starts empty and an
// untouched field means keep.
WebPanelDialog::WebPanelDialog(const Values& values, QWidget* parent)
    : QDialog(parent), hadPassword_(values.hasPassword)
{
    setWindowTitle(QStringLiteral("Web panel"));
    enabled_ = new QCheckBox(QStringLiteral("&Serve the web panel"), this);
    enabled_->setObjectName(QStringLiteral("webPanelEnabled"));
    enabled_->setChecked(values.enabled);
    address_ = new QLineEdit(values.address, this);
    address_->setObjectName(QStringLiteral("webPanelAddress"));
    address_->setToolTip(QStringLiteral("127.0.0.1: this computer only; 0.0.0.0: every network it is on"));
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("webPanelPort"));
    // The range must come before the value: a spin box clamps to its range, by default 0 to 99,
    // and would turn 8080 into 99.
    port_->setRange(1, 65535);
    port_->setValue(values.port);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("webPanelPassword"));
    password_->setEchoMode(QLineEdit::Password);
    clearPassword_ = new QPushButton(QStringLiteral("&Clear password"), this);
    clearPassword_->setObjectName(QStringLiteral("clearWebPanelPassword"));
    passwordState_ = new QLabel(this);
    passwordState_->setObjectName(QStringLiteral("webPanelPasswordState"));
    openAddress_ = new QLabel(this);
    openAddress_->setObjectName(QStringLiteral("webPanelOpenAddress"));
    openAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    qrCode_ = new QrCodePicture(this);
    qrCode_->setObjectName(QStringLiteral("webPanelQrCode"));
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* passwordRow = new QHBoxLayout;
    passwordRow->addWidget(password_, 1);
    passwordRow->addWidget(clearPassword_);
    auto* form = new QFormLayout;
    form->addRow(enabled_);
    form->addRow(QStringLiteral("&Address:"), address_);
    form->addRow(QStringLiteral("&Port:"), port_);
    form->addRow(QStringLiteral("Pass&word:"), passwordRow);
    form->addRow(QString(), passwordState_);
    form->addRow(QStringLiteral("Open:"), openAddress_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(qrCode_);
    layout->addWidget(buttons_);

    // Connected only after the starting values are set and all widgets exist, since showAddress
    // uses the label, the picture and the buttons. The two calls at the end of the constructor do
    // the first fill instead.
    connect(address_, &QLineEdit::textChanged, this, &WebPanelDialog::showAddress);
    connect(port_, &QSpinBox::valueChanged, this, &WebPanelDialog::showAddress);
    // textEdited, not textChanged: it fires for the user's edits but not for clear(), so the Clear
    // button's own emptying of the field does not take back the clearing it asks for.
    connect(password_, &QLineEdit::textEdited, this, [this] {
        clearing_ = false;
        showPasswordState();
    });
    connect(clearPassword_, &QPushButton::clicked, this, [this] {
        password_->clear();
        clearing_ = true;
        showPasswordState();
    });
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    showAddress();
    showPasswordState();
}

// Runs on each change of address or port, so label, QR code and OK button stay in step. It trims
// as choice() does, so the text checked here is the text handed out; an empty field disables OK.
void WebPanelDialog::showAddress()
{
    const QString open = addressToOpen(address_->text().trimmed(), port_->value());
    openAddress_->setText(open);
    qrCode_->showCode(open);
    // An address that is none would leave the panel unserved.
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(!QHostAddress(address_->text().trimmed()).isNull());
}

// Typed text outranks a pending clear, as in choice(); the two must test in the same order, or the
// label would announce something other than what OK does.
void WebPanelDialog::showPasswordState()
{
    QString state;
    if (!password_->text().isEmpty())
        state = hadPassword_ ? QStringLiteral("OK changes the password.") : QStringLiteral("OK sets the password.");
    else if (clearing_ || !hadPassword_)
        state = QStringLiteral("No password: anyone who reaches the address may use the panel.");
    else
        state = QStringLiteral("A password is set; type a new one to change it.");
    passwordState_->setText(state);
    // Clearing makes sense only for a password that exists and is not already marked; typing
    // afterwards resets clearing_ and enables the button again.
    clearPassword_->setEnabled(hadPassword_ && !clearing_);
}

// Reads the widgets as they stand and changes nothing; acting on the result is left to the caller.
WebPanelDialog::Choice WebPanelDialog::choice() const
{
    Choice c;
    c.enabled = enabled_->isChecked();
    c.address = address_->text().trimmed();
    c.port = port_->value();
    // Unlike the address, the password is not trimmed, so blanks count. Press Clear, type "abc"
    // and the result is Set; delete "abc" again and it is Keep, because typing had already reset
    // clearing_.
    if (!password_->text().isEmpty()) {
        c.password = PasswordChange::Set;
        c.newPassword = password_->text();
    } else if (clearing_) {
        c.password = PasswordChange::Clear;
    }
    return c;
}
