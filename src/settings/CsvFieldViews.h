// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CSV records as views of their fields in the text, by CsvRecordReader's rules: a large
// list is read without a copy of each field on the way. A record whose fields are plain
// (unquoted, or quoted whole with no doubled quote and no line end inside) is viewed in
// place; any other goes through CsvRecordReader, its fields then viewed in its strings.
#include "ChirpCsv.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CsvFieldViewReader {
public:
    explicit CsvFieldViewReader(std::string_view text = {}) : text_(text) {}
    // Another text from its start, the storage kept.
    void restart(std::string_view text)
    {
        text_ = text;
        i_ = 0;
        line_ = 1;
    }

    // False at the end, or on a quoted field left open (error set). The views last until
    // the next call.
    bool next(std::string& error);
    const std::vector<std::string_view>& fields() const { return fields_; }
    int line() const { return recordLine_; }  // where the record starts, from 1
    // Where the next record starts: a record's bytes are from the position before next()
    // to the one after it.
    std::size_t position() const { return i_; }

    // A line with nothing but blanks, and one whose first field starts with "#".
    bool blank() const;
    bool comment() const;

private:
    bool plainRecord();

    std::string_view text_;
    std::size_t i_ = 0;
    int line_ = 1;
    int recordLine_ = 0;
    std::vector<std::string_view> fields_;
    CsvRecord decoded_;
};
