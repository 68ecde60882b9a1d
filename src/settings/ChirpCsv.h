#pragma once
// The twenty preset slots in the CSV layout of the CHIRP memory programmer.
//
// Text goes through as bytes, never decoded: a title typed in this program is UTF-8 and
// reaches CHIRP as UTF-8, while a title in another 8-bit code page (a settings file from a
// Shift-JIS system) is written with its own bytes and read back identical. CSV quoting
// only looks at ASCII bytes, which never occur inside a UTF-8 sequence, so no guess of a
// code page is needed and none can turn one title into another.
#include "AppSettings.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

using PresetSlots = std::array<PresetSlot, 20>;

// Slots 0..9 MAIN P1..P10, 10..19 SUB P1..P10, as the memory dialog numbers them.
PresetSlots PresetSlotsOf(const Settings& s);
void SetPresetSlots(Settings& s, const PresetSlots& presets);

// "MAIN P1" .. "SUB P10"
std::string PresetName(int slot);

// A file this large is no preset list; reading it would only cost memory. CHIRP writes
// about 100 bytes a row, so even a radio of thousands of memories stays below.
inline constexpr std::size_t kChirpCsvMaxBytes = 1024 * 1024;
// Rows named one by one in the report; further skipped rows are only counted.
inline constexpr std::size_t kChirpSkippedListed = 50;

struct ChirpExport {
    std::string csv;                 // header and twenty rows, CR LF line ends
    std::vector<std::string> notes;  // slots whose frequency is no number
};

// Frequency: the typed text to six decimals (decimals beyond six cut, as a recall does).
// Where that differs from the typed text, Comment carries the typed text, so an import
// brings back the very bytes.
ChirpExport ExportChirpCsv(const PresetSlots& presets);

struct ChirpImport {
    bool ok = false;
    std::string error;                 // why the whole file was refused (ok false)
    PresetSlots presets;               // the slots given, with what was taken in place
    std::vector<std::string> taken;    // one line per slot taken
    std::vector<std::string> skipped;  // one line per row skipped, with the reason, then a count
};

// Name and Frequency of locations 0..19; every other column is ignored, except a Comment
// written by ExportChirpCsv for the same frequency. Changes nothing but the result.
ChirpImport ImportChirpCsv(std::string_view csv, const PresetSlots& current);

// The reason a title or frequency cannot be kept by the settings file, empty when it can:
// the same bytes the memory dialog refuses.
std::string PresetTextRefusal(std::string_view title, std::string_view frequency);

struct CsvRecord {
    int line = 0;  // where the record starts, from 1
    std::vector<std::string> fields;
};

// RFC 4180 records, CR LF or LF. A quote inside an unquoted field, or after a closing
// quote, is kept as a character (as CHIRP's own reader does). Fails (false, error set)
// only on a quoted field left open at the end.
bool ParseCsv(std::string_view text, std::vector<CsvRecord>& records, std::string& error);
