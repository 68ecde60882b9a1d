// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListSearch.h"

#include <QString>

#include <algorithm>
#include <iterator>

namespace {

// Folds row texts and typed words alike, so that finding a row is a plain byte search.
// AppendSearchText builds the folded text of a row, SearchWords cuts what was typed into folded
// words, and SearchFinds looks for them. ASCII takes a short path without Qt; Qt folds ASCII
// letters to the same lower case, so texts from both paths can be compared.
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
    AppendSearchText(text, row, shownFrequency);
    return text;
}

void AppendSearchText(std::string& out, const FrequencyRow& row, std::string_view shownFrequency)
{
    // What out already holds is earlier text and stays untouched; folding covers the part from
    // here on.
    const std::size_t begin = out.size();
    // The shown frequency only where it says more than the file's text.
    const bool same = shownFrequency == row.frequency;
    // The loop skips by position, so shownFrequency must stay third.
    const std::string_view parts[] = {row.name, row.frequency, shownFrequency, row.tags, row.comment};
    for (std::size_t i = 0; i < std::size(parts); ++i) {
        if (i == 2 && same)
            continue;
        out += parts[i];
        out += '\n';
    }
    const std::string_view text = std::string_view(out).substr(begin);
    if (!Ascii(text)) {
        // The view points into out, so the folded copy is made before the resize. Folding can
        // change the byte length, hence the tail is replaced, not overwritten.
        const std::string folded = FoldedByQt(text);
        out.resize(begin);
        out += folded;
        return;
    }
    for (std::size_t i = begin; i < out.size(); ++i)
        if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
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
        // The last word has no blank after it; npos is then cut to the text's end. "  Am 145"
        // gives "am" and "145".
        const std::size_t end = std::min(folded.find_first_of(" \t", begin), folded.size());
        words.push_back(folded.substr(begin, end - begin));
        at = end;
    }
    return words;
}

// No words, as from an empty search box, finds every row. The words may stand in any order and in
// different fields.
bool SearchFinds(std::string_view searchText, const std::vector<std::string>& words)
{
    return std::all_of(words.begin(), words.end(), [searchText](const std::string& word) {
        return searchText.find(word) != std::string_view::npos;
    });
}
