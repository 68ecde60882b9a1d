// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Port devices…": which serial device each of COM1 to COM16 opens. OK points the COMn
// links of the settings folder at the devices chosen (or, for "Network…", writes where
// the port leads into [ports] of vqr30-panel.conf); Cancel changes nothing.
#include "NetworkPortAddress.h"
#include "PortLinkWriting.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;

class PortDevices : public QDialog {
    Q_OBJECT
public:
    // devices: the serial devices present (PresentPortDevices(), or a list made by a test).
    PortDevices(QString folder, QList<PortDevice> devices, QWidget* parent = nullptr);

    // The chooser of COMn (1..16): "none" first, then the devices, the current target kept.
    QComboBox* chooser(int number) const;
    // The changes OK would make now.
    QList<PortLinkChange> changes() const;
    // Why links could not be written at the last OK; the dialog stays open then.
    QString failureText() const;

    void accept() override;

    // Asks where COMn leads over the network, given where it leads now; nothing when the
    // user cancels. Default: the "Network…" dialog.
    std::function<std::optional<NetworkPortAddress>(int number, const std::optional<NetworkPortAddress>& current)>
        askNetwork;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillRows();
    void pickNetwork(QComboBox* combo, int number);

    QString folder_;
    QList<PortDevice> devices_;
    QList<PortLink> links_;
    QTableWidget* table_ = nullptr;
    QLabel* failures_ = nullptr;
};
