// SPDX-License-Identifier: GPL-3.0-or-later
#include "CodePage.h"
#include "CodePageConversion.h"

#include <climits>
#include <cstddef>
#include <string>

#include <windows.h>

namespace codepage {

namespace {

// Converts between an 8-bit code page and UTF-8 by way of UTF-16, the form Win32 converts to and
// from. Wide and Narrow each call the API twice, first to measure and then to fill a buffer of
// that size, and give nothing if either call fails. The strict functions chain the two in opposite
// directions, and the best-effort decoder retries the strict one on short runs of bytes once the
// whole text has failed.
std::optional<std::wstring> Wide(unsigned codePage, std::string_view bytes)
{
    // Win32 fails on a length of 0, so without this an empty text would look like one that does
    // not decode.
    if (bytes.empty())
        return std::wstring();
    if (bytes.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
    if (n <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    if (MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, wide.data(), n) != n)
        return std::nullopt;
    return wide;
}

// Nothing when a character has no form of its own in codePage. (UTF-8 has one for every
// character, and Windows refuses to be asked.)
std::optional<std::string> Narrow(unsigned codePage, const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    if (wide.size() > INT_MAX)
        return std::nullopt;
    const int size = static_cast<int>(wide.size());
    const bool utf8 = codePage == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    // For UTF-8 the pointer has to be null, or the call itself fails.
    BOOL* used = utf8 ? nullptr : &usedDefault;
    const int n = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, used);
    // A character the code page lacks does not fail the call; it only sets usedDefault, so the
    // count alone proves nothing.
    if (n <= 0 || usedDefault)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(n), '\0');
    if (WideCharToMultiByte(codePage, flags, wide.data(), size, out.data(), n, nullptr, used) != n || usedDefault)
        return std::nullopt;
    return out;
}

}  // namespace

namespace native {

std::optional<std::string> DecodeStrict(unsigned codePage, std::string_view bytes)
{
    const auto wide = Wide(codePage, bytes);
    return wide ? Narrow(CP_UTF8, *wide) : std::nullopt;
}

std::optional<std::string> EncodeStrict(unsigned codePage, std::string_view utf8)
{
    const auto wide = Wide(CP_UTF8, utf8);
    return wide ? Narrow(codePage, *wide) : std::nullopt;
}

std::string DecodeBestEffort(unsigned codePage, std::string_view bytes)
{
    if (auto whole = DecodeStrict(codePage, bytes))
        return *whole;
    // Character by character: the shortest run of bytes that is one, else U+FFFD for a byte.
    std::string out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t taken = 0;
        // In code page 932 the byte 0x82 alone does not decode, but 0x82 0xA0 does, so taken
        // becomes 2.
        for (std::size_t len = 1; len <= 4 && i + len <= bytes.size() && !taken; ++len)
            if (auto one = DecodeStrict(codePage, bytes.substr(i, len))) {
                out += *one;
                taken = len;
            }
        if (!taken) {
            // One byte is passed over, so the loop moves on and the next byte may start a
            // character.
            out += kReplacement;
            taken = 1;
        }
        i += taken;
    }
    return out;
}

}  // namespace native

unsigned SystemCodePage() { return GetACP(); }

unsigned NewFileCodePage() { return GetACP(); }

unsigned LocaleCodePage() { return GetACP(); }

}  // namespace codepage
