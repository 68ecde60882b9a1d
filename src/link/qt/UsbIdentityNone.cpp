// SPDX-License-Identifier: GPL-3.0-or-later
#include "UsbIdentity.h"

// No sysfs here: no device is known by its identity, and a reconnect takes the name's
// device as before.
std::optional<UsbIdentity> ReadUsbIdentity(const std::string&, const std::string&) { return std::nullopt; }
