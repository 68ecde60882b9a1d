// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A row's fields that the list keeps for the file only, in one buffer a pointer's size:
// their count, where each ends, then their bytes. A large list holds one allocation a row
// for them (none for a row without), not a string each.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Packs a row's strings into one heap block: a count word, an end offset for each field, then the
// joined text. Reads slice views out of that block, and the iterators do so by index. Changes,
// also those made through the Field proxy, end in assign(), which replaces the block, so a view
// taken before a change must not be used after it. Proxies and iterators point at the row object
// itself and must not outlive it.
class RowFields {
public:
    class Field;
    class const_iterator;
    using value_type = std::string_view;
    using size_type = std::size_t;
    using iterator = const_iterator;

    RowFields() = default;
    RowFields(const RowFields& other);
    // The moved-from row is left with a null buffer, which is a valid row of no fields.
    RowFields(RowFields&&) noexcept = default;
    RowFields& operator=(const RowFields& other);
    RowFields& operator=(RowFields&&) noexcept = default;
    RowFields(std::initializer_list<std::string_view> fields)
    {
        assign(fields.size(), [&](std::size_t i) { return fields.begin()[i]; });
    }

    std::size_t size() const { return bytes_ ? word(0) : 0; }
    // Null and a count of zero are the same state, since assign() frees the buffer for zero
    // fields.
    bool empty() const { return !bytes_; }
    std::string_view operator[](std::size_t i) const
    {
        // A field starts where the one before it ends. With "ab" and "c" the ends are 2 and 3, so
        // field 1 starts at 2 and is 3 - 2 = 1 byte long. i must be below size(); nothing checks
        // it.
        const std::size_t begin = i == 0 ? 0 : endOf(i - 1);
        return std::string_view(bytes_.get() + kWord * (1 + size()) + begin, endOf(i) - begin);
    }
    // A field to set: fields["Power"] = "5W".
    Field operator[](std::size_t i);
    std::string_view front() const { return (*this)[0]; }
    // Needs at least one field: on an empty row size() - 1 wraps round to a huge index.
    std::string_view back() const { return (*this)[size() - 1]; }
    const_iterator begin() const;
    const_iterator end() const;

    void set(std::size_t i, std::string_view value);
    void insert(std::size_t at, std::string_view value);
    // Each append repacks the row, so a row of many fields is better built by one assign().
    void push_back(std::string_view value) { insert(size(), value); }
    // Fields added are empty.
    void resize(std::size_t count);

    // count fields, the i-th fieldAt(i) (a string_view): the buffer sized once.
    template <class FieldAt> void assign(std::size_t count, const FieldAt& fieldAt);

    bool operator==(const RowFields& other) const;
    friend bool operator==(const RowFields& fields, const std::vector<std::string>& strings);

private:
    static constexpr std::size_t kWord = sizeof(std::uint32_t);
    // at is a byte offset, not a word index. memcpy reads the number out of the char buffer
    // without an aliased pointer.
    std::uint32_t word(std::size_t at) const
    {
        std::uint32_t value = 0;
        std::memcpy(&value, bytes_.get() + at, kWord);
        return value;
    }
    void setWord(std::size_t at, std::uint32_t value) { std::memcpy(bytes_.get() + at, &value, kWord); }
    // Word 0 is the count, so the end of field i is word 1 + i. Ends count from the start of the
    // text, not of the buffer.
    std::size_t endOf(std::size_t i) const { return word(kWord * (1 + i)); }
    std::size_t storedSize() const;
    std::vector<std::string> strings() const;
    void assignStrings(const std::vector<std::string>& fields);

    std::unique_ptr<char[]> bytes_;  // null: no fields
};

// Stands for one field in an assignment. It keeps the row and the index, not the text, so each
// read gives the field as it is at that moment.
class RowFields::Field {
public:
    Field(RowFields& fields, std::size_t i) : fields_(fields), i_(i) {}
    Field& operator=(std::string_view value)
    {
        fields_.set(i_, value);
        return *this;
    }
    // Copies the text, not the binding, so fields[0] = fields[1] changes field 0. The reference
    // member rules out a default assignment.
    Field& operator=(const Field& other) { return *this = std::string_view(other); }
    // as_const picks the operator[] that gives a view; the other one would make a new Field and
    // convert without end.
    operator std::string_view() const { return std::as_const(fields_)[i_]; }
    bool empty() const { return std::string_view(*this).empty(); }

private:
    RowFields& fields_;
    std::size_t i_;
};

// Dereferencing gives a view by value, as no string object exists to refer to; hence pointer is
// void and there is no operator->.
class RowFields::const_iterator {
public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    const_iterator(const RowFields* fields, std::size_t i) : fields_(fields), i_(i) {}
    std::string_view operator*() const { return (*fields_)[i_]; }
    std::string_view operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++()
    {
        ++i_;
        return *this;
    }
    const_iterator operator++(int)
    {
        const_iterator was = *this;
        ++i_;
        return was;
    }
    const_iterator& operator--()
    {
        --i_;
        return *this;
    }
    const_iterator operator--(int)
    {
        const_iterator was = *this;
        --i_;
        return was;
    }
    const_iterator& operator+=(difference_type n)
    {
        // The sum is made signed so that n may be negative: index 3 with n = -2 gives 1.
        i_ = static_cast<std::size_t>(static_cast<difference_type>(i_) + n);
        return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b)
    {
        return static_cast<difference_type>(a.i_) - static_cast<difference_type>(b.i_);
    }
    // Only the indexes are compared, so both iterators must belong to the same row.
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

private:
    const RowFields* fields_ = nullptr;
    std::size_t i_ = 0;
};

inline RowFields::const_iterator RowFields::begin() const { return {this, 0}; }
inline RowFields::const_iterator RowFields::end() const { return {this, size()}; }

// fieldAt is called twice for each index, once to add up the sizes and once to copy, and must give
// the same text both times. The count and the total text length must each fit in 32 bits.
template <class FieldAt> void RowFields::assign(std::size_t count, const FieldAt& fieldAt)
{
    // Keeps the rule that a row without fields has no buffer, which empty() and storedSize() rely
    // on.
    if (count == 0) {
        bytes_.reset();
        return;
    }
    std::size_t size = 0;
    for (std::size_t i = 0; i < count; ++i)
        size += std::string_view(fieldAt(i)).size();
    const std::size_t header = kWord * (1 + count);
    // The fields may be views of this row's own: the new buffer is filled before the old goes.
    std::unique_ptr<char[]> old = std::move(bytes_);
    // The memory starts uninitialised; the count, the ends and the text written below fill all of
    // it.
    bytes_ = std::make_unique_for_overwrite<char[]>(header + size);
    setWord(0, static_cast<std::uint32_t>(count));
    std::size_t end = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view field = fieldAt(i);
        field.copy(bytes_.get() + header + end, field.size());
        end += field.size();
        // The end includes this field: lengths 2, 0 and 1 store 2, 2 and 3, so an empty field
        // repeats the end before it.
        setWord(kWord * (1 + i), static_cast<std::uint32_t>(end));
    }
}
