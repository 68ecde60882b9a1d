// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyList.h"

#include "ChirpCsv.h"
#include "CodePage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

constexpr const char* kKnownNames[] = {"Name",     "Frequency", "Mode", "Tone", "cToneFreq",
                                       "DtcsCode", "Comment",   "Tags", "Side"};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The columns the preset export writes, from its own header line, so the two stay one.
std::vector<std::string> ChirpColumns()
{
    const std::string csv = ExportChirpCsv(PresetSlots{}).csv;
    std::vector<CsvRecord> records;
    std::string error;
    ParseCsv(csv.substr(0, csv.find('\n') + 1), records, error);
    return records.empty() ? std::vector<std::string>{} : records.front().fields;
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

void appendRecord(std::string& out, const std::vector<std::string>& fields, const std::string& lineEnd)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += quoted(fields[i]);
    }
    out += lineEnd;
}

// What CHIRP expects in a field a new row leaves empty; CHIRP refuses a row whose
// numbers are missing.
std::string chirpDefault(std::string_view column, const FrequencyRow& row, std::size_t place)
{
    if (column == "Location")
        return std::to_string(place);
    if (column == "Mode")
        return ChirpModeFor(trimmed(row.frequency));
    if (column == "Offset")
        return "0.000000";
    if (column == "rToneFreq" || column == "cToneFreq")
        return "88.5";
    if (column == "DtcsCode")
        return "023";
    if (column == "DtcsPolarity")
        return "NN";
    if (column == "TStep")
        return "5.00";
    return {};
}

bool blank(const CsvRecord& r) { return r.fields.size() == 1 && trimmed(r.fields[0]).empty(); }
bool commentLine(const CsvRecord& r) { return !r.fields.empty() && !r.fields[0].empty() && r.fields[0][0] == '#'; }

void endLine(std::string& out, const std::string& lineEnd)
{
    if (!out.empty() && out.back() != '\n')
        out += lineEnd;
}

}  // namespace

ListMode ListModeOfChirp(std::string_view mode)
{
    mode = trimmed(mode);
    if (mode == "FM" || mode == "NFM")
        return ListMode::FM;
    if (mode == "WFM")
        return ListMode::WFM;
    if (mode == "AM" || mode == "NAM")
        return ListMode::AM;
    if (mode == "USB")
        return ListMode::USB;
    if (mode == "LSB")
        return ListMode::LSB;
    if (mode == "CW")
        return ListMode::CW;
    return ListMode::None;
}

ListSquelch ListSquelchOfChirp(std::string_view toneMode, std::string_view cToneFreq, std::string_view dtcsCode)
{
    toneMode = trimmed(toneMode);
    if (toneMode == "TSQL")
        return {ListSquelchKind::Tone, std::string(trimmed(cToneFreq))};
    if (toneMode == "DTCS")
        return {ListSquelchKind::Dcs, std::string(trimmed(dtcsCode))};
    return {};
}

std::string CanonicalMhz(std::string_view text)
{
    text = trimmed(text);
    bool digit = false, point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return {};
    }
    if (!digit)
        return {};
    const auto dot = text.find('.');
    std::string_view whole = text.substr(0, dot);
    std::string_view fraction = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
    while (!whole.empty() && whole.front() == '0')
        whole.remove_prefix(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.remove_suffix(1);
    return std::string(whole) + "." + std::string(fraction);
}

bool FrequencyRow::sameFields(const FrequencyRow& o) const
{
    if (name != o.name || frequency != o.frequency || mode != o.mode || toneMode != o.toneMode
        || cToneFreq != o.cToneFreq || dtcsCode != o.dtcsCode || comment != o.comment || tags != o.tags
        || side != o.side)
        return false;
    // A missing field and an empty one are the same field.
    const std::size_t n = std::max(others.size(), o.others.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view a = i < others.size() ? std::string_view(others[i]) : std::string_view();
        const std::string_view b = i < o.others.size() ? std::string_view(o.others[i]) : std::string_view();
        if (a != b)
            return false;
    }
    return true;
}

FrequencyList::FrequencyList()
{
    std::vector<std::string> columns = ChirpColumns();
    columns.emplace_back("Tags");
    columns.emplace_back("Side");
    setColumns(std::move(columns));
}

