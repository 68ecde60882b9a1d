// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The twenty preset slots in the CSV layout of the CHIRP memory programmer.
//
// Titles and names that are UTF-8 go through as they are; what to make of others is the
// caller's (ChirpNameText). The bytes CSV itself uses (comma, quote, line ends)
// occur neither inside a UTF-8 sequence nor inside a Shift-JIS pair, so the rows are found
// before any name is decoded.
#include "AppSettings.h"

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using PresetSlots = std::array<PresetSlot, 20>;

// Slots 0..9 MAIN P1..P10, 10..19 SUB P1..P10, as the memory dialog numbers them.
PresetSlots PresetSlotsOf(const Settings& s);
void SetPresetSlots(Settings& s, const PresetSlots& presets);

// "MAIN P1" .. "SUB P10"
std::string PresetName(int slot);

// A file this large is no memory list. CHIRP writes about 100 bytes a row, so even the
// memories of many radios in one file stay far below.
inline constexpr std::size_t kChirpCsvMaxBytes = 64 * 1024 * 1024;
// Rows named one by one in the report; further ones are only counted.
inline constexpr std::size_t kChirpSkippedListed = 50;

struct ChirpExport {
    std::string csv;                 // header and twenty rows, CR LF line ends
    std::vector<std::string> notes;  // slots whose frequency is no number
};

// "AM" on the broadcast bands below 30 MHz and the air bands (108-137, 225-400 MHz),
// "WFM" on FM broadcast (65.8-108 MHz), "FM" elsewhere and for a text that is no number.
std::string ChirpModeFor(std::string_view frequency);

// One memory row of a CHIRP file, the columns a preset uses.
struct ChirpRow {
    int line = 0;              // where the row starts, from 1
    int location = -1;         // -1: the Location is no number
    std::string locationText;  // as in the file, blanks cut
    std::string name;          // the bytes of the file
    std::string frequency;     // blanks cut
    std::string comment;       // only a number (an export's typed frequency), else empty
    bool utf8 = true;          // the name is valid UTF-8
};

struct ChirpFile {
    bool ok = false;
    std::string error;                // why the whole file was refused (ok false)
    std::vector<ChirpRow> rows;       // in file order
    std::vector<std::string> unread;  // rows with too few columns, listed then counted
    std::size_t notUtf8 = 0;          // rows whose name is no UTF-8
};

// The rows of a CHIRP CSV file: a header line naming Location, Name and Frequency (any
// order, more columns allowed), a UTF-8 BOM, lines starting with "#" and blank lines
// skipped, as CHIRP reads them.
ChirpFile ReadChirpCsv(std::string_view csv);

// The preset text of a row's name: the file's bytes where they are UTF-8; a decoder
// replaces this for other names.
using ChirpNameText = std::function<std::string(const ChirpRow&)>;
std::string ChirpNameAsIs(const ChirpRow& row);

// Frequency: the typed text to six decimals (decimals beyond six cut, as a recall does).
// Where the typed text is another number than that (or none), Comment carries it, so an
// import brings back the very bytes. Mode: what a listener expects on the band
// (ChirpModeFor). Name: titleText of the title (as a row's name), so that a title that is
// no UTF-8 can reach CHIRP, which reads UTF-8 only, as text.
ChirpExport ExportChirpCsv(const PresetSlots& presets, const ChirpNameText& titleText = ChirpNameAsIs);

// For each of the twenty slots, the index in ChirpFile::rows of the row it takes, or -1.
using ChirpPicks = std::array<int, 20>;

// Locations 0..19 into the slots of that number: the first row of a location that can be
// a preset.
ChirpPicks DefaultChirpPicks(const ChirpFile& file, const ChirpNameText& nameText = ChirpNameAsIs);

// Why a row cannot become a preset, empty when it can.
std::string ChirpRowRefusal(const ChirpRow& row, const ChirpNameText& nameText = ChirpNameAsIs);

struct ChirpImport {
    bool ok = false;
    std::string error;                 // why the whole file was refused (ok false)
    PresetSlots presets;               // the slots given, with what was taken in place
    std::vector<std::string> taken;    // one line per slot taken
    std::vector<std::string> skipped;  // rows picked but not taken, with the reason, then a count
};

// The picked rows into their slots; slots without a row, or whose row is refused, keep
// their preset. Changes nothing but the result.
ChirpImport TakeChirpRows(const ChirpFile& file, const ChirpPicks& picks, const PresetSlots& current,
                          const ChirpNameText& nameText = ChirpNameAsIs);

// ReadChirpCsv, the default picks and TakeChirpRows in one, names as they are. With no
// one to pick, skipped also tells of the rows the defaults left: too few columns, no
// location, a location taken or beyond 19, a row that cannot be a preset.
ChirpImport ImportChirpCsv(std::string_view csv, const PresetSlots& current);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// A field without the spaces and tabs around it.
std::string_view TrimmedBlanks(std::string_view s);

// Why bytes cannot be read as a CSV file at all (larger than kChirpCsvMaxBytes, or holding
// NUL bytes), in the user's words; empty when they can.
std::string CsvBytesProblem(std::string_view bytes);

// The reason a title or frequency cannot be kept by the settings file, empty when it can:
// the same bytes the memory dialog refuses.
std::string PresetTextRefusal(std::string_view title, std::string_view frequency);

struct CsvRecord {
    int line = 0;  // where the record starts, from 1
    std::vector<std::string> fields;
};

// RFC 4180 records one at a time, so that a file of many rows is never held as fields, by
// ParseCsv's rules. position() is where the next record starts: a record's bytes are from
// the position before next() to the one after it.
class CsvRecordReader {
public:
    explicit CsvRecordReader(std::string_view text) : text_(text) {}
    // From a record's start inside text, which is on the given line.
    CsvRecordReader(std::string_view text, std::size_t position, int line) : text_(text), i_(position), line_(line) {}
    // False at the end, or on a quoted field left open (error set). The record's strings
    // are reused.
    bool next(CsvRecord& record, std::string& error);
    std::size_t position() const { return i_; }
    int line() const { return line_; }

private:
    std::string_view text_;
    std::size_t i_ = 0;
    int line_ = 1;
};

// RFC 4180 records, CR LF or LF. A quote inside an unquoted field, or after a closing
// quote, is kept as a character (as CHIRP's own reader does). Fails (false, error set)
// only on a quoted field left open at the end.
bool ParseCsv(std::string_view text, std::vector<CsvRecord>& records, std::string& error);

// The number a text of digits and one point stands for, in a form where equal numbers are
// equal texts: no leading zeros before the point, no trailing zeros after it.
std::string CanonicalNumber(std::string_view number);

// A field as a CSV record holds it: quoted, its quotes doubled, where it holds a comma, a
// quote or a line end.
std::string CsvQuoted(const std::string& field);
