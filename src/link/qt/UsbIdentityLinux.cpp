// SPDX-License-Identifier: GPL-3.0-or-later
#include "UsbIdentity.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One line of a sysfs attribute, without its line end; empty when there is none.
std::string Attribute(const fs::path& dir, const char* name)
{
    std::ifstream in(dir / name);
    std::string line;
    std::getline(in, line);
    constexpr std::size_t kLongest = 256;  // a USB string descriptor holds fewer characters
    if (line.size() > kLongest)
        line.resize(kLongest);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

}  // namespace

std::optional<UsbIdentity> ReadUsbIdentity(const std::string& devicePath, const std::string& sysfsRoot)
{
    const fs::path tty = fs::path(devicePath).filename();
    if (tty.empty())
        return std::nullopt;
    std::error_code error;
    const fs::path root = fs::canonical(sysfsRoot, error);
    if (error)
        return std::nullopt;
    // class/tty/<name>/device is a link into devices/; ".." counts from where it leads,
    // so the link is resolved before climbing. The USB device is the first ancestor with
    // an idVendor: the interface's parent for ttyUSB and ttyACM alike. A few steps are
    // enough; further up sit hubs, which are not the adapter.
    fs::path dir = fs::canonical(root / "class" / "tty" / tty / "device", error);
    if (error)
        return std::nullopt;
    for (int step = 0; step < 3 && dir != root && dir.has_relative_path(); ++step, dir = dir.parent_path()) {
        if (!fs::is_regular_file(dir / "idVendor", error))
            continue;
        UsbIdentity identity;
        identity.vendor = Attribute(dir, "idVendor");
        identity.product = Attribute(dir, "idProduct");
        identity.serial = Attribute(dir, "serial");
        identity.manufacturer = Attribute(dir, "manufacturer");
        identity.name = Attribute(dir, "product");
        if (identity.vendor.empty())
            return std::nullopt;
        return identity;
    }
    return std::nullopt;
}
