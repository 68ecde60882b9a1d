// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListSearch.h"

#include <QString>

#include <algorithm>

namespace {

bool Ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void FoldAscii(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

std::string FoldedByQt(std::string_view utf8)
{
    const QByteArray folded =
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())).toCaseFolded().toUtf8();
    return std::string(folded.constData(), static_cast<std::size_t>(folded.size()));
}

}  // namespace

std::string FoldedForSearch(std::string_view utf8)
{
    if (!Ascii(utf8))
        return FoldedByQt(utf8);
    std::string out(utf8);
    FoldAscii(out);
    return out;
}

std::string SearchTextOf(const FrequencyRow& row, const std::string& shownFrequency)
{
    std::string text;
    text.reserve(row.name.size() + row.frequency.size() + shownFrequency.size() + row.tags.size() + row.comment.size()
                 + 5);
    // The shown frequency only where it says more than the file's text.
    const bool same = shownFrequency == row.frequency;
    for (const std::string* part : {&row.name, &row.frequency, &shownFrequency, &row.tags, &row.comment}) {
        if (part == &shownFrequency && same)
            continue;
        text += *part;
        text += '\n';
    }
    if (!Ascii(text))
        return FoldedByQt(text);
    FoldAscii(text);
    return text;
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
