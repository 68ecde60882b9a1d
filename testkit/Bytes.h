// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bytes written as numbers, for protocol tests: Bytes({IAC, SB, 44, 1}).
#include <initializer_list>
#include <string>

inline std::string Bytes(std::initializer_list<int> bytes)
{
    std::string out;
    for (const int b : bytes)
        out += static_cast<char>(b);
    return out;
}
