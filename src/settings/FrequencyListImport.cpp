// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyListImport.h"

#include "ChirpCsv.h"
#include "GqrxBookmarks.h"

#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Same name and frequency: the frequency as a number, so 145.5 and 145.500000 meet.
std::string duplicateKey(const std::string& name, std::string_view frequency)
{
    // The name is compared case-sensitively with its outer blanks cut. " Tower " at "0145.50" and
    // "Tower" at "145.5" both give "Tower", a line feed, then "145.5".
    return std::string(TrimmedBlanks(name)) + '\n' + CanonicalMhz(frequency);
}

// Counts the rows as they come, refusals listed up to the preset import's limit.
class Intake {
public:
    // Replace empties the list right here, so an Intake may be built only once the incoming file
    // has been read without error; both imports return before this point on a refused file. Only
    // the rows go: the list keeps its columns.
    Intake(FrequencyList& list, ListImportMode mode) : list_(list)
    {
        if (mode == ListImportMode::Replace)
            list_.rows.clear();
        seen_.reserve(list_.rows.size() * 2);
        // The rows already there are entered first, so one set catches an incoming row that
        // repeats the list as well as one that repeats an earlier row of the same file.
        for (const FrequencyRow& row : list_.rows)
            seen_.insert(duplicateKey(row.name, row.frequency));
    }

    // Why the frequency text cannot be a channel's, empty when it can.
    static std::string refusal(std::string_view frequency)
    {
        // CanonicalMhz gives an empty text for blanks and for a non-number alike, so blanks are
        // tested first to get their own reason.
        if (TrimmedBlanks(frequency).empty())
            return "no frequency";
        if (CanonicalMhz(frequency).empty())
            return "the frequency \"" + std::string(TrimmedBlanks(frequency)) + "\" is no number";
        return {};
    }

    void refuse(int line, const std::string& why)
    {
        ++counts.refused;
        // counts.refused takes in each refusal, while the reasons stop at the limit. The rest are
        // tallied in unlisted_, which done() turns into one closing line.
        if (counts.reasons.size() < kChirpSkippedListed)
            counts.reasons.push_back("line " + std::to_string(line) + ": " + why);
        else
            ++unlisted_;
    }

    void take(FrequencyRow row)
    {
        // insert looks up and records in one step, so the first row with a key wins. A later one
        // is dropped even when its mode, tags or comment differ, and nothing of it is merged.
        if (!seen_.insert(duplicateKey(row.name, row.frequency)).second) {
            ++counts.duplicates;
            return;
        }
        list_.rows.push_back(std::move(row));
        ++counts.added;
    }

    ListImportCounts done()
    {
        if (unlisted_ > 0)
            counts.reasons.push_back("... and " + std::to_string(unlisted_) + " more rows refused");
        counts.ok = true;
        // counts is a member, so it leaves by move only when told to. The Intake is spent
        // afterwards: done() is the last call on it.
        return std::move(counts);
    }

    ListImportCounts counts;

private:
    FrequencyList& list_;
    std::unordered_set<std::string> seen_;
    std::size_t unlisted_ = 0;
};

}  // namespace

std::string ChirpModeOf(ListMode mode)
{
    switch (mode) {
    case ListMode::FM:
        return "FM";
    case ListMode::WFM:
        return "WFM";
    case ListMode::AM:
        return "AM";
    case ListMode::USB:
        return "USB";
    case ListMode::LSB:
        return "LSB";
    case ListMode::CW:
        return "CW";
    case ListMode::None:
        break;
    }
    return {};
}