std::string& FrequencyList::field(FrequencyRow& row, int known)
{
    switch (known) {
    case Name:
        return row.name;
    case Frequency:
        return row.frequency;
    case Mode:
        return row.mode;
    case Tone:
        return row.toneMode;
    case CToneFreq:
        return row.cToneFreq;
    case DtcsCode:
        return row.dtcsCode;
    case Comment:
        return row.comment;
    case Tags:
        return row.tags;
    default:
        return row.side;
    }
}

const std::string& FrequencyList::field(const FrequencyRow& row, int known)
{
    return field(const_cast<FrequencyRow&>(row), known);
}

void FrequencyList::setColumns(std::vector<std::string> columns)
{
    columns_ = std::move(columns);
    std::fill(std::begin(known_), std::end(known_), -1);
    others_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string_view name = trimmed(columns_[i]);
        int k = 0;
        while (k < KnownCount && name != kKnownNames[k])
            ++k;
        if (k < KnownCount && known_[k] < 0)
            known_[k] = static_cast<int>(i);
        else
            others_.push_back(static_cast<int>(i));
    }
}

std::vector<std::string> FrequencyList::otherColumns() const
{
    std::vector<std::string> out;
    out.reserve(others_.size());
    for (int i : others_)
        out.push_back(columns_[i]);
    return out;
}

int FrequencyList::otherColumn(std::string_view name)
{
    name = trimmed(name);
    for (int k = 0; k < KnownCount; ++k)
        if (name == kKnownNames[k]) {
            if (known_[k] < 0) {
                known_[k] = static_cast<int>(columns_.size());
                columns_.emplace_back(name);
            }
            return -1;
        }
    for (std::size_t o = 0; o < others_.size(); ++o)
        if (trimmed(columns_[others_[o]]) == name)
            return static_cast<int>(o);
    // A row's fields beyond the header move one on: the new column comes before them.
    for (FrequencyRow& row : rows)
        if (row.others.size() > others_.size())
            row.others.insert(row.others.begin() + static_cast<std::ptrdiff_t>(others_.size()), std::string());
    others_.push_back(static_cast<int>(columns_.size()));
    columns_.emplace_back(name);
    return static_cast<int>(others_.size()) - 1;
}

FrequencyRow FrequencyList::rowOf(std::vector<std::string>& fields) const
{
    FrequencyRow row;
    for (int k = 0; k < KnownCount; ++k)
        if (known_[k] >= 0 && static_cast<std::size_t>(known_[k]) < fields.size())
            field(row, k) = std::move(fields[known_[k]]);
    std::size_t count = 0;
    for (std::size_t o = 0; o < others_.size(); ++o)
        if (static_cast<std::size_t>(others_[o]) < fields.size())
            count = o + 1;
    const std::size_t beyond = fields.size() > columns_.size() ? fields.size() - columns_.size() : 0;
    if (beyond > 0)
        count = others_.size() + beyond;
    row.others.reserve(count);
    for (std::size_t o = 0; o < count; ++o) {
        const std::size_t place =
            o < others_.size() ? static_cast<std::size_t>(others_[o]) : columns_.size() + (o - others_.size());
        row.others.push_back(place < fields.size() ? std::move(fields[place]) : std::string());
    }
    return row;
}

std::vector<std::string> FrequencyList::fieldsOf(const FrequencyRow& row, std::size_t place, std::size_t columnCount,
                                                 bool renumber) const
{
    std::vector<std::string> fields(columnCount);
    for (int k = 0; k < KnownCount; ++k)
        if (known_[k] >= 0 && static_cast<std::size_t>(known_[k]) < columnCount)
            fields[known_[k]] = field(row, k);
    for (std::size_t o = 0; o < others_.size() && o < row.others.size(); ++o)
        fields[others_[o]] = row.others[o];
    for (std::size_t i = 0; i < columnCount; ++i) {
        const std::string_view column = trimmed(columns_[i]);
        if (renumber && column == "Location")
            fields[i] = std::to_string(place);
        else if (trimmed(fields[i]).empty())
            fields[i] = chirpDefault(column, row, place);
    }
    for (std::size_t o = others_.size(); o < row.others.size(); ++o)
        fields.push_back(row.others[o]);
    return fields;
}

