// SPDX-License-Identifier: GPL-3.0-or-later
#include "GqrxBookmarks.h"

#include "ChirpCsv.h"

#include <algorithm>

namespace {

constexpr const char* kUntagged = "Untagged";  // gqrx's name for a bookmark without tags
constexpr const char* kLightGray = "#d3d3d3";

// The carriage return counts as a blank because the reader cuts lines at the line feed only; files
// with Windows line ends would otherwise keep it in the last field.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Empty parts are kept, so the count is one more than the separators: "a;;b" gives three parts, an
// empty line one. The parts are views into the line and last no longer than its text.
std::vector<std::string_view> split(std::string_view line, char by)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = line.find(by);
        parts.push_back(line.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        line.remove_prefix(at + 1);
    }
}

// A text already at the width or over it is left whole, never cut. The width counts bytes, so
// names with non-ASCII letters line up less exactly; the reader trims the padding anyway.
std::string padded(std::string text, std::size_t width, bool right = false)
{
    if (text.size() < width)
        text.insert(right ? 0 : text.size(), width - text.size(), ' ');
    return text;
}

std::string noSemicolons(std::string text)
{
    std::replace(text.begin(), text.end(), ';', ',');
    return text;
}

}  // namespace

ListMode ListModeOfGqrx(std::string_view modulation)
{
    modulation = trimmed(modulation);
    if (modulation == "Narrow FM")
        return ListMode::FM;
    // Compares the first three characters only, which takes in the mono, stereo and oirt variants
    // at once.
    if (modulation.substr(0, 3) == "WFM")
        return ListMode::WFM;
    if (modulation == "AM")
        return ListMode::AM;
    if (modulation == "USB")
        return ListMode::USB;
    if (modulation == "LSB")
        return ListMode::LSB;
    if (modulation == "CW-U" || modulation == "CW-L")
        return ListMode::CW;
    return ListMode::None;
}

std::string GqrxModulationOf(ListMode mode)
{
    switch (mode) {
    case ListMode::WFM:
        return "WFM (stereo)";
    case ListMode::AM:
        return "AM";
    case ListMode::USB:
        return "USB";
    case ListMode::LSB:
        return "LSB";
    // Both CW sidebands are read as CW, so a "CW-L" bookmark that passes through the list comes
    // back as "CW-U".
    case ListMode::CW:
        return "CW-U";
    case ListMode::None:
    case ListMode::FM:
        break;
    }
    return "Narrow FM";
}

std::string GqrxBandwidthOf(ListMode mode)
{
    switch (mode) {
    case ListMode::WFM:
        return "160000";
    case ListMode::AM:
        return "10000";
    case ListMode::USB:
    case ListMode::LSB:
        return "2800";
    case ListMode::CW:
        return "500";
    // None shares FM's value, in step with GqrxModulationOf, which names it "Narrow FM".
    case ListMode::None:
    case ListMode::FM:
        break;
    }
    return "10000";
}

GqrxBookmarks ReadGqrxBookmarks(std::string_view text)
{
    GqrxBookmarks file;
    if (text.size() > kChirpCsvMaxBytes) {
        file.error = "The file is larger than " + std::to_string(kChirpCsvMaxBytes / (1024 * 1024)) + " MB.";
        return file;
    }
    if (text.find('\0') != std::string_view::npos) {
        file.error = "The file holds NUL bytes: it is no text file.";
        return file;
    }
    // The byte order mark has to go before the first line is looked at: with it in front, "# Tag
    // name; color" would not start with "#" and would be taken for a tag.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    bool inTags = true;
    int lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Counted before any line is skipped, so blank lines and remarks are included and the
        // numbers match those in an editor.
        ++lineNumber;
        if (line.empty()) {
            // The switch is one way: later blank lines change nothing, and a file that opens with
            // a blank line has no tags. Remarks do not end the section.
            inTags = false;  // the tags end at the first blank line
            continue;
        }
        if (line.front() == '#')
            continue;
        const std::vector<std::string_view> fields = split(line, ';');
        const std::string at = "line " + std::to_string(lineNumber) + ": ";
        if (inTags) {
            if (fields.size() == 2)
                file.tags.push_back({std::string(trimmed(fields[0])), std::string(trimmed(fields[1]))});
            else
                file.unread.push_back(at + "no tag (\"name; color\")");
            continue;
        }
        // Fewer than five fields makes the line unread, while fields after the fifth are ignored.
        // An empty fifth field is accepted and gives no tags.
        if (fields.size() < 5) {
            file.unread.push_back(at + "only " + std::to_string(fields.size()) + " of the 5 fields of a bookmark");
            continue;
        }
        GqrxBookmark row;
        row.line = lineNumber;
        row.frequency = trimmed(fields[0]);
        row.name = trimmed(fields[1]);
        row.modulation = trimmed(fields[2]);
        row.bandwidth = trimmed(fields[3]);
        // "Untagged" is kept here like any other tag; the import into the list is what drops it.
        for (std::string_view tag : split(fields[4], ','))
            if (!trimmed(tag).empty())
                row.tags.emplace_back(trimmed(tag));
        file.rows.push_back(std::move(row));
    }
    // Unread lines do not make the file fail, so a caller that wants to report them has to look at
    // unread.
    file.ok = true;
    return file;
}

std::string WriteGqrxBookmarks(const std::vector<GqrxTag>& tags, const std::vector<GqrxBookmark>& rows)
{
    // A vector searched from the start, not a set, because the order of first appearance is what
    // gets written. Tags are compared in the form they are written in.
    std::vector<std::string> used;
    for (const GqrxBookmark& row : rows)
        for (const std::string& tag : row.tags)
            if (std::find(used.begin(), used.end(), noSemicolons(tag)) == used.end())
                used.push_back(noSemicolons(tag));
    std::string out = padded("# Tag name", 20) + ";  color\n";
    for (const std::string& name : used) {
        const auto known = std::find_if(tags.begin(), tags.end(), [&](const GqrxTag& t) { return t.name == name; });
        out +=
            padded(name, 20) + "; " + (known != tags.end() && !known->color.empty() ? known->color : kLightGray) + "\n";
    }
    // The empty line is what ends the tags section. Without it ReadGqrxBookmarks would try the
    // bookmarks as tags and put them in unread, having five fields where a tag has two.
    out += "\n" + padded("# Frequency", 12) + "; " + padded("Name", 25) + "; " + padded("Modulation", 20) + "; "
        + padded("Bandwidth", 10, true) + "; Tags\n";
    for (const GqrxBookmark& row : rows) {
        std::string tagText;
        for (const std::string& tag : row.tags)
            tagText += (tagText.empty() ? "" : ",") + noSemicolons(tag);
        // Numbers are set to the right, texts to the left: "145500000" gets three blanks in front
        // to fill 12. Frequency and bandwidth go out as given, without the ";" replacement.
        out += padded(row.frequency, 12, true) + "; " + padded(noSemicolons(row.name), 25) + "; "
            + padded(noSemicolons(row.modulation), 20) + "; " + padded(row.bandwidth, 10, true) + "; "
            + (tagText.empty() ? std::string(kUntagged) : tagText) + "\n";
    }
    return out;
}
