// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The list window's search: each row's name, frequency texts, tags and comment folded
// once into one text, so that a keystroke only scans bytes.
#include "FrequencyList.h"

#include <string>
#include <string_view>
#include <vector>

// Text with its case folded, UTF-8: ASCII by hand, anything else through Qt's folding.
std::string FoldedForSearch(std::string_view utf8);

// What a row is found by, folded: name, the frequency as in the file and as the receiver
// shows it, tags, comment; one per line, so no search spans two of them.
std::string SearchTextOf(const FrequencyRow& row, const std::string& shownFrequency);
// The same text appended to out: all rows' texts in one string.
void AppendSearchText(std::string& out, const FrequencyRow& row, std::string_view shownFrequency);

// The words a search box holds, folded; blanks separate them.
std::vector<std::string> SearchWords(std::string_view typed);

// A row is found when each word is in its search text.
bool SearchFinds(std::string_view searchText, const std::vector<std::string>& words);