std::string MhzOfHz(std::string_view hz)
{
    hz = TrimmedBlanks(hz);
    // Digits alone pass, so a sign, a point or a blank inside the number gives the empty text that
    // callers take as a refusal.
    if (hz.empty() || hz.size() > 15 || hz.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    std::string digits(hz);
    // Seven digits leave at least one before the point: "5000" becomes "0005000", then "0.005000".
    if (digits.size() < 7)
        digits.insert(0, 7 - digits.size(), '0');
    std::string out = digits.substr(0, digits.size() - 6) + "." + digits.substr(digits.size() - 6);
    // Drops leading zeros the input had itself: "0145500000" gives "0145.500000", then
    // "145.500000". The length test keeps the single zero of "0.005000".
    while (out.size() > 8 && out.front() == '0')  // 8: "0." and six decimals
        out.erase(0, 1);
    return out;
}

std::string HzOfMhz(std::string_view mhz)
{
    mhz = TrimmedBlanks(mhz);
    // This check comes first because the slicing below does not look at the characters it cuts.
    if (CanonicalMhz(mhz).empty())
        return {};
    const auto point = mhz.find('.');
    std::string whole(mhz.substr(0, point));
    // Six decimals are whole Hz; further ones are cut, not rounded, and missing ones are filled
    // with zeros. "145.1234567" gives "123456", "145.5" gives "500000", and "145" has only the
    // zeros.
    std::string fraction(point == std::string_view::npos ? std::string_view() : mhz.substr(point + 1, 6));
    fraction.resize(6, '0');
    std::string hz = whole + fraction;
    // "0.1" has become "0100000" and ends as "100000"; the last digit stays, so a zero frequency
    // gives "0" and not the empty text that means failure.
    while (hz.size() > 1 && hz.front() == '0')
        hz.erase(0, 1);
    return hz;
}

ListImportCounts ImportChirpIntoList(FrequencyList& list, std::string_view csv, ListImportMode mode,
                                     unsigned eightBitCodePage)
{
    // The file is read into a list of its own before anything touches the target, so a refusal
    // leaves the target's columns and rows alone.
    FrequencyListRead read = ReadFrequencyList(csv, eightBitCodePage);
    if (!read.ok) {
        ListImportCounts counts;
        counts.error = read.error;
        return counts;
    }
    // Each of the file's other columns finds (or gets) its place among the list's.
    const std::vector<std::string> columns = read.list.otherColumns();
    // -1 means the column is not copied through others: it is Location, or otherColumn() found
    // that a FrequencyRow member holds it.
    std::vector<int> placeIn(columns.size(), -1);
    bool location = false;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (TrimmedBlanks(columns[c]) == "Location" && !location) {
            location = true;  // the list numbers its own rows
            continue;
        }
        // This may widen the list's header, and does so before any row is judged: the new columns
        // stay even if all rows turn out refused or duplicates.
        placeIn[c] = list.otherColumn(columns[c]);
    }
    Intake intake(list, mode);
    // Declared outside the loop so that its storage serves one row after another; it is cleared
    // for each.
    std::vector<std::string_view> others;  // a row's, in the list's places
    for (FrequencyRow& from : read.list.rows) {
        if (const std::string why = Intake::refusal(from.frequency); !why.empty()) {
            intake.refuse(from.line, why);
            continue;
        }
        // A fresh row is filled instead of moving the read one over. The read row's byte range
        // refers to the other file's text, and FrequencyList would look it up in its own; here the
        // range and the line number stay 0, as for a new row.
        FrequencyRow row;
        row.name = std::move(from.name);
        row.frequency = std::string(TrimmedBlanks(from.frequency));
        row.mode = std::move(from.mode);
        row.toneMode = std::move(from.toneMode);
        row.cToneFreq = std::move(from.cToneFreq);
        row.dtcsCode = std::move(from.dtcsCode);
        row.comment = std::move(from.comment);
        row.tags = std::move(from.tags);
        row.side = std::move(from.side);
        others.clear();
        // A row can have fewer fields than the header, hence the second bound. Fields beyond the
        // header have no column to go to and are not carried over.
        for (std::size_t c = 0; c < columns.size() && c < from.others.size(); ++c)
            if (const std::string_view field = std::as_const(from.others)[c]; placeIn[c] >= 0 && !field.empty()) {
                // Grows only as far as the last non-empty field: one at place 3 makes four
                // entries, 0 to 2 empty, and a row without such fields stays at none.
                if (others.size() <= static_cast<std::size_t>(placeIn[c]))
                    others.resize(static_cast<std::size_t>(placeIn[c]) + 1);
                others[static_cast<std::size_t>(placeIn[c])] = field;
            }
        row.others.assign(others.size(), [&](std::size_t i) { return others[i]; });
        intake.take(std::move(row));
    }
    return intake.done();
}

