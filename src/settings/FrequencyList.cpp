// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyList.h"

#include "ChirpCsv.h"
#include "CodePage.h"
#include "CsvFieldViews.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace {

// Reads a CHIRP CSV list into rows and writes it back with the bytes of untouched rows kept.
// LoadFrequencyList fetches the bytes, ListTextOf makes them UTF-8, and readText cuts the text
// into header, rows and trailer, each row remembering its byte range in source_. text() walks the
// same pieces in order, copying the range of a row that unchanged() finds equal and building the
// rest with fieldsOf(). setColumns() splits the header into known_ and others_; a name's index
// here must be the number field() gives that column.
constexpr const char* kKnownNames[] = {"Name",     "Frequency", "Mode", "Tone", "cToneFreq",
                                       "DtcsCode", "Comment",   "Tags", "Side"};

// The columns the preset export writes, from its own header line, so the two stay one.
std::vector<std::string> ChirpColumns()
{
    const std::string csv = ExportChirpCsv(PresetSlots{}).csv;
    std::vector<CsvRecord> records;
    std::string error;
    // If the export had no line end, npos + 1 would wrap to 0 and nothing would be parsed, which
    // ends in an empty column list.
    ParseCsv(csv.substr(0, csv.find('\n') + 1), records, error);
    return records.empty() ? std::vector<std::string>{} : records.front().fields;
}

void appendRecord(std::string& out, const std::vector<std::string>& fields, const std::string& lineEnd)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        out += CsvQuoted(fields[i]);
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
        return ChirpModeFor(TrimmedBlanks(row.frequency));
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
    // Other columns stay empty, a missing Name or Frequency among them.
    return {};
}

// The line ends in text, counted in blocks whose count fits a byte so that the vector code
// adds bytes: with std::count's 64-bit sums this pass took 2 ms of opening 100 000 rows.
std::size_t lineEndsIn(std::string_view text)
{
    std::size_t total = 0;
    while (!text.empty()) {
        // With 256 in a block, a run of 256 line ends would wrap the byte to 0.
        const std::size_t n = std::min<std::size_t>(text.size(), 255);
        unsigned char block = 0;
        for (std::size_t i = 0; i < n; ++i)
            block = static_cast<unsigned char>(block + (text[i] == '\n' ? 1 : 0));
        total += block;
        text.remove_prefix(n);
    }
    return total;
}

void endLine(std::string& out, const std::string& lineEnd)
{
    // Nothing is added to an empty text or after a finished line, so calling this twice in a row
    // does no harm.
    if (!out.empty() && out.back() != '\n')
        out += lineEnd;
}

}  // namespace

