// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Network…" of the port devices: where a COM port leads over the network, host, TCP port
// and protocol.
#include "NetworkPortAddress.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QSpinBox;

class NetworkPortDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int DefaultTcpPort = 2217;

    // current: the port's address now, if it has one.
    NetworkPortDialog(int number, const std::optional<NetworkPortAddress>& current, QWidget* parent = nullptr);

    QLineEdit* hostEdit() const { return host_; }
    QSpinBox* portBox() const { return port_; }
    QComboBox* protocolBox() const { return protocol_; }
    // OK is offered only for a host that can be one.
    bool acceptable() const;
    NetworkPortAddress address() const;

private:
    void check();

    QLineEdit* host_ = nullptr;
    QSpinBox* port_ = nullptr;
    QComboBox* protocol_ = nullptr;
    QDialogButtonBox* buttons_ = nullptr;
};
