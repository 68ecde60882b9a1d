// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Other programs' lists into the frequency list, and the list out to them: CHIRP's CSV
// files (all their rows) and gqrx's bookmarks.
#include "FrequencyList.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class ListImportMode { Append, Replace };

struct ListImportCounts {
    bool ok = false;
    std::string error;                 // why the file was refused as a whole; the list is untouched
    std::size_t added = 0;             // rows that came in
    std::size_t refused = 0;           // rows that could not be a channel
    std::vector<std::string> reasons;  // the first refused ones, "line 7: no frequency", then a count
    std::size_t duplicates = 0;        // same name and frequency as a row in the list, not added again
};

// Every row of a CHIRP CSV file, names read by the preset import's rule (ListTextOf).
// Columns the list lacks are added to it; a row's Location is left for the list to give.
ListImportCounts ImportChirpIntoList(FrequencyList& list, std::string_view csv, ListImportMode mode,
                                     unsigned eightBitCodePage = 0);
// gqrx's bookmarks (UTF-8, else as ListTextOf reads them): Hz as MHz with six decimals,
// the modulation as CHIRP's mode, the tags ("Untagged" is gqrx's none). gqrx's bandwidths
// have no column here and are left.
ListImportCounts ImportGqrxIntoList(FrequencyList& list, std::string_view bookmarks, ListImportMode mode);

// All rows, in list order.
std::vector<std::size_t> AllListRows(const FrequencyList& list);

// The rows given as a CHIRP CSV file (FrequencyList::chirpText).
std::string ExportListAsChirp(const FrequencyList& list, const std::vector<std::size_t>& which);

struct GqrxExport {
    std::string text;
    std::vector<std::string> notes;  // rows left out, with the reason
};
// The rows given as gqrx's bookmarks; a row whose frequency is no number is left out.
GqrxExport ExportListAsGqrx(const FrequencyList& list, const std::vector<std::size_t>& which);

// CHIRP's mode text for a mode, "" for None.
std::string ChirpModeOf(ListMode mode);
// "145500000" -> "145.500000"; "" for a text that is no whole number of Hz.
std::string MhzOfHz(std::string_view hz);
// "145.5" -> "145500000" (decimals beyond the Hz cut); "" for a text that is no MHz number.
std::string HzOfMhz(std::string_view mhz);