// Narrow and wide variants share one mode, NFM with FM and NAM with AM. The match is
// case-sensitive, and a mode not listed gives None.
ListMode ListModeOfChirp(std::string_view mode)
{
    mode = TrimmedBlanks(mode);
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

// Only TSQL and DTCS give a squelch; any other tone mode, "Tone" included, gives the default
// value. The tone or code is passed on as text, trimmed but not checked to be a number.
ListSquelch ListSquelchOfChirp(std::string_view toneMode, std::string_view cToneFreq, std::string_view dtcsCode)
{
    toneMode = TrimmedBlanks(toneMode);
    if (toneMode == "TSQL")
        return {ListSquelchKind::Tone, std::string(TrimmedBlanks(cToneFreq))};
    if (toneMode == "DTCS")
        return {ListSquelchKind::Dcs, std::string(TrimmedBlanks(dtcsCode))};
    return {};
}

// Takes digits with at most one point and needs at least one digit. "145.500" goes on to
// CanonicalNumber, while "145,500", "-1", "1.2.3" and "." give an empty string.
std::string CanonicalMhz(std::string_view text)
{
    text = TrimmedBlanks(text);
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
    return CanonicalNumber(text);
}

// Compares the fields alone: the line number, the lines above and the place in the source text do
// not count.
bool FrequencyRow::sameFields(const FrequencyRow& o) const
{
    if (name != o.name || frequency != o.frequency || mode != o.mode || toneMode != o.toneMode
        || cToneFreq != o.cToneFreq || dtcsCode != o.dtcsCode || comment != o.comment || tags != o.tags
        || side != o.side)
        return false;
    // A missing field and an empty one are the same field.
    const std::size_t n = std::max(others.size(), o.others.size());
    // Others of {"a"} and {"a", ""} therefore count as equal.
    for (std::size_t i = 0; i < n; ++i) {
        const std::string_view a = i < others.size() ? others[i] : std::string_view();
        const std::string_view b = i < o.others.size() ? o.others[i] : std::string_view();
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

// A number outside the named cases lands on side, so callers keep known below KnownCount.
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
    // The cast is sound because the other overload only picks a member and the result is const
    // again.
    return field(const_cast<FrequencyRow&>(row), known);
}

void FrequencyList::setColumns(std::vector<std::string> columns)
{
    columns_ = std::move(columns);
    // -1 marks a known column that the header does not have.
    std::fill(std::begin(known_), std::end(known_), -1);
    others_.clear();
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const std::string_view name = TrimmedBlanks(columns_[i]);
        int k = 0;
        while (k < KnownCount && name != kKnownNames[k])
            ++k;
        // A known name that comes twice keeps its first place, and the second goes to others_, so
        // its fields are not lost: "Name,Name" gives known_[Name] = 0 and others_ = {1}.
        if (k < KnownCount && known_[k] < 0)
            known_[k] = static_cast<int>(i);
        else
            others_.push_back(static_cast<int>(i));
    }
}

// In the order of others_, so an index into this result is also the index into a row's others.
std::vector<std::string> FrequencyList::otherColumns() const
{
    std::vector<std::string> out;
    out.reserve(others_.size());
    for (int i : others_)
        out.push_back(columns_[i]);
    return out;
}

// Gives the index into a row's others for the column, adding the column at the end if the header
// lacks it. A known name gives -1, as its value lives in a member of the row. An added column
// makes columns_ longer than columnsRead_, after which text() writes the header and all rows anew.
int FrequencyList::otherColumn(std::string_view name)
{
    name = TrimmedBlanks(name);
    for (int k = 0; k < KnownCount; ++k)
        if (name == kKnownNames[k]) {
            if (known_[k] < 0) {
                known_[k] = static_cast<int>(columns_.size());
                columns_.emplace_back(name);
            }
            return -1;
        }
    for (std::size_t o = 0; o < others_.size(); ++o)
        if (TrimmedBlanks(columns_[others_[o]]) == name)
            return static_cast<int>(o);
    // A row's fields beyond the header move one on: the new column comes before them.
    for (FrequencyRow& row : rows)
        if (row.others.size() > others_.size())
            row.others.insert(others_.size(), {});
    others_.push_back(static_cast<int>(columns_.size()));
    columns_.emplace_back(name);
    return static_cast<int>(others_.size()) - 1;
}

void FrequencyList::fillRow(FrequencyRow& row, const std::vector<std::string_view>& fields) const
{
    for (int k = 0; k < KnownCount; ++k)
        if (known_[k] >= 0 && static_cast<std::size_t>(known_[k]) < fields.size())
            field(row, k) = fields[known_[k]];
    // A short record stores only the others it reaches, so count is one past the last of them.
    // With the header Location,Name,Frequency,Offset, others_ is {0, 3}, and a record of three
    // fields gives a count of 1.
    std::size_t count = 0;
    for (std::size_t o = 0; o < others_.size(); ++o)
        if (static_cast<std::size_t>(others_[o]) < fields.size())
            count = o + 1;
    const std::size_t beyond = fields.size() > columns_.size() ? fields.size() - columns_.size() : 0;
    // Fields past the header follow the others. With that same header a record of five fields
    // gives 2 + 1 = 3, and others[2] is read from place 4 + (2 - 2) = 4.
    if (beyond > 0)
        count = others_.size() + beyond;
    row.others.assign(count, [&](std::size_t o) {
        const std::size_t place =
            o < others_.size() ? static_cast<std::size_t>(others_[o]) : columns_.size() + (o - others_.size());
        return place < fields.size() ? fields[place] : std::string_view();
    });
}

// place is the number for Location: with renumber it replaces what the row has, without it it only
// fills an empty field. columnCount must cover the places in others_, which are used unchecked;
// callers pass the layout's full column count.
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
        const std::string_view column = TrimmedBlanks(columns_[i]);
        if (renumber && column == "Location")
            fields[i] = std::to_string(place);
        else if (TrimmedBlanks(fields[i]).empty())
            fields[i] = chirpDefault(column, row, place);
    }
    // Appended last, so they stand past the header again, and they get no defaults.
    for (std::size_t o = others_.size(); o < row.others.size(); ++o)
        fields.emplace_back(row.others[o]);
    return fields;
}

