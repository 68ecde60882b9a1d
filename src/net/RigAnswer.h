// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers in rigctld's forms: plain (values one a line, or "RPRT n") and extended (a
// header echoing the request, "Label: value" records, then "RPRT n"). Every answer ends
// with a line end.
#include "RigRequest.h"

#include <string>
#include <utility>
#include <vector>

// Hamlib's error codes as rigctld reports them.
namespace rprt {
inline constexpr int Ok = 0;
inline constexpr int InvalidArgument = -1;
inline constexpr int TimedOut = -5;
inline constexpr int Protocol = -8;
inline constexpr int Rejected = -9;
inline constexpr int NotAvailable = -11;
}  // namespace rprt

// A value and its label in the extended form; an empty label prints the value alone.
using RigValue = std::pair<std::string, std::string>;

std::string FormatValues(const RigRequest& request, const std::vector<RigValue>& values);
std::string FormatCode(const RigRequest& request, int code);
