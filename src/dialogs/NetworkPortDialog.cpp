// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkPortDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

NetworkPortDialog::NetworkPortDialog(int number, const std::optional<NetworkPortAddress>& current, QWidget* parent)
    : QDialog(parent)
{
    // The current address, if there is one, fills the boxes; otherwise the host is empty and the
    // port is the default.
    setObjectName(QStringLiteral("NetworkPortDialog"));
    setWindowTitle(QStringLiteral("COM%1 over the network").arg(number));

    auto* intro = new QLabel(QStringLiteral("COM%1 leads to a serial server on another machine, such as ser2net on "
                                            "the board beside the receiver.")
                                 .arg(number),
                             this);
    intro->setWordWrap(true);

    host_ = new QLineEdit(this);
    host_->setObjectName(QStringLiteral("host"));
    host_->setPlaceholderText(QStringLiteral("shack-pi or 192.168.1.20"));
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("tcpPort"));
    // The range keeps the box to usable TCP ports, so check() needs no test for the port.
    port_->setRange(1, 65535);
    port_->setValue(DefaultTcpPort);
    protocol_ = new QComboBox(this);
    protocol_->setObjectName(QStringLiteral("protocol"));
    // Each item carries its protocol's number as data. Preselection and address() go by that
    // number, so the wording and order of the items can change freely.
    protocol_->addItem(QStringLiteral("RFC 2217 (ser2net telnet(rfc2217): also sets the line up)"),
                       static_cast<int>(NetworkPortAddress::Protocol::Rfc2217));
    protocol_->addItem(QStringLiteral("Raw TCP (bytes as they are)"),
                       static_cast<int>(NetworkPortAddress::Protocol::RawTcp));
    if (current) {
        host_->setText(QString::fromStdString(current->host));
        port_->setValue(current->port);
        protocol_->setCurrentIndex(protocol_->findData(static_cast<int>(current->protocol)));
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Host:"), host_);
    form->addRow(QStringLiteral("TCP &port:"), port_);
    form->addRow(QStringLiteral("P&rotocol:"), protocol_);

    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Only the host can be unacceptable, so it is the only box watched.
    connect(host_, &QLineEdit::textChanged, this, &NetworkPortDialog::check);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(buttons_);
    // The host was filled before the signal was connected, so OK gets its first state here.
    // buttons_ must exist by now.
    check();
}

// Tests the host as address() returns it, trimmed and without brackets, so what enables OK is
// exactly what the caller receives.
bool NetworkPortDialog::acceptable() const { return IsNetworkHost(address().host); }

// With OK disabled, an unacceptable host cannot be confirmed by the button; this runs on every
// change of the host text.
void NetworkPortDialog::check() { buttons_->button(QDialogButtonBox::Ok)->setEnabled(acceptable()); }

NetworkPortAddress NetworkPortDialog::address() const
{
    NetworkPortAddress a;
    // Trimming comes first, so that spaces around a bracketed address do not hide its brackets
    // from the test below. The size test there keeps front() and back() off an empty text, and
    // "[]" becomes an empty host.
    a.host = host_->text().trimmed().toStdString();
    // An IPv6 address typed with its brackets is the address without them.
    if (a.host.size() >= 2 && a.host.front() == '[' && a.host.back() == ']')
        a.host = a.host.substr(1, a.host.size() - 2);
    a.port = port_->value();
    // Reads back the number stored with the item in the constructor, not the item's position in
    // the list.
    a.protocol = static_cast<NetworkPortAddress::Protocol>(protocol_->currentData().toInt());
    return a;
}
