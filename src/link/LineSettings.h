// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line settings text of a serial port, "57600,N,8,1": speed, parity, data bits, stop
// bits. Shared by the serial controls of every platform so that they read it alike.
#include <optional>
#include <string>

struct LineSettings {
    enum class Parity { None, Even, Odd, Mark, Space };
    enum class StopBits { One, OneAndHalf, Two };

    int baudRate = 0;
    Parity parity = Parity::None;
    int dataBits = 8;  // 5 to 8
    StopBits stopBits = StopBits::One;

    bool operator==(const LineSettings&) const = default;
};

// The receiver's line: 57600 baud, no parity, 8 data bits, 1 stop bit.
inline constexpr LineSettings kReceiverLine{57600, LineSettings::Parity::None, 8, LineSettings::StopBits::One};

// Four comma-separated fields, each with white space around it allowed; parity as one
// letter N, E, O, M or S in either case; stop bits 1, 1.5 or 2. Nothing when any field
// cannot be read.
std::optional<LineSettings> ParseLineSettings(const std::string& text);
