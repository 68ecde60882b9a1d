// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The conversions CodePage.cpp leaves to the system: the Win32 calls on Windows, iconv
// elsewhere.
#include <optional>
#include <string>
#include <string_view>

namespace codepage {

inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

namespace native {

// bytes in codePage as UTF-8; nothing when a sequence does not convert.
std::optional<std::string> DecodeStrict(unsigned codePage, std::string_view bytes);
// utf8 in codePage; nothing when a character does not convert.
std::optional<std::string> EncodeStrict(unsigned codePage, std::string_view utf8);
// bytes in codePage as UTF-8, U+FFFD for each byte that starts no character of it.
std::string DecodeBestEffort(unsigned codePage, std::string_view bytes);

}  // namespace native

}  // namespace codepage
