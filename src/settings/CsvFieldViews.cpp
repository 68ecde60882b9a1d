// SPDX-License-Identifier: GPL-3.0-or-later
#include "CsvFieldViews.h"

namespace {

// Reads CSV one record at a time, giving the fields as views. next() first tries plainRecord(),
// which moves i_ and line_ only when it succeeds, so after a refusal CsvRecordReader starts at the
// same record. The place that reader reaches is then taken over, and the next record is tried in
// place again.
bool csvSyntax(char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; }

}  // namespace

bool CsvFieldViewReader::plainRecord()
{
    fields_.clear();
    const std::size_t n = text_.size();
    std::size_t at = i_;
    for (;;) {
        std::size_t end = at;
        std::string_view field;
        if (at < n && text_[at] == '"') {
            const std::size_t quote = text_.find('"', at + 1);
            if (quote == std::string_view::npos || (quote + 1 < n && text_[quote + 1] == '"'))
                return false;
            field = text_.substr(at + 1, quote - at - 1);
            // A plain record adds exactly one to line_, so one that spans lines has to go the
            // other way.
            if (field.find('\n') != std::string_view::npos)
                return false;
            end = quote + 1;
        } else {
            while (end < n && !csvSyntax(text_[end]))
                ++end;
            field = text_.substr(at, end - at);
        }
        // What follows a field must end it; anything else there (a quote, a lone CR, a
        // character after a closing quote) belongs to the field.
        if (end < n && text_[end] != ',' && text_[end] != '\n'
            && !(text_[end] == '\r' && end + 1 < n && text_[end + 1] == '\n'))
            return false;
        fields_.push_back(field);
        if (end == n) {
            i_ = n;
            return true;
        }
        if (text_[end] == ',') {
            // The loop runs once more even at the end of the text: "a," gives two fields, the
            // second empty.
            at = end + 1;
            continue;
        }
        i_ = end + (text_[end] == '\r' ? 2 : 1);
        ++line_;
        return true;
    }
}

bool CsvFieldViewReader::next(std::string& error)
{
    if (i_ >= text_.size())
        return false;
    recordLine_ = line_;
    if (plainRecord())
        return true;
    CsvRecordReader reader(text_, i_, line_);
    if (!reader.next(decoded_, error))
        return false;
    i_ = reader.position();
    line_ = reader.line();
    // These views point into decoded_, which is a member so that they outlive this call.
    fields_.assign(decoded_.fields.begin(), decoded_.fields.end());
    return true;
}

bool CsvFieldViewReader::blank() const
{
    // An empty line reads as one empty field and is blank; a line of "," has two fields and is
    // not.
    if (fields_.size() != 1)
        return false;
    for (char c : fields_[0])
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

bool CsvFieldViewReader::comment() const { return !fields_.empty() && !fields_[0].empty() && fields_[0][0] == '#'; }
