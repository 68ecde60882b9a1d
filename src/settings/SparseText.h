// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text that most holders leave empty, a pointer's size: a large list's rows stay small
// for the comment lines that few of them have above them.
#include <memory>
#include <string>
#include <string_view>

class SparseText {
public:
    SparseText() = default;
    SparseText(std::string_view text) { *this = text; }
    SparseText(const SparseText& other) : SparseText(other.view()) {}
    SparseText(SparseText&&) noexcept = default;
    SparseText& operator=(const SparseText& other) { return *this = other.view(); }
    SparseText& operator=(SparseText&&) noexcept = default;
    // The new text is made before the old goes: a view of the old one may be assigned.
    SparseText& operator=(std::string_view text)
    {
        text_ = text.empty() ? nullptr : std::make_unique<std::string>(text);
        return *this;
    }

    std::string_view view() const { return text_ ? std::string_view(*text_) : std::string_view(); }
    operator std::string_view() const { return view(); }
    bool empty() const { return !text_; }
    bool operator==(const SparseText& other) const { return view() == other.view(); }

private:
    std::unique_ptr<std::string> text_;
};