bool FrequencyList::unchanged(const FrequencyRow& row, CsvFieldViewReader& reader) const
{
    // A row that was not read from the text has an empty range. After a column was added the old
    // bytes no longer fit the header, so they cannot be reused either.
    if (row.sourceEnd_ <= row.sourceBegin_ || row.sourceEnd_ > source_.size() || columns_.size() != columnsRead_)
        return false;
    const std::string_view bytes =
        std::string_view(source_).substr(row.sourceBegin_, row.sourceEnd_ - row.sourceBegin_);
    reader.restart(bytes);
    std::string error;
    // The range must be exactly one record, or its bytes could not stand for this row alone.
    if (!reader.next(error) || reader.position() != bytes.size())
        return false;
    // The row as read against the row now, field by field in place; a missing field and
    // an empty one are the same field.
    const std::vector<std::string_view>& fields = reader.fields();
    auto readAt = [&](std::size_t place) { return place < fields.size() ? fields[place] : std::string_view(); };
    auto otherAt = [&](std::size_t o) { return o < row.others.size() ? row.others[o] : std::string_view(); };
    // A known column missing from the header counts as read empty, so a row that now has a value
    // for it is changed.
    for (int k = 0; k < KnownCount; ++k)
        if (field(row, k) != (known_[k] < 0 ? std::string_view() : readAt(static_cast<std::size_t>(known_[k]))))
            return false;
    for (std::size_t o = 0; o < others_.size(); ++o)
        if (otherAt(o) != readAt(static_cast<std::size_t>(others_[o])))
            return false;
    const std::size_t beyondRead = fields.size() > columns_.size() ? fields.size() - columns_.size() : 0;
    const std::size_t beyondRow = row.others.size() > others_.size() ? row.others.size() - others_.size() : 0;
    // The two sides count differently: with 12 columns of which 4 are others, the row's others[4]
    // is compared with field 12.
    for (std::size_t j = 0; j < std::max(beyondRead, beyondRow); ++j)
        if (otherAt(others_.size() + j) != readAt(columns_.size() + j))
            return false;
    return true;
}

FrequencyList FrequencyList::columnsForRows() const
{
    // A separate layout keeps the list itself untouched. Only known columns are added to it, so
    // others_ stays the same and the rows' others still fit.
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
    // Location is not among the known names, so its value is found in the row's others.
    for (std::size_t o = 0; o < others_.size() && o < row.others.size(); ++o)
        if (TrimmedBlanks(columns_[others_[o]]) == "Location")
            return row.others[o];
    return {};
}