bool FrequencyList::unchanged(const FrequencyRow& row) const
{
    if (row.sourceEnd_ <= row.sourceBegin_ || row.sourceEnd_ > source_.size() || columns_.size() != columnsRead_)
        return false;
    std::vector<CsvRecord> records;
    std::string error;
    if (!ParseCsv(std::string_view(source_).substr(row.sourceBegin_, row.sourceEnd_ - row.sourceBegin_), records, error)
        || records.size() != 1)
        return false;
    return rowOf(records.front().fields).sameFields(row);
}

FrequencyList FrequencyList::columnsForRows() const
{
    FrequencyList layout;
    layout.setColumns(columns_);
    for (int k = 0; k < KnownCount; ++k)
        if (known_[k] < 0
            && std::any_of(rows.begin(), rows.end(), [&](const FrequencyRow& row) { return !field(row, k).empty(); }))
            layout.otherColumn(kKnownNames[k]);
    return layout;
}

std::string_view FrequencyList::location(const FrequencyRow& row) const
{
    for (std::size_t o = 0; o < others_.size() && o < row.others.size(); ++o)
        if (trimmed(columns_[others_[o]]) == "Location")
            return row.others[o];
    return {};
}

std::size_t FrequencyList::firstFreeLocation() const
{
    std::size_t next = 0;
    for (const FrequencyRow& row : rows) {
        const std::string_view text = trimmed(location(row));
        if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        next = std::max(next, static_cast<std::size_t>(std::stoul(std::string(text))) + 1);
    }
    return next;
}

std::string FrequencyList::text() const
{
    // A column of ours the header lacks is added once a row has something for it.
    const FrequencyList layout = columnsForRows();
    const bool headerAsRead = !source_.empty() && layout.columns_.size() == columnsRead_;
    // Rows without a Location get numbers no other row has, as CHIRP wants them.
    std::size_t nextLocation = firstFreeLocation();

    std::string out;
    out.reserve(source_.size() + rows.size() * 16 + 256);
    if (headerAsRead) {
        out.append(source_, 0, headerEnd_);
    } else {
        out.append(source_, 0, headerBegin_);
        endLine(out, lineEnd_);
        appendRecord(out, layout.columns_, lineEnd_);
    }
    for (const FrequencyRow& row : rows) {
        endLine(out, lineEnd_);
        out += row.linesAbove;
        endLine(out, lineEnd_);
        if (headerAsRead && unchanged(row)) {
            out.append(source_, row.sourceBegin_, row.sourceEnd_ - row.sourceBegin_);
            continue;
        }
        appendRecord(out, layout.fieldsOf(row, nextLocation, layout.columns_.size(), false), lineEnd_);
        if (trimmed(layout.location(row)).empty())
            ++nextLocation;
    }
    if (!trailer_.empty()) {
        endLine(out, lineEnd_);
        out += trailer_;
    }
    return out;
}

std::string FrequencyList::chirpText(const std::vector<std::size_t>& which) const
{
    const FrequencyList layout = columnsForRows();
    std::string out;
    out.reserve(which.size() * 128 + 256);
    appendRecord(out, layout.columns_, "\r\n");
    std::size_t place = 0;
    for (std::size_t i : which)
        if (i < rows.size())
            appendRecord(out, layout.fieldsOf(rows[i], place++, layout.columns_.size(), true), "\r\n");
    return out;
}

ListText ListTextOf(std::string_view bytes, unsigned eightBitCodePage)
{
    if (codepage::IsUtf8(bytes))
        return {std::string(bytes), codepage::kUtf8};
    const unsigned codePage = eightBitCodePage != 0 ? eightBitCodePage : codepage::SystemCodePage();
    if (codePage != codepage::kUtf8)
        if (std::optional<std::string> text = codepage::ToUtf8(codePage, bytes))
            return {std::move(*text), codePage};
    return {codepage::ToUtf8BestEffort(codepage::kLatin1, bytes), codepage::kLatin1};
}

