// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scalar of the settings file, typed, with its text. A value read from the file keeps the
// text it was read from, whatever its form (" 3", "1.0", "abc"), and is written back as
// that text until the program sets it; a value the program sets is written in the
// program's own form.
#include "PollingSwitch.h"
#include "PortChoice.h"

#include <string>
#include <utility>

// Which panel window the program opens (WinMode).
enum class WindowKind { FrontPanel, Tables };

// The file's rules for each value: how a text reads, and what the program writes.
template <typename T> T ReadSettingsValue(const std::string& text);
template <> PortChoice ReadSettingsValue<PortChoice>(const std::string& text);
template <> PollingSwitch ReadSettingsValue<PollingSwitch>(const std::string& text);
template <> WindowKind ReadSettingsValue<WindowKind>(const std::string& text);
std::string SettingsValueText(const PortChoice& value);
std::string SettingsValueText(PollingSwitch value);
std::string SettingsValueText(WindowKind value);

template <typename T> class SettingsValue {
public:
    explicit SettingsValue(T value = T{}) : value_(value), text_(SettingsValueText(value)) {}
    // The value as the file's text reads.
    static SettingsValue FromText(std::string text)
    {
        T value = ReadSettingsValue<T>(text);
        return SettingsValue(value, std::move(text));
    }

    SettingsValue& operator=(T value)
    {
        value_ = value;
        text_ = SettingsValueText(value);
        return *this;
    }

    const T& operator*() const { return value_; }
    const T* operator->() const { return &value_; }
    // What the file holds, or will hold, for it.
    const std::string& text() const { return text_; }

    friend bool operator==(const SettingsValue& a, const T& b) { return a.value_ == b; }

private:
    SettingsValue(T value, std::string text) : value_(value), text_(std::move(text)) {}

    T value_;
    std::string text_;
};
