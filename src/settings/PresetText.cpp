// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetText.h"

#include <vector>

// Collects each separator's name at most once, in a fixed order, then joins them: all three give
// "|", "=" or a line break, with "or" only before the last.
std::string PresetTextSeparators(std::string_view text)
{
    std::vector<std::string> found;
    if (text.find('|') != std::string_view::npos)
        found.push_back("\"|\"");
    if (text.find('=') != std::string_view::npos)
        found.push_back("\"=\"");
    if (text.find_first_of("\r\n") != std::string_view::npos)
        found.push_back("a line break");
    std::string joined;
    for (std::size_t i = 0; i < found.size(); ++i)
        joined += (i == 0 ? "" : i + 1 == found.size() ? " or " : ", ") + found[i];
    return joined;
}