FrequencyListRead ReadFrequencyList(std::string_view bytes, unsigned eightBitCodePage)
{
    FrequencyListRead read;
    if (bytes.size() > kChirpCsvMaxBytes) {
        read.error = "The file is larger than " + std::to_string(kChirpCsvMaxBytes / (1024 * 1024)) + " MB.";
        return read;
    }
    if (bytes.find('\0') != std::string_view::npos) {
        read.error = "The file holds NUL bytes: it is no text file.";
        return read;
    }
    ListText text = ListTextOf(bytes, eightBitCodePage);
    read.codePage = text.codePage;
    FrequencyList& list = read.list;
    list.source_ = std::move(text.utf8);
    const std::string_view source = list.source_;
    const std::size_t bom = source.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;

    std::vector<CsvRecord> records;
    std::string error;
    if (!ParseCsv(source.substr(bom), records, error)) {
        read.error = "The file is no valid CSV: " + error + ".";
        return read;
    }
    // Records start at lines; where each line starts gives each record's bytes.
    std::vector<std::size_t> lineStarts{bom};
    for (std::size_t at = source.find('\n', bom); at != std::string_view::npos; at = source.find('\n', at + 1))
        lineStarts.push_back(at + 1);
    auto startOf = [&](std::size_t r) {
        return r < records.size() ? lineStarts[static_cast<std::size_t>(records[r].line - 1)] : source.size();
    };

    std::size_t r = 0;
    while (r < records.size() && (blank(records[r]) || commentLine(records[r])))
        ++r;
    auto names = [&](std::string_view column) {
        return std::any_of(records[r].fields.begin(), records[r].fields.end(),
                           [&](const std::string& f) { return trimmed(f) == column; });
    };
    if (r == records.size() || !names("Location") || !names("Name") || !names("Frequency")) {
        read.error = "The file has no CHIRP header line (with the columns Location, Name and Frequency).";
        return read;
    }
    list.headerBegin_ = startOf(r);
    list.headerEnd_ = startOf(r + 1);
    const std::string_view headerLine = source.substr(list.headerBegin_, list.headerEnd_ - list.headerBegin_);
    list.lineEnd_ = headerLine.size() >= 2 && headerLine.substr(headerLine.size() - 2) == "\r\n" ? "\r\n" : "\n";
    list.setColumns(std::move(records[r].fields));
    list.columnsRead_ = list.columns_.size();
    ++r;

    list.rows.clear();
    list.rows.reserve(records.size() - r);
    std::size_t aboveBegin = startOf(r);
    for (; r < records.size(); ++r) {
        if (blank(records[r]) || commentLine(records[r]))
            continue;
        const std::size_t begin = startOf(r);
        FrequencyRow row = list.rowOf(records[r].fields);
        row.linesAbove.assign(source, aboveBegin, begin - aboveBegin);
        row.line = records[r].line;
        aboveBegin = startOf(r + 1);
        FrequencyList::setSource(row, begin, aboveBegin);
        list.rows.push_back(std::move(row));
    }
    list.trailer_.assign(source, aboveBegin, source.size() - aboveBegin);
    read.ok = true;
    return read;
}

std::string FrequencyListPath(const std::string& settingsFolder)
{
    if (settingsFolder.empty() || settingsFolder.back() == '/')
        return settingsFolder + kFrequencyListFileName;
    return settingsFolder + "/" + kFrequencyListFileName;
}

FrequencyListRead LoadFrequencyList(const std::string& path, unsigned eightBitCodePage)
{
    FrequencyListRead read;
    std::error_code ec;
    const bool missing = !std::filesystem::exists(path, ec) && !ec;
    std::string bytes;
    if (!missing && std::filesystem::is_directory(path, ec)) {
        read.error = path + " is a folder.";
        return read;
    }
    if (!missing) {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        // Read whole at its size: byte by byte, a large list took longer to read than to parse.
        if (in) {
            const std::streamoff size = in.tellg();
            if (size > 0) {
                bytes.resize(static_cast<std::size_t>(size));
                in.seekg(0);
                in.read(bytes.data(), size);
                bytes.resize(static_cast<std::size_t>(in.gcount()));
            }
        }
        if (!in || ec) {
            read.error = "The file " + path + " cannot be read.";
            return read;
        }
    }
    if (bytes.empty()) {  // a missing or emptied file is an empty list, not a broken one
        read.ok = true;
        read.codePage = codepage::kUtf8;
        return read;
    }
    return ReadFrequencyList(bytes, eightBitCodePage);
}

bool SaveFrequencyList(const std::string& path, const FrequencyListRead& loaded, const WholeFileWriter& write,
                       std::string& why)
{
    if (!loaded.ok) {
        why = "The list was not read (" + loaded.error + "), so " + path + " is left as it is.";
        return false;
    }
    return write(path, loaded.list.text(), why);
}
