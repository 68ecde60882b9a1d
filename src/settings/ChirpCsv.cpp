// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChirpCsv.h"

#include "CodePage.h"
#include "PresetText.h"

#include <algorithm>
#include <charconv>

namespace {

// The names stand in the order in which ExportChirpCsv writes its fields: 17 here and 17 in each
// row, empty ones included. A column added or moved here needs the same change there.
constexpr const char* kHeader = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                                "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whole MHz digits, at most one point, at least one digit: what CHIRP writes and a user types.
bool isNumber(std::string_view s)
{
    bool digit = false, point = false;
    for (char c : s) {
        if (isDigit(c))
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    // A lone point or an empty text ends here without a digit and is refused, while "145." and
    // ".5" pass. Signs, blanks and exponents have already returned false.
    return digit;
}

// A number as CHIRP writes it: six decimals, no leading zeros. Decimals beyond six are
// cut, as a recall cuts them. Digits only, so no rounding through a double.
std::string sixDecimals(std::string_view number)
{
    const auto point = number.find('.');
    // Without a point, find gives npos and substr takes the whole text.
    std::string_view whole = number.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    // One digit is left standing, so "000" becomes "0" and "0145.5" becomes "145.500000".
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    std::string out(whole.empty() ? std::string_view("0") : whole);
    std::string decimals(fraction.substr(0, 6));
    // Pads short fractions with zeros; longer ones were cut to six by the substr above, so
    // "145.1234567" ends as "145.123456".
    decimals.resize(6, '0');
    return out + "." + decimals;
}

std::string shown(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The first column of that name wins. Blanks around a heading are ignored, but upper and lower
// case must match.
int columnOf(const std::vector<std::string>& header, std::string_view name)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        if (TrimmedBlanks(header[i]) == name)
            return static_cast<int>(i);
    return -1;
}

// An empty line is read as a record of one empty field, so the count is 1 and not 0. A line of
// commas only has more fields and is not blank.
bool blank(const CsvRecord& r) { return r.fields.size() == 1 && TrimmedBlanks(r.fields[0]).empty(); }

}  // namespace

// The title a"b comes out as "a""b", while a field without any of the four bytes is returned
// unchanged.
std::string CsvQuoted(const std::string& field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string out = "\"";
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

PresetSlots PresetSlotsOf(const Settings& s)
{
    PresetSlots presets;
    for (int i = 0; i < 10; ++i) {
        presets[i] = s.mainPresets[i];
        presets[10 + i] = s.subPresets[i];
    }
    return presets;
}

// The inverse of PresetSlotsOf, and it must keep the same numbering: slot 13 is subPresets[3],
// shown as SUB P4.
void SetPresetSlots(Settings& s, const PresetSlots& presets)
{
    for (int i = 0; i < 10; ++i) {
        s.mainPresets[i] = presets[i];
        s.subPresets[i] = presets[10 + i];
    }
}

// The modulo restarts the count for SUB: slot 9 is "MAIN P10" and slot 10 is "SUB P1".
std::string PresetName(int slot) { return std::string(slot < 10 ? "MAIN P" : "SUB P") + std::to_string(slot % 10 + 1); }

// Both texts are checked even when the title already fails, and the two reasons are joined by "; "
// so that one message names everything to change.
std::string PresetTextRefusal(std::string_view title, std::string_view frequency)
{
    std::string out;
    if (const std::string t = PresetTextSeparators(title); !t.empty())
        out = "the title cannot contain " + t;
    if (const std::string f = PresetTextSeparators(frequency); !f.empty())
        out += (out.empty() ? "" : "; ") + std::string("the frequency cannot contain ") + f;
    return out;
}

namespace {

// The bytes that end a plain run outside quotes. Inside quotes only the next quote matters, and
// next() searches for that alone.
bool csvSyntax(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

}  // namespace

// Reads from i_ to just past the record's line end, so the next call can go on from there. It
// returns false both at the end and on a failure and does not clear error itself: a caller must
// pass an empty error to tell the two apart.
bool CsvRecordReader::next(CsvRecord& record, std::string& error)
{
    // A line end at the very end of the text therefore starts no further, empty record.
    if (i_ >= text_.size())
        return false;
    record.line = line_;
    std::size_t count = 0;
    // Hands out the next field, taking over a string from the previous record where there is one,
    // so that its memory is used again. count holds the fields of this record, whatever the size
    // of the vector.
    auto field = [&]() -> std::string& {
        if (count == record.fields.size())
            record.fields.emplace_back();
        std::string& f = record.fields[count++];
        f.clear();
        return f;
    };
    // Growing the vector can move its strings, so this pointer has to be set anew from each call
    // of field().
    std::string* current = &field();
    bool inQuotes = false, quotedField = false;
    int quoteLine = line_;
    for (;;) {
        // The last record needs no line end; the end of the text closes it unless a quote is still
        // open. The error names the line of the opening quote, as the end of the text would not
        // help the user find it.
        if (i_ == text_.size()) {
            if (inQuotes) {
                error = "line " + std::to_string(quoteLine) + ": a quoted field is not closed";
                return false;
            }
            break;
        }
        // The plain run up to the next byte that means something, in one append; by hand,
        // as find_first_of searches its set once for every byte.
        std::size_t end = i_;
        if (!inQuotes) {
            while (end < text_.size() && !csvSyntax(text_[end]))
                ++end;
        } else {
            const std::size_t quote = text_.find('"', i_);
            end = quote == std::string_view::npos ? text_.size() : quote;
            // Line ends inside a quoted field are text, but they still count, so that the records
            // after it report their true line.
            line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(i_),
                                                 text_.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        }
        if (end > i_) {
            current->append(text_.substr(i_, end - i_));
            i_ = end;
            continue;
        }
        // The run before it is used up, so this byte is one of the four syntax bytes outside
        // quotes, or a quote inside them.
        const char c = text_[i_++];
        if (inQuotes) {
            if (c == '"') {
                // Two quotes in a row stand for one quote in the text; a single one closes the
                // quoted part.
                if (i_ < text_.size() && text_[i_] == '"') {
                    *current += '"';
                    ++i_;
                } else {
                    inQuotes = false;
                }
            }
        } else if (c == '"' && current->empty() && !quotedField) {
            // Only a quote at the start of a field opens quoting. In 5"x the field already holds
            // "5", so the quote goes to the last branch and is kept.
            inQuotes = quotedField = true;
            quoteLine = line_;
        } else if (c == ',') {
            current = &field();
            quotedField = false;
        } else if (c == '\n' || (c == '\r' && i_ < text_.size() && text_[i_] == '\n')) {
            if (c == '\r')
                ++i_;
            ++line_;
            break;
        } else {
            *current += c;
        }
    }
    // Drops the fields left over from a longer record before this one, which would otherwise look
    // like extra columns.
    record.fields.resize(count);
    return true;
}

bool ParseCsv(std::string_view text, std::vector<CsvRecord>& records, std::string& error)
{
    records.clear();
    CsvRecordReader reader(text);
    CsvRecord record;
    error.clear();
    // The record is copied because next() overwrites its strings. On a failure the records read so
    // far stay in the list.
    while (reader.next(record, error))
        records.push_back(record);
    return error.empty();
}

// "0145.50" and "145.5" both give "145.5". The point is always written, so "145" and "145.0" both
// give "145.". Working on the digits keeps long numbers exact, where a double would round them.
std::string CanonicalNumber(std::string_view number)
{
    const auto point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    return std::string(whole) + "." + std::string(fraction);
}

std::string ChirpModeFor(std::string_view frequency)
{
    if (!isNumber(frequency))
        return "FM";
    double mhz = 0;
    const std::string six = sixDecimals(frequency);
    // A double is exact enough to choose a band, and from_chars expects a point whatever the
    // locale.
    std::from_chars(six.data(), six.data() + six.size(), mhz);
    // Lower edges belong to the band and upper ones do not: 108 is AM, 137 is FM. A number in no
    // listed band falls through to FM.
    if (mhz < 30 || (mhz >= 108 && mhz < 137) || (mhz >= 225 && mhz < 400))
        return "AM";
    if (mhz >= 65.8 && mhz < 108)
        return "WFM";
    return "FM";
}

ChirpExport ExportChirpCsv(const PresetSlots& presets, const ChirpNameText& titleText)
{
    ChirpExport out;
    out.csv = std::string(kHeader) + "\r\n";
    for (int i = 0; i < 20; ++i) {
        // Titles are wrapped in a row so that the decoder used for imported names also serves for
        // the export.
        ChirpRow asRow;
        asRow.name = presets[i].title();
        asRow.utf8 = IsUtf8(asRow.name);
        const std::string title = titleText(asRow);
        const std::string typed = presets[i].frequency();
        std::string frequency = "0.000000";
        std::string comment;
        if (isNumber(typed)) {
            frequency = sixDecimals(typed);
            // Compares values, not spelling: "145.5" equals "145.500000" and needs no comment,
            // while "145.1234567" lost a digit and is kept in Comment.
            if (CanonicalNumber(typed) != CanonicalNumber(frequency))
                comment = typed;
        } else {
            out.notes.push_back(PresetName(i) + ": frequency " + shown(typed)
                                + " is no number; written as 0.000000 MHz, the text in Comment");
            comment = typed;
        }
        out.csv += std::to_string(i) + "," + CsvQuoted(title) + "," + frequency + ",,0.000000,,88.5,88.5,023,NN,"
            + ChirpModeFor(typed) + ",5.00,," + CsvQuoted(comment) + ",,,\r\n";
    }
    return out;
}

bool IsUtf8(std::string_view text) { return codepage::IsUtf8(text); }

// The result is a view into the text passed in and must not outlive it. Line ends are not cut.
std::string_view TrimmedBlanks(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::string CsvBytesProblem(std::string_view bytes)
{
    if (bytes.size() > kChirpCsvMaxBytes)
        return "The file is larger than " + std::to_string(kChirpCsvMaxBytes / (1024 * 1024)) + " MB.";
    // This also turns away UTF-16 files, whose ASCII characters each carry a NUL byte.
    if (bytes.find('\0') != std::string_view::npos)
        return "The file holds NUL bytes: it is no text file.";
    return {};
}

ChirpFile ReadChirpCsv(std::string_view csv)
{
    ChirpFile file;
    file.error = CsvBytesProblem(csv);
    if (!file.error.empty())
        return file;
    // Left in place, the BOM would become part of the first heading, and "Location" would not be
    // found.
    if (csv.substr(0, 3) == "\xEF\xBB\xBF")
        csv.remove_prefix(3);

    CsvRecordReader reader(csv);
    CsvRecord rec;
    std::string error;
    int location = -1, name = -1, frequency = -1, comment = -1;
    bool header = false;
    std::size_t needed = 0, unlisted = 0;
    while (reader.next(rec, error)) {
        if (blank(rec) || (!rec.fields.empty() && !rec.fields[0].empty() && rec.fields[0][0] == '#'))
            continue;  // as CHIRP skips them
        if (!header) {
            location = columnOf(rec.fields, "Location");
            name = columnOf(rec.fields, "Name");
            frequency = columnOf(rec.fields, "Frequency");
            comment = columnOf(rec.fields, "Comment");
            // The first record that is neither blank nor a "#" line has to be the header. Leaving
            // the loop with header still false leads to the error below.
            if (location < 0 || name < 0 || frequency < 0)
                break;
            header = true;
            // The highest required index plus one: columns 0, 1 and 2 need three fields. Comment
            // is left out, as a row may do without it.
            needed = static_cast<std::size_t>(std::max({location, name, frequency})) + 1;
            continue;
        }
        if (rec.fields.size() < needed) {
            if (file.unread.size() < kChirpSkippedListed)
                file.unread.push_back("line " + std::to_string(rec.line) + ": only " + std::to_string(rec.fields.size())
                                      + " of the " + std::to_string(needed) + " columns needed");
            else
                ++unlisted;
            continue;
        }
        ChirpRow row;
        row.line = rec.line;
        row.locationText = TrimmedBlanks(rec.fields[location]);
        // Nine digits are at most 999999999, which fits an int, so stoi cannot throw. Texts such
        // as "-1" or "3.0" leave location at -1.
        if (!row.locationText.empty() && row.locationText.size() <= 9
            && std::all_of(row.locationText.begin(), row.locationText.end(), isDigit))
            row.location = std::stoi(row.locationText);
        // Moving is possible because next() clears each string before it uses it again.
        row.name = std::move(rec.fields[name]);
        row.frequency = TrimmedBlanks(rec.fields[frequency]);
        // Other comments are dropped here, so a remark written in CHIRP is never taken for a typed
        // frequency.
        if (comment >= 0 && static_cast<std::size_t>(comment) < rec.fields.size() && isNumber(rec.fields[comment]))
            row.comment = rec.fields[comment];
        row.utf8 = IsUtf8(row.name);
        if (!row.utf8)
            ++file.notUtf8;
        file.rows.push_back(std::move(row));
    }
    // Tested before the header, so that an open quote in the first line is reported as such. Rows
    // already read are dropped, as the open field may have swallowed others.
    if (!error.empty()) {
        file.error = "The file is no valid CSV: " + error + ".";
        file.rows.clear();
        return file;
    }
    if (!header) {
        file.error = "The file has no CHIRP header line (with the columns Location, Name and Frequency).";
        return file;
    }
    if (unlisted > 0)
        file.unread.push_back("... and " + std::to_string(unlisted) + " more rows with too few columns");
    file.ok = true;
    return file;
}

std::string ChirpNameAsIs(const ChirpRow& row) { return row.name; }

std::string ChirpRowRefusal(const ChirpRow& row, const ChirpNameText& nameText)
{
    const std::string name = nameText(row);
    // U+FFFD: bytes the encoding read the file in has no character for.
    if (name.find("\xEF\xBF\xBD") != std::string::npos)
        return "the name is no text in the file's encoding";
    // The first reason found is the one returned: the decoded name, then the separators, then the
    // number.
    if (std::string refusal = PresetTextRefusal(name, row.frequency); !refusal.empty())
        return refusal;
    if (!isNumber(row.frequency))
        return "the frequency " + shown(row.frequency) + " is no number";
    return {};
}

ChirpPicks DefaultChirpPicks(const ChirpFile& file, const ChirpNameText& nameText)
{
    ChirpPicks picks;
    picks.fill(-1);
    for (std::size_t r = 0; r < file.rows.size(); ++r) {
        const int slot = file.rows[r].location;
        if (slot >= 0 && slot <= 19 && picks[slot] < 0 && ChirpRowRefusal(file.rows[r], nameText).empty())
            picks[slot] = static_cast<int>(r);
    }
    return picks;
}

namespace {

// A report's rows: the first ones listed, the rest counted in one closing line.
class SkippedRows {
public:
    explicit SkippedRows(std::vector<std::string>& lines) : lines_(lines) {}
    void add(std::string line)
    {
        // The limit counts the lines already in the vector too, so what was put there before takes
        // up part of the fifty.
        if (lines_.size() < kChirpSkippedListed)
            lines_.push_back(std::move(line));
        else
            ++unlisted_;
    }
    void close()
    {
        // Without this call the uncounted rest would go unmentioned; resetting the count keeps a
        // second call from adding the line again.
        if (unlisted_ > 0)
            lines_.push_back("... and " + std::to_string(unlisted_) + " more rows skipped");
        unlisted_ = 0;
    }

private:
    std::vector<std::string>& lines_;
    std::size_t unlisted_ = 0;
};

// For an import nobody picked rows for: why each row the picks left was not taken.
void ReportRowsLeft(const ChirpFile& file, const ChirpPicks& picks, const ChirpNameText& nameText,
                    std::vector<std::string>& report)
{
    report.insert(report.begin(), file.unread.begin(), file.unread.end());
    SkippedRows skipped(report);
    // Lines count from 1, so 0 can mean that no row was taken for the slot.
    std::array<int, 20> takenFrom;  // slot -> line
    takenFrom.fill(0);
    std::vector<bool> picked(file.rows.size(), false);
    for (int slot = 0; slot < 20; ++slot)
        if (const int r = picks[slot]; r >= 0 && static_cast<std::size_t>(r) < file.rows.size()) {
            picked[r] = true;
            takenFrom[slot] = file.rows[r].line;
        }
    std::size_t beyond = 0, others = 0;
    for (std::size_t r = 0; r < file.rows.size(); ++r) {
        if (picked[r])
            continue;
        const ChirpRow& row = file.rows[r];
        const std::string at = "line " + std::to_string(row.line) + ": ";
        const int slot = row.location;
        if (slot < 0) {
            skipped.add(at + "location " + shown(row.locationText) + " is no number");
        } else if (slot > 19) {
            // Only counted, since a list made for a radio can hold hundreds of such rows.
            ++beyond;
        } else if (takenFrom[slot] > 0) {
            skipped.add(at + PresetName(slot) + " was taken from line " + std::to_string(takenFrom[slot]));
        } else if (const std::string refusal = ChirpRowRefusal(row, nameText); !refusal.empty()) {
            skipped.add(at + PresetName(slot) + " " + shown(nameText(row)) + ": " + refusal);
        } else {
            // With the default picks this stays at 0: a usable row whose slot is free would have
            // been picked.
            ++others;
        }
    }
    // Has to come before the two totals, so that the count of unlisted rows follows the rows it
    // belongs to.
    skipped.close();
    if (beyond > 0)
        report.push_back(std::to_string(beyond) + (beyond == 1 ? " row" : " rows")
                         + " of locations beyond 19 not picked");
    if (others > 0)
        report.push_back(std::to_string(others) + (others == 1 ? " row" : " rows") + " of locations 0-19 not picked");
}

}  // namespace

// The position in picks decides the slot, not the row's own location, so a row can go to any slot
// or to several. An index outside the rows is passed over like -1.
ChirpImport TakeChirpRows(const ChirpFile& file, const ChirpPicks& picks, const PresetSlots& current,
                          const ChirpNameText& nameText)
{
    ChirpImport result;
    result.presets = current;
    // Only what was picked is reported: the rows left unpicked are the user's choice.
    SkippedRows skipped(result.skipped);
    for (int slot = 0; slot < 20; ++slot) {
        const int r = picks[slot];
        if (r < 0 || static_cast<std::size_t>(r) >= file.rows.size())
            continue;
        const ChirpRow& row = file.rows[r];
        const std::string title = nameText(row);
        // Checked again here because picks may come from elsewhere than DefaultChirpPicks.
        if (const std::string refusal = ChirpRowRefusal(row, nameText); !refusal.empty()) {
            skipped.add("line " + std::to_string(row.line) + ": " + PresetName(slot) + " " + shown(title) + ": "
                        + refusal);
            continue;
        }
        std::string kept = row.frequency;
        // Our own export keeps the typed text in Comment; it stands only while it is the
        // same frequency, so an edit of the frequency in CHIRP wins.
        if (!row.comment.empty() && sixDecimals(row.comment) == sixDecimals(row.frequency))
            kept = row.comment;
        result.presets[slot].set(title, kept);
        result.taken.push_back(PresetName(slot) + ": " + shown(title) + " " + kept + " MHz");
    }
    skipped.close();
    result.ok = true;
    return result;
}

ChirpImport ImportChirpCsv(std::string_view csv, const PresetSlots& current)
{
    const ChirpFile file = ReadChirpCsv(csv);
    if (!file.ok) {
        ChirpImport result;
        // A refused file hands back the given slots, so a caller that stores the result loses no
        // preset.
        result.presets = current;
        result.error = file.error;
        return result;
    }
    const ChirpPicks picks = DefaultChirpPicks(file);
    ChirpImport result = TakeChirpRows(file, picks, current);
    // Runs after TakeChirpRows, as it adds its lines to the skipped list made there.
    ReportRowsLeft(file, picks, ChirpNameAsIs, result.skipped);
    return result;
}
