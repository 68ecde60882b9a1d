// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the names of a CHIRP file are read: in one encoding for the whole file, through the
// program's own code pages (CodePage.h), which need no ICU and so read Shift-JIS on
// Windows too. Bytes a name holds that are no text in the encoding show as U+FFFD, and
// the row then cannot be a preset (ChirpRowRefusal).
#include "ChirpCsv.h"

#include <QString>

#include <array>
#include <string>

class ChirpFileEncoding {
public:
    enum class Choice { Utf8, ShiftJis, Latin1, System };
    static constexpr std::array<Choice, 4> kChoices{Choice::Utf8, Choice::ShiftJis, Choice::Latin1, Choice::System};

    // systemCodePage: what System reads in; by default the user's own (LocaleCodePage).
    explicit ChirpFileEncoding(Choice choice, unsigned systemCodePage = 0);

    // As the settings file is read: UTF-8 when every name is; else the settings file's
    // 8-bit code page (Shift-JIS on Linux, the ANSI code page on Windows) when it reads
    // every name; else Latin-1, which reads any byte.
    static ChirpFileEncoding forFile(const ChirpFile& file, unsigned settingsCodePage = 0);

    Choice choice() const { return choice_; }
    unsigned codePage() const { return codePage_; }
    // "UTF-8", "Shift-JIS", "Latin-1", "System (code page 1252)".
    QString name() const;

    // Whether the name is text in this encoding.
    bool reads(const ChirpRow& row) const;
    QString text(const ChirpRow& row) const;
    // The preset text, UTF-8.
    std::string stored(const ChirpRow& row) const;
    ChirpNameText nameText() const;

private:
    Choice choice_;
    unsigned codePage_;  // 0: the system's has no number here, nothing reads
};