// One more than the highest number in use, not the first gap: rows at 0 and 7 give 8, and a list
// without numbers gives 0.
std::size_t FrequencyList::firstFreeLocation() const
{
    std::size_t next = 0;
    for (const FrequencyRow& row : rows) {
        const std::string_view text = TrimmedBlanks(location(row));
        // Nine digits fit even a 32-bit unsigned long, and digits only means std::stoul cannot
        // throw.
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
    // otherColumn() only appends, so an equal count means that no column was added since reading.
    const bool headerAsRead = !source_.empty() && layout.columns_.size() == columnsRead_;
    // Rows without a Location get numbers no other row has, as CHIRP wants them.
    std::size_t nextLocation = firstFreeLocation();

    std::string out;
    out.reserve(source_.size() + rows.size() * 16 + 256);
    if (headerAsRead) {
        out.append(source_, 0, headerEnd_);
    } else {
        // What stood above the header, a byte order mark and comment lines included, is kept even
        // when the header is written anew.
        out.append(source_, 0, headerBegin_);
        endLine(out, lineEnd_);
        appendRecord(out, layout.columns_, lineEnd_);
    }
    CsvFieldViewReader read;  // one for all rows: its storage is reused
    for (const FrequencyRow& row : rows) {
        // The last row of a file may lack a line end; it gets one only once something follows it.
        endLine(out, lineEnd_);
        out += row.linesAbove;
        endLine(out, lineEnd_);
        if (headerAsRead && unchanged(row, read)) {
            out.append(source_, row.sourceBegin_, row.sourceEnd_ - row.sourceBegin_);
            continue;
        }
        appendRecord(out, layout.fieldsOf(row, nextLocation, layout.columns_.size(), false), lineEnd_);
        // A number is used up only by a row that had none: Locations of 3, empty and empty come
        // out as 3, 4 and 5.
        if (TrimmedBlanks(layout.location(row)).empty())
            ++nextLocation;
    }
    if (!trailer_.empty()) {
        endLine(out, lineEnd_);
        out += trailer_;
    }
    return out;
}

// Writes the chosen rows in the order of which, numbered from 0, without comment lines or kept
// bytes. An index past the end is skipped and uses no number: with ten rows, {5, 99, 2} writes
// rows 5 and 2 as 0 and 1.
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
    // ASCII text passes here too, so it is reported as UTF-8 and no 8-bit code page is tried.
    if (codepage::IsUtf8(bytes))
        return {std::string(bytes), codepage::kUtf8};
    const unsigned codePage = eightBitCodePage != 0 ? eightBitCodePage : codepage::SystemCodePage();
    // The text has just failed as UTF-8, so trying that again would be pointless.
    if (codePage != codepage::kUtf8)
        if (std::optional<std::string> text = codepage::ToUtf8(codePage, bytes))
            return {std::move(*text), codePage};
    // Latin-1 has a character for each byte, so the list still opens, if perhaps with wrong
    // letters.
    return {codepage::ToUtf8BestEffort(codepage::kLatin1, bytes), codepage::kLatin1};
}

FrequencyListRead ReadFrequencyList(std::string_view bytes, unsigned eightBitCodePage)
{
    FrequencyListRead read;
    // The raw bytes are judged before any decoding, so a refusal here costs no conversion.
    read.error = CsvBytesProblem(bytes);
    if (!read.error.empty())
        return read;
    ListText text = ListTextOf(bytes, eightBitCodePage);
    return FrequencyList::readText(std::move(text.utf8), text.codePage);
}

