// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSettings.h"

#include "AtomicSave.h"
#include "CodePage.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

namespace {

std::vector<std::string> splitAll(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        auto pos = text.find(sep, start);
        if (pos == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, pos - start));
        start = pos + 1;
    }
}

PresetSlot defaultSlot(int i)
{
    PresetSlot p;
    p.set("P" + std::to_string(i + 1), "145.0");
    return p;
}

bool IsAscii(const std::string& text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The value's text, remembering its bytes where they are not that text.
std::string textOf(const std::string& key, const std::string& bytes, SettingsFileText& file)
{
    std::string value = bytes;
    if (!IsAscii(bytes))
        value = codepage::ToUtf8BestEffort(file.codePage, bytes);
    if (value != bytes)
        file.loaded[key] = {value, bytes};
    else
        file.loaded.erase(key);
    return value;
}

void applyLine(const std::string& line, Settings& s)
{
    auto eq = line.find('=');
    if (eq == std::string::npos)
        return;
    const std::string key = line.substr(0, eq);
    auto eq2 = line.find('=', eq + 1);
    const std::string bytes = line.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1);

    if (key == "ComPort")
        s.comPort = SettingsValue<PortChoice>::FromText(textOf(key, bytes, s.file));
    else if (key == "FrqPoling")
        s.polling = SettingsValue<PollingSwitch>::FromText(textOf(key, bytes, s.file));
    else if (key == "WinMode")
        s.windowKind = SettingsValue<WindowKind>::FromText(textOf(key, bytes, s.file));
    else if (key.size() == 4 && key[2] == '_' && key[3] >= '0' && key[3] <= '9'
             && (key.compare(0, 2, "pm") == 0 || key.compare(0, 2, "ps") == 0)) {
        auto& slots = key[1] == 'm' ? s.mainPresets : s.subPresets;
        // Decoded before the split: a Shift-JIS pair may end in the byte of "|" ("\x83\x7C").
        slots[key[3] - '0'].fields = splitAll(textOf(key, bytes, s.file), '|');
    }
}

}  // namespace

std::string PresetSlot::title() const { return fields.size() > 0 ? fields[0] : std::string(); }
std::string PresetSlot::frequency() const { return fields.size() > 1 ? fields[1] : std::string(); }
void PresetSlot::set(const std::string& t, const std::string& f) { fields = {t, f}; }

SettingsCodePages CurrentSettingsCodePages() { return {codepage::SystemCodePage(), codepage::NewFileCodePage()}; }

void Settings::setDefaults()
{
    file = {};
    comPort = PortChoice::None();
    polling = PollingSwitch::On;
    windowKind = WindowKind::FrontPanel;
    for (int i = 0; i < 10; ++i) {
        mainPresets[i] = defaultSlot(i);
        subPresets[i] = defaultSlot(i);
    }
}

PresetSlot* Settings::slot(int index)
{
    if (index >= 0 && index < 10)
        return &mainPresets[index];
    if (index >= 10 && index < 20)
        return &subPresets[index - 10];
    return nullptr;
}

std::string SettingsPath(const std::string& programFolder)
{
    if (programFolder.empty() || programFolder.back() == '/')
        return programFolder + kSettingsFileName;
    return programFolder + "/" + kSettingsFileName;
}

void LoadSettings(const std::string& path, Settings& s) { LoadSettings(path, s, CurrentSettingsCodePages()); }

void LoadSettings(const std::string& path, Settings& s, const SettingsCodePages& pages)
{
    s.setDefaults();
    s.file.codePage = pages.newFile;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::ostringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    if (!IsAscii(text))
        s.file.codePage = codepage::IsUtf8(text) ? codepage::kUtf8 : pages.system;

    // Lines end at LF; a CR before it belongs to the line end. A lone CR also ends a
    // line, so files written with CR-only ends load too.
    std::string::size_type start = 0;
    const std::string::size_type n = text.size();
    while (start < n) {
        auto end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = n;
        applyLine(text.substr(start, end - start), s);
        start = end;
        if (start < n && text[start] == '\r') {
            ++start;
            if (start < n && text[start] == '\n')
                ++start;
        } else if (start < n) {
            ++start;  // LF
        }
    }
}

bool SaveSettings(const std::string& path, const Settings& s)
{
    std::vector<std::pair<std::string, std::string>> values{
        {"ComPort", s.comPort.text()}, {"FrqPoling", s.polling.text()}, {"WinMode", s.windowKind.text()}};
    for (int i = 0; i < 10; ++i)
        values.emplace_back("pm_" + std::to_string(i), s.mainPresets[i].title() + "|" + s.mainPresets[i].frequency());
    for (int i = 0; i < 10; ++i)
        values.emplace_back("ps_" + std::to_string(i), s.subPresets[i].title() + "|" + s.subPresets[i].frequency());

    const unsigned fileCodePage = s.file.codePage ? s.file.codePage : codepage::NewFileCodePage();
    // The whole file in codePage, or nothing when a value has no form in it.
    auto textIn = [&](unsigned codePage) -> std::optional<std::string> {
        std::string text;
        for (const auto& [key, value] : values) {
            text += key;
            text += '=';
            const auto old = s.file.loaded.find(key);
            if (codePage == fileCodePage && old != s.file.loaded.end() && old->second.first == value)
                text += old->second.second;
            else if (codePage == codepage::kUtf8)
                text += value;  // as it is, even where it is no UTF-8: nothing is dropped
            else if (const auto bytes = codepage::FromUtf8(codePage, value))
                text += *bytes;
            else
                return std::nullopt;
            text += "\r\n";
        }
        return text;
    };
    std::optional<std::string> encoded = textIn(fileCodePage);
    // Loading takes any file that is UTF-8 for UTF-8. Code-page bytes that happen to be
    // UTF-8 (once a line of other bytes is gone) would read back as other text.
    if (encoded && fileCodePage != codepage::kUtf8 && !IsAscii(*encoded) && codepage::IsUtf8(*encoded))
        encoded.reset();
    if (!encoded)
        encoded = textIn(codepage::kUtf8);
    const std::string& text = *encoded;

    // A crash or a full disk while writing must not cost the presets: write a
    // temporary file beside the old one and rename it over only when complete.
    std::string why;
    const bool ok = ReplaceFile(path, text, why);
    if (!ok)
        std::cerr << "vqr30: could not save settings to " << path << ": " << why << "\n";
    return ok;
}