ListImportCounts ImportGqrxIntoList(FrequencyList& list, std::string_view bookmarks, ListImportMode mode)
{
    // gqrx writes UTF-8; a file of other bytes is read as the CHIRP files are.
    const GqrxBookmarks file = ReadGqrxBookmarks(ListTextOf(bookmarks).utf8);
    if (!file.ok) {
        ListImportCounts counts;
        counts.error = file.error;
        return counts;
    }
    Intake intake(list, mode);
    for (const GqrxBookmark& from : file.rows) {
        if (TrimmedBlanks(from.frequency).empty()) {
            intake.refuse(from.line, "no frequency");
            continue;
        }
        FrequencyRow row;
        // The six-decimal text meets a hand-typed one in the duplicate check: "145500000" and a
        // listed "145.5" share a key.
        row.frequency = MhzOfHz(from.frequency);
        if (row.frequency.empty()) {
            intake.refuse(from.line, "the frequency \"" + from.frequency + "\" is no number of Hz");
            continue;
        }
        row.name = from.name;
        // A modulation without a counterpart, such as "Raw I/Q", leaves the mode empty; the row
        // still comes in.
        row.mode = ChirpModeOf(ListModeOfGqrx(from.modulation));
        // Tags "Air", "Untagged", "Tower" become "Air,Tower".
        for (const std::string& tag : from.tags)
            if (tag != "Untagged")
                row.tags += (row.tags.empty() ? "" : ",") + tag;
        intake.take(std::move(row));
    }
    return intake.done();
}

std::vector<std::size_t> AllListRows(const FrequencyList& list)
{
    std::vector<std::size_t> all(list.rows.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    return all;
}

std::string ExportListAsChirp(const FrequencyList& list, const std::vector<std::size_t>& which)
{
    return list.chirpText(which);
}

GqrxExport ExportListAsGqrx(const FrequencyList& list, const std::vector<std::size_t>& which)
{
    GqrxExport out;
    std::vector<GqrxBookmark> rows;
    rows.reserve(which.size());
    for (std::size_t i : which) {
        // An index past the end is passed over without a note; the notes are for rows that exist
        // but have no usable frequency.
        if (i >= list.rows.size())
            continue;
        const FrequencyRow& from = list.rows[i];
        GqrxBookmark row;
        row.frequency = HzOfMhz(from.frequency);
        if (row.frequency.empty()) {
            out.notes.push_back("\"" + from.name + "\": the frequency \"" + from.frequency + "\" is no number");
            continue;
        }
        // Modes the list has no value for (DV, DIG) are None here and go out as "Narrow FM" with
        // its bandwidth, so they do not survive a round trip through gqrx.
        const ListMode mode = from.listMode();
        row.name = from.name;
        row.modulation = GqrxModulationOf(mode);
        row.bandwidth = GqrxBandwidthOf(mode);
        std::string_view tags = from.tags;
        // Takes one tag a turn and drops blank ones: "Air, ,Tower" gives "Air" and "Tower".
        // Without a further comma the whole rest is removed, which ends the loop.
        while (!tags.empty()) {
            const auto comma = tags.find(',');
            if (const std::string_view tag = TrimmedBlanks(tags.substr(0, comma)); !tag.empty())
                row.tags.emplace_back(tag);
            tags.remove_prefix(comma == std::string_view::npos ? tags.size() : comma + 1);
        }
        rows.push_back(std::move(row));
    }
    // The list keeps no tag colors, so none are passed and each tag gets the default one.
    out.text = WriteGqrxBookmarks({}, rows);
    return out;
}