FrequencyListRead FrequencyList::readText(std::string text, unsigned codePage)
{
    FrequencyListRead read;
    read.codePage = codePage;
    FrequencyList& list = read.list;
    list.source_ = std::move(text);
    const std::string_view source = list.source_;
    // The reader starts after the byte order mark while the stored offsets count from the start of
    // source_, so bom is added to each position.
    const std::size_t bom = source.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;

    // Record by record, the fields viewed in the text: a large list is never held as
    // fields twice. Where the reader stands gives each record's bytes.
    CsvFieldViewReader reader(source.substr(bom));
    std::string error;
    std::size_t recordBegin = bom;
    auto next = [&] {
        recordBegin = bom + reader.position();
        return reader.next(error);
    };
    auto refuse = [&](std::string why) {
        // As a refused read always was: our columns, no rows, the text kept.
        std::string kept = std::move(list.source_);
        list = FrequencyList();
        list.source_ = std::move(kept);
        read.error = std::move(why);
        return std::move(read);
    };
    auto csvError = [&] { return "The file is no valid CSV: " + error + "."; };

    bool header = false;
    while (next())
        if (!reader.blank() && !reader.comment()) {
            header = true;
            break;
        }
    auto names = [&](std::string_view column) {
        return std::any_of(reader.fields().begin(), reader.fields().end(),
                           [&](std::string_view f) { return TrimmedBlanks(f) == column; });
    };
    if (!header || !names("Location") || !names("Name") || !names("Frequency")) {
        // A field left open anywhere in the file is what the file is refused for.
        while (reader.next(error)) {
        }
        return refuse(error.empty()
                          ? "The file has no CHIRP header line (with the columns Location, Name and Frequency)."
                          : csvError());
    }
    list.headerBegin_ = recordBegin;
    list.headerEnd_ = bom + reader.position();
    const std::string_view headerLine = source.substr(list.headerBegin_, list.headerEnd_ - list.headerBegin_);
    // The header alone decides the line end for lines written later; rows copied from the source
    // keep their own.
    list.lineEnd_ = headerLine.size() >= 2 && headerLine.substr(headerLine.size() - 2) == "\r\n" ? "\r\n" : "\n";
    list.setColumns(std::vector<std::string>(reader.fields().begin(), reader.fields().end()));
    list.columnsRead_ = list.columns_.size();

    list.rows.clear();
    // One extra for a last row without a line end. Comment lines and line ends inside quotes only
    // make the estimate higher.
    list.rows.reserve(lineEndsIn(source.substr(list.headerEnd_)) + 1);
    std::size_t aboveBegin = list.headerEnd_;
    while (next()) {
        if (reader.blank() || reader.comment())
            continue;
        const std::size_t end = bom + reader.position();
        FrequencyRow& row = list.rows.emplace_back();
        list.fillRow(row, reader.fields());
        // aboveBegin stands still over skipped lines, so they belong to the row below. With the
        // header ending at 40, a comment at 40 to 50 and a row at 50 to 80, the row gets bytes 40
        // to 50 and aboveBegin becomes 80.
        row.linesAbove = source.substr(aboveBegin, recordBegin - aboveBegin);
        row.line = reader.line();
        // Offsets rather than views, so they still hold when the list and its text are moved or
        // copied.
        FrequencyList::setSource(row, recordBegin, end);
        aboveBegin = end;
    }
    // next() returns false both at the end and on an error; only the message tells them apart.
    // Rows read so far are dropped.
    if (!error.empty())
        return refuse(csvError());
    // Header part, lines above, rows and trailer together cover the text without a gap, which lets
    // text() give an untouched list back as it was read.
    list.trailer_.assign(source, aboveBegin, source.size() - aboveBegin);
    read.ok = true;
    return read;
}

std::string FrequencyListPath(const std::string& settingsFolder)
{
    // An empty folder gives the bare file name, not a path from the root.
    if (settingsFolder.empty() || settingsFolder.back() == '/')
        return settingsFolder + kFrequencyListFileName;
    return settingsFolder + "/" + kFrequencyListFileName;
}

FrequencyListRead LoadFrequencyList(const std::string& path, unsigned eightBitCodePage)
{
    FrequencyListRead read;
    std::error_code ec;
    // Only a clear "not there" counts as missing. If the check itself fails, reading goes on and
    // reports the trouble, instead of giving an empty list that a later save would put over the
    // real file.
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
            // One byte past the bound is enough for the read to refuse the file as too large.
            const std::streamoff size =
                std::min<std::streamoff>(in.tellg(), static_cast<std::streamoff>(kChirpCsvMaxBytes) + 1);
            if (size > 0) {
                bytes.resize(static_cast<std::size_t>(size));
                in.seekg(0);
                in.read(bytes.data(), size);
                bytes.resize(static_cast<std::size_t>(in.gcount()));
            }
        }
        // A read that got fewer bytes than asked also leaves the stream failed, so part of a file
        // is not taken for the whole.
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
    // A UTF-8 file, as most are, becomes the list's text without a copy.
    if (bytes.size() <= kChirpCsvMaxBytes && bytes.find('\0') == std::string::npos && codepage::IsUtf8(bytes))
        return FrequencyList::readText(std::move(bytes), codepage::kUtf8);
    // Files that are too large, hold a zero byte or are no UTF-8 come here, where CsvBytesProblem
    // judges them before any decoding.
    return ReadFrequencyList(bytes, eightBitCodePage);
}

bool SaveFrequencyList(const std::string& path, const FrequencyListRead& loaded, const WholeFileWriter& write,
                       std::string& why)
{
    // A refused read leaves a list without rows, and writing that would wipe the user's file.
    if (!loaded.ok) {
        why = "The list was not read (" + loaded.error + "), so " + path + " is left as it is.";
        return false;
    }
    // The writer gets UTF-8 whatever the file was read in; the code page found on reading stays in
    // loaded.codePage.
    return write(path, loaded.list.text(), why);
}
