// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readable, stable names for the cases of parameterised suites (the 4th argument of
// INSTANTIATE_TEST_SUITE_P), so that `ctest -N` lists behaviours instead of byte dumps.
// vq_add_test puts this header in front of every test source.

#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

namespace vq::test {

// A text whose every character matters (blanks, signs, points, odd bytes), spelled in
// letters and digits: " -1.5" -> "BlankMinus1Dot5", "" -> "Empty", byte 0xEF -> "xEF".
inline std::string Spelled(std::string_view text)
{
    if (text.empty())
        return "Empty";
    std::string out;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
            out += c;
        else if (c == ' ')
            out += "Blank";
        else if (c == '\t')
            out += "Tab";
        else if (c == '.')
            out += "Dot";
        else if (c == '-')
            out += "Minus";
        else if (c == '+')
            out += "Plus";
        else if (c == '|')
            out += "Bar";
        else if (c == '=')
            out += "Eq";
        else if (c == '\0')
            out += "Nul";
        else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "x%02X", u);
            out += hex;
        }
    }
    return out;
}

// A case's fields joined into one name: letters and digits kept, every run of anything
// else one '_', none at either end; an empty field reads "Empty".
template <typename... Parts> std::string CaseName(const Parts&... parts)
{
    std::string raw;
    const auto add = [&raw](const auto& part) {
        if (!raw.empty())
            raw += '_';
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(part)>>)
            raw += std::to_string(part);
        else if (std::string_view(part).empty())
            raw += "Empty";
        else
            raw += std::string_view(part);
    };
    (add(parts), ...);
    std::string out;
    for (const char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        const bool kept = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (kept)
            out += c;
        else if (!out.empty() && out.back() != '_')
            out += '_';
    }
    while (!out.empty() && out.back() == '_')
        out.pop_back();
    return out.empty() ? "Empty" : out;
}

}  // namespace vq::test
