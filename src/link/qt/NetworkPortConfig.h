// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The [ports] group of vqr30-panel.conf: the COM ports that lead over the network, one key
// per port, "COM3=rfc2217://shack-pi:2217" or "COM4=tcp://mast-box:3001".
#include "NetworkPortAddress.h"

#include <QString>

#include <optional>

struct NetworkPortEntry {
    QString text;                               // as written; empty: no entry
    std::optional<NetworkPortAddress> address;  // nothing when the text is no address

    bool present() const { return !text.isEmpty(); }
};

// vqr30-panel.conf in the settings folder.
QString PanelConfigFile(const QString& settingsFolder);

NetworkPortEntry ReadNetworkPort(const QString& settingsFolder, int number);

// Writes COMn's entry, or removes it for an empty text. Empty when done, else why not.
QString WriteNetworkPort(const QString& settingsFolder, int number, const QString& text);

// Does this text name a network port rather than a device?
bool IsNetworkPortText(const QString& text);

// "COM3 (…/vqr30-panel.conf): "shack-pi" in [ports] is no address; write
// rfc2217://host:port or tcp://host:port."
QString BadNetworkEntryLine(int number, const QString& settingsFolder, const QString& text);

// The port menu's tip for COMn's entry: "COM6 → rfc2217://shack-pi:2217 (network)", or
// that the text is no address.
QString NetworkPortTip(int number, const QString& text);
