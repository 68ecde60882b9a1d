// SPDX-License-Identifier: GPL-3.0-or-later
#include "RowFields.h"

#include <algorithm>
#include <cstring>

// Copies, compares and edits the packed buffer. Copying and comparing work on the raw bytes, whose
// length storedSize() derives from the count and the last end. An edit unpacks the fields into
// strings, changes that list and packs it again through assign(), so it costs a pass over the
// whole row.
RowFields::RowFields(const RowFields& other)
{
    if (other.bytes_) {
        bytes_ = std::make_unique_for_overwrite<char[]>(other.storedSize());
        std::memcpy(bytes_.get(), other.bytes_.get(), other.storedSize());
    }
}

RowFields& RowFields::operator=(const RowFields& other)
{
    // The copy is complete before it is moved in, so a failed allocation leaves this row as it
    // was.
    if (this != &other)
        *this = RowFields(other);
    return *this;
}

bool RowFields::operator==(const RowFields& other) const
{
    // Equal sizes come first: they keep memcmp inside both buffers, and a size of 0 means that
    // both are null.
    return storedSize() == other.storedSize()
        && (!bytes_ || std::memcmp(bytes_.get(), other.bytes_.get(), storedSize()) == 0);
}

// The last end is the length of all the text: "ab" and "c" take 4 * (1 + 2) + 3 = 15 bytes.
std::size_t RowFields::storedSize() const { return bytes_ ? kWord * (1 + size()) + endOf(size() - 1) : 0; }

RowFields::Field RowFields::operator[](std::size_t i) { return Field(*this, i); }

// The changes below are an edit's or an import's, a row at a time: the fields are taken
// apart and put together again.
std::vector<std::string> RowFields::strings() const { return std::vector<std::string>(begin(), end()); }

void RowFields::assignStrings(const std::vector<std::string>& fields)
{
    assign(fields.size(), [&](std::size_t i) { return std::string_view(fields[i]); });
}

void RowFields::set(std::size_t i, std::string_view value)
{
    std::vector<std::string> fields = strings();
    // i must be below size(). The value is copied here while the old buffer still stands, so it
    // may be a view of this same row.
    fields[i] = value;
    assignStrings(fields);
}

void RowFields::insert(std::size_t at, std::string_view value)
{
    std::vector<std::string> fields = strings();
    // at may equal size(), which appends.
    fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(at), std::string(value));
    assignStrings(fields);
}

void RowFields::resize(std::size_t count)
{
    std::vector<std::string> fields = strings();
    fields.resize(count);
    assignStrings(fields);
}

bool operator==(const RowFields& fields, const std::vector<std::string>& strings)
{
    // With both ends given, lists of different lengths compare unequal instead of running past the
    // shorter.
    return std::equal(fields.begin(), fields.end(), strings.begin(), strings.end());
}
