// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListSearch.h"

#include <QString>

#include <algorithm>

std::string FoldedForSearch(std::string_view utf8)
{
    const bool ascii =
        std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) {
        const QByteArray folded =
            QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toCaseFolded().toUtf8();
        return std::string(folded.constData(), static_cast<std::size_t>(folded.size()));
    }
    std::string out(utf8);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string SearchTextOf(const FrequencyRow& row, const std::string& shownFrequency)
{
    std::string text;
    text.reserve(row.name.size() + row.frequency.size() + shownFrequency.size() + row.tags.size() + row.comment.size()
                 + 4);
    for (const std::string* part : {&row.name, &row.frequency, &shownFrequency, &row.tags, &row.comment}) {
        text += *part;
        text += '\n';
    }
    return FoldedForSearch(text);
}

std::vector<std::string> SearchWords(std::string_view typed)
{
    std::vector<std::string> words;
    const std::string folded = FoldedForSearch(typed);
    std::size_t at = 0;
    while (at < folded.size()) {
        const std::size_t begin = folded.find_first_not_of(" \t", at);
        if (begin == std::string::npos)
            break;
        const std::size_t end = std::min(folded.find_first_of(" \t", begin), folded.size());
        words.push_back(folded.substr(begin, end - begin));
        at = end;
    }
    return words;
}

bool SearchFinds(std::string_view searchText, const std::vector<std::string>& words)
{
    return std::all_of(words.begin(), words.end(), [searchText](const std::string& word) {
        return searchText.find(word) != std::string_view::npos;
    });
}
