// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The listener's own list of channels, frequencies.csv in the settings folder. Its columns
// are CHIRP's (those the preset export writes), so CHIRP opens the file and the preset
// import reads it, then ours: Tags and Side. Columns nobody here knows, comment lines and
// the bytes of rows nobody changed go back into the file as they came; the file is always
// written in UTF-8.
#include "RowFields.h"
#include "SparseText.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kFrequencyListFileName = "frequencies.csv";

// A row's mode and squelch in the receiver's terms; a later layer turns them into the
// receiver's own values.
enum class ListMode { None, FM, WFM, AM, USB, LSB, CW };
enum class ListSquelchKind { None, Tone, Dcs };
struct ListSquelch {
    ListSquelchKind kind = ListSquelchKind::None;
    std::string value;  // Tone: Hz as in the file ("88.5"); Dcs: the code ("023")
    bool operator==(const ListSquelch&) const = default;
};

// CHIRP's FM/NFM: FM, WFM, AM/NAM: AM, USB, LSB, CW; any other (DV, DIG...): None.
ListMode ListModeOfChirp(std::string_view mode);
// CHIRP's Tone column: TSQL squelches on cToneFreq, DTCS on DtcsCode. Tone (a tone sent
// only) and Cross give the receiver nothing to squelch on.
ListSquelch ListSquelchOfChirp(std::string_view toneMode, std::string_view cToneFreq, std::string_view dtcsCode);

struct FrequencyRow {
    std::string name;
    std::string frequency;  // MHz, the text as in the file
    std::string mode;       // CHIRP's text
    std::string toneMode;   // CHIRP's column "Tone"
    std::string cToneFreq;
    std::string dtcsCode;
    std::string comment;
    std::string tags;  // comma-separated
    std::string side;
    // The fields of FrequencyList::otherColumns(), in that order, then those a row has
    // beyond the header. Shorter than that reads as empty fields.
    RowFields others;

    // The comment and blank lines above the row in the file, line ends included.
    SparseText linesAbove;
    int line = 0;  // where the row starts in the file it was read from, from 1; 0 for a new row

    ListMode listMode() const { return ListModeOfChirp(mode); }
    ListSquelch squelch() const { return ListSquelchOfChirp(toneMode, cToneFreq, dtcsCode); }
    // The same fields (linesAbove, line and where the row was read from aside).
    bool sameFields(const FrequencyRow& other) const;

private:
    friend class FrequencyList;
    // Where the row's bytes are in the text the list was read from: an unchanged row is
    // written as those bytes. 32 bits hold any text the list reads and keep the row small.
    std::uint32_t sourceBegin_ = 0, sourceEnd_ = 0;
};

struct FrequencyListRead;
class CsvFieldViewReader;

class FrequencyList {
public:
    // An empty list with our columns: CHIRP's, then Tags and Side.
    FrequencyList();

    std::vector<FrequencyRow> rows;

    // The header's columns in file order.
    const std::vector<std::string>& columns() const { return columns_; }
    // The columns FrequencyRow::others holds, in that order.
    std::vector<std::string> otherColumns() const;
    // The place of a column (header names compared with blanks cut) in otherColumns(),
    // added at the end of the header when missing; -1 for a column of a FrequencyRow member.
    int otherColumn(std::string_view name);

