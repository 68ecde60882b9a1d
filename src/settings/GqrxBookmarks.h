// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// gqrx's bookmarks.csv: a section of tags ("name; color" lines) up to the first blank
// line, then one bookmark a line, "frequency in Hz; name; modulation; bandwidth; tags"
// with the tags comma-separated. Fields are separated by ";" and padded with blanks,
// "#" lines are remarks. gqrx reads and writes it in UTF-8.
#include "FrequencyList.h"

#include <string>
#include <string_view>
#include <vector>

struct GqrxTag {
    std::string name;
    std::string color;  // "#rrggbb" as gqrx writes it
};

struct GqrxBookmark {
    int line = 0;           // where it is in the file, from 1
    std::string frequency;  // Hz, blanks cut
    std::string name;
    std::string modulation;  // gqrx's text: "Narrow FM", "WFM (stereo)", "USB", "CW-L"...
    std::string bandwidth;   // Hz
    std::vector<std::string> tags;
};

struct GqrxBookmarks {
    bool ok = false;
    std::string error;  // why the file was refused (ok false)
    std::vector<GqrxTag> tags;
    std::vector<GqrxBookmark> rows;
    std::vector<std::string> unread;  // lines that are no tag or bookmark, with the reason
};

// Narrow FM: FM; WFM (mono), WFM (stereo), WFM (oirt): WFM; AM, USB, LSB as they are;
// CW-U, CW-L: CW; any other (Raw I/Q, AM-Sync...): None.
ListMode ListModeOfGqrx(std::string_view modulation);
// What gqrx calls a mode; None: Narrow FM, as gqrx starts a bookmark.
std::string GqrxModulationOf(ListMode mode);
// The bandwidth gqrx gives a mode by default, Hz.
std::string GqrxBandwidthOf(ListMode mode);

// Refused only when too large or with NUL bytes: gqrx itself skips what it cannot read.
GqrxBookmarks ReadGqrxBookmarks(std::string_view text);
// The tags section names each tag a bookmark uses, in the order they first appear, with
// its color from tags (light gray, gqrx's own, for one not there). A ";" in a name or
// tag would split the line for gqrx: it becomes ",".
std::string WriteGqrxBookmarks(const std::vector<GqrxTag>& tags, const std::vector<GqrxBookmark>& rows);
