#include "ChirpCsv.h"

#include <algorithm>
#include <map>

namespace {

constexpr const char* kHeader = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                                "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL";

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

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
    return digit;
}

// A number as CHIRP writes it: six decimals, no leading zeros. Decimals beyond six are
// cut, as a recall cuts them. Digits only, so no rounding through a double.
std::string sixDecimals(std::string_view number)
{
    const auto point = number.find('.');
    std::string_view whole = number.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    while (whole.size() > 1 && whole.front() == '0')
        whole.remove_prefix(1);
    std::string out(whole.empty() ? std::string_view("0") : whole);
    std::string decimals(fraction.substr(0, 6));
    decimals.resize(6, '0');
    return out + "." + decimals;
}

std::string quoted(const std::string& field)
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

std::string shown(std::string_view text) { return "\"" + std::string(text) + "\""; }

int columnOf(const std::vector<std::string>& header, std::string_view name)
{
    for (std::size_t i = 0; i < header.size(); ++i)
        if (trimmed(header[i]) == name)
            return static_cast<int>(i);
    return -1;
}

bool blank(const CsvRecord& r) { return r.fields.size() == 1 && trimmed(r.fields[0]).empty(); }

}  // namespace

PresetSlots PresetSlotsOf(const Settings& s)
{
    PresetSlots presets;
    for (int i = 0; i < 10; ++i) {
        presets[i] = s.pm[i];
        presets[10 + i] = s.ps[i];
    }
    return presets;
}

void SetPresetSlots(Settings& s, const PresetSlots& presets)
{
    for (int i = 0; i < 10; ++i) {
        s.pm[i] = presets[i];
        s.ps[i] = presets[10 + i];
    }
}

std::string PresetName(int slot) { return std::string(slot < 10 ? "MAIN P" : "SUB P") + std::to_string(slot % 10 + 1); }

std::string PresetTextRefusal(std::string_view title, std::string_view frequency)
{
    auto found = [](std::string_view text) {
        std::vector<std::string> what;
        if (text.find('|') != std::string_view::npos)
            what.push_back("\"|\"");
        if (text.find('=') != std::string_view::npos)
            what.push_back("\"=\"");
        if (text.find_first_of("\r\n") != std::string_view::npos)
            what.push_back("a line break");
        std::string joined;
        for (std::size_t i = 0; i < what.size(); ++i)
            joined += (i == 0 ? "" : i + 1 == what.size() ? " or " : ", ") + what[i];
        return joined;
    };
    std::string out;
    if (const std::string t = found(title); !t.empty())
        out = "the title cannot contain " + t;
    if (const std::string f = found(frequency); !f.empty())
        out += (out.empty() ? "" : "; ") + std::string("the frequency cannot contain ") + f;
    return out;
}

bool ParseCsv(std::string_view text, std::vector<CsvRecord>& records, std::string& error)
{
    records.clear();
    int line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        CsvRecord record;
        record.line = line;
        std::string field;
        bool inQuotes = false, quotedField = false;
        int quoteLine = line;
        for (;;) {
            if (i == text.size()) {
                if (inQuotes) {
                    error = "line " + std::to_string(quoteLine) + ": a quoted field is not closed";
                    return false;
                }
                record.fields.push_back(std::move(field));
                break;
            }
            const char c = text[i++];
            if (inQuotes) {
                if (c == '"') {
                    if (i < text.size() && text[i] == '"') {
                        field += '"';
                        ++i;
                    } else {
                        inQuotes = false;
                    }
                } else {
                    if (c == '\n')
                        ++line;
                    field += c;
                }
            } else if (c == '"' && field.empty() && !quotedField) {
                inQuotes = quotedField = true;
                quoteLine = line;
            } else if (c == ',') {
                record.fields.push_back(std::move(field));
                field.clear();
                quotedField = false;
            } else if (c == '\n' || (c == '\r' && i < text.size() && text[i] == '\n')) {
                if (c == '\r')
                    ++i;
                ++line;
                record.fields.push_back(std::move(field));
                break;
            } else {
                field += c;
            }
        }
        records.push_back(std::move(record));
    }
    return true;
}