    // The list as a file, UTF-8: the header (as read where no column was added; a column
    // of ours that a row uses and the header lacks is added), each row (its bytes as read
    // where unchanged), the lines around them. Rows with an empty Location get numbers
    // after the highest one; CHIRP's fields a new row leaves empty get CHIRP's usual values.
    std::string text() const;
    // The same columns, only the given rows (by index), none of the lines around them,
    // and Location numbered from 0: a file to open in CHIRP.
    std::string chirpText(const std::vector<std::size_t>& which) const;

private:
    friend FrequencyListRead ReadFrequencyList(std::string_view bytes, unsigned eightBitCodePage);
    friend FrequencyListRead LoadFrequencyList(const std::string& path, unsigned eightBitCodePage);
    // The list of a text already checked and made UTF-8.
    static FrequencyListRead readText(std::string text, unsigned codePage);
    enum Known { Name, Frequency, Mode, Tone, CToneFreq, DtcsCode, Comment, Tags, Side, KnownCount };
    static std::string& field(FrequencyRow& row, int known);
    static const std::string& field(const FrequencyRow& row, int known);
    void setColumns(std::vector<std::string> columns);
    // A new row's fields from a record's, by the header's places.
    void fillRow(FrequencyRow& row, const std::vector<std::string_view>& fields) const;
    std::vector<std::string> fieldsOf(const FrequencyRow& row, std::size_t place, std::size_t columnCount,
                                      bool renumber) const;
    // The row's fields are those of its bytes as read; reader is the caller's, reused.
    bool unchanged(const FrequencyRow& row, CsvFieldViewReader& reader) const;
    // The header's columns and ours that a row uses and the header lacks.
    FrequencyList columnsForRows() const;
    std::string_view location(const FrequencyRow& row) const;
    // One more than the highest Location a row has.
    std::size_t firstFreeLocation() const;
    static void setSource(FrequencyRow& row, std::size_t begin, std::size_t end)
    {
        row.sourceBegin_ = static_cast<std::uint32_t>(begin);
        row.sourceEnd_ = static_cast<std::uint32_t>(end);
    }

    std::vector<std::string> columns_;
    int known_[KnownCount];
    std::vector<int> others_;  // header places of the columns no member holds

    std::string source_;            // the text read, as UTF-8
    std::size_t headerBegin_ = 0;   // the header line in source_ (lines before it kept)
    std::size_t headerEnd_ = 0;     // end of the header line, its line end included
    std::size_t columnsRead_ = 0;   // columns the header had when read
    std::string trailer_;           // the lines after the last row
    std::string lineEnd_ = "\r\n";  // that of the header, for rows written anew
};

struct FrequencyListRead {
    bool ok = false;
    std::string error;  // why the file was refused (ok false)
    FrequencyList list;
    unsigned codePage = 0;  // what the file was read in (codepage numbers)
};

// The text a file holds, as UTF-8, by the preset import's rule: UTF-8 where all of it is;
// else eightBitCodePage (0: the system's, Shift-JIS outside Windows) where that reads all
// of it; else Latin-1, which reads any byte.
struct ListText {
    std::string utf8;
    unsigned codePage = 0;
};
ListText ListTextOf(std::string_view bytes, unsigned eightBitCodePage = 0);

// A list from a file's bytes: a CHIRP CSV file (a header naming Location, Name and
// Frequency, more columns in any order; "#" and blank lines kept as they are). Refused
// (ok false, error set) when it is too large, holds NUL bytes, no header or a quoted
// field left open.
FrequencyListRead ReadFrequencyList(std::string_view bytes, unsigned eightBitCodePage = 0);

// Writes bytes to path whole or not at all; why tells what failed.
using WholeFileWriter = std::function<bool(const std::string& path, const std::string& bytes, std::string& why)>;

// The settings folder's frequencies.csv.
std::string FrequencyListPath(const std::string& settingsFolder);

// The list of the file at path; a missing file is an empty list. A file that cannot be
// opened or read is refused with the reason, and SaveFrequencyList then leaves it be.
FrequencyListRead LoadFrequencyList(const std::string& path, unsigned eightBitCodePage = 0);

// loaded.list through write, unless loaded was refused (then false, why set: the file on
// disk is what the user has, and a refused read must not replace it with less).
bool SaveFrequencyList(const std::string& path, const FrequencyListRead& loaded, const WholeFileWriter& write,
                       std::string& why);

// Frequency texts that stand for the same number, equal: no blanks, no leading zeros, no
// trailing zeros after the point; empty for a text that is no MHz number.
std::string CanonicalMhz(std::string_view text);