ChirpExport ExportChirpCsv(const PresetSlots& presets)
{
    ChirpExport out;
    out.csv = std::string(kHeader) + "\r\n";
    for (int i = 0; i < 20; ++i) {
        const std::string title = presets[i].title();
        const std::string typed = presets[i].frequency();
        std::string frequency = "0.000000";
        std::string comment;
        if (isNumber(typed)) {
            frequency = sixDecimals(typed);
        } else {
            out.notes.push_back(PresetName(i) + ": frequency " + shown(typed)
                                + " is no number; written as 0.000000 MHz, the text in Comment");
        }
        if (typed != frequency)
            comment = typed;
        out.csv += std::to_string(i) + "," + quoted(title) + "," + frequency + ",,0.000000,,88.5,88.5,023,NN,FM,5.00,,"
            + quoted(comment) + ",,,\r\n";
    }
    return out;
}

ChirpImport ImportChirpCsv(std::string_view csv, const PresetSlots& current)
{
    ChirpImport result;
    result.presets = current;
    if (csv.size() > kChirpCsvMaxBytes) {
        result.error =
            "The file is larger than " + std::to_string(kChirpCsvMaxBytes / (1024 * 1024)) + " MB: no preset list.";
        return result;
    }
    if (csv.find('\0') != std::string_view::npos) {
        result.error = "The file holds NUL bytes: it is no text file.";
        return result;
    }
    if (csv.substr(0, 3) == "\xEF\xBB\xBF")
        csv.remove_prefix(3);

    std::vector<CsvRecord> records;
    std::string error;
    if (!ParseCsv(csv, records, error)) {
        result.error = "The file is no valid CSV: " + error + ".";
        return result;
    }
    std::erase_if(records, blank);
    const int location = records.empty() ? -1 : columnOf(records.front().fields, "Location");
    const int name = records.empty() ? -1 : columnOf(records.front().fields, "Name");
    const int frequency = records.empty() ? -1 : columnOf(records.front().fields, "Frequency");
    const int comment = records.empty() ? -1 : columnOf(records.front().fields, "Comment");
    if (location < 0 || name < 0 || frequency < 0) {
        result.error = "The file has no CHIRP header line (with the columns Location, Name and Frequency).";
        return result;
    }
    const std::size_t needed = static_cast<std::size_t>(std::max({location, name, frequency})) + 1;

    std::map<int, int> takenFrom;  // location -> line
    int beyond = 0;
    std::size_t unlisted = 0;
    auto skip = [&](std::string line) {
        if (result.skipped.size() < kChirpSkippedListed)
            result.skipped.push_back(std::move(line));
        else
            ++unlisted;
    };
    for (std::size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& rec = records[r];
        const std::string at = "line " + std::to_string(rec.line) + ": ";
        if (rec.fields.size() < needed) {
            skip(at + "only " + std::to_string(rec.fields.size()) + " of the " + std::to_string(needed)
                 + " columns needed");
            continue;
        }
        const std::string_view loc = trimmed(rec.fields[location]);
        if (loc.empty() || loc.size() > 9 || !std::all_of(loc.begin(), loc.end(), isDigit)) {
            skip(at + "location " + shown(rec.fields[location]) + " is no number");
            continue;
        }
        const int slot = std::stoi(std::string(loc));
        if (slot > 19) {
            ++beyond;
            continue;
        }
        const std::string preset = PresetName(slot);
        if (auto seen = takenFrom.find(slot); seen != takenFrom.end()) {
            skip(at + preset + " was already taken from line " + std::to_string(seen->second));
            continue;
        }
        const std::string& title = rec.fields[name];
        const std::string_view typed = trimmed(rec.fields[frequency]);
        if (const std::string refusal = PresetTextRefusal(title, typed); !refusal.empty()) {
            skip(at + preset + " " + shown(title) + ": " + refusal);
            continue;
        }
        if (!isNumber(typed)) {
            skip(at + preset + " " + shown(title) + ": the frequency " + shown(typed) + " is no number");
            continue;
        }
        std::string kept(typed);
        // Our own export keeps the typed text in Comment; it stands only while it is the same
        // frequency, so an edit of the frequency in CHIRP wins.
        if (comment >= 0 && static_cast<std::size_t>(comment) < rec.fields.size()) {
            const std::string& c = rec.fields[comment];
            if (isNumber(c) && sixDecimals(c) == sixDecimals(typed))
                kept = c;
        }
        result.presets[slot].set(title, kept);
        takenFrom[slot] = rec.line;
        result.taken.push_back(preset + ": " + shown(title) + " " + kept + " MHz");
    }
    if (unlisted > 0)
        result.skipped.push_back("... and " + std::to_string(unlisted) + " more rows skipped");
    if (beyond > 0)
        result.skipped.push_back(std::to_string(beyond) + (beyond == 1 ? " row" : " rows")
                                 + " of locations beyond 19 (no preset slots there)");
    result.ok = true;
    return result;
}
