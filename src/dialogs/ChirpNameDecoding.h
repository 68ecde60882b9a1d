// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How a CHIRP file's names that are no UTF-8 are read: in the system's 8-bit code page
// where it has one (the ANSI code page on Windows, the locale's character set elsewhere),
// else as Latin-1, which reads every byte as some character and so never as U+FFFD.
#include "ChirpCsv.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <string>

class ChirpNameDecoding {
public:
    // codeset: the name of a character set as a locale names it ("ISO-8859-15",
    // "SHIFT_JIS"); UTF-8, ASCII and names Qt does not know give Latin-1.
    explicit ChirpNameDecoding(const QByteArray& codeset);
    // The system's own.
    static ChirpNameDecoding system();

    // The name as text: UTF-8 where it is, else in the code page, else Latin-1.
    QString text(const ChirpRow& row) const;
    // The code page tried first: "Latin-1", "SHIFT_JIS", "the Windows code page".
    QString name() const { return label_.isEmpty() ? QStringLiteral("Latin-1") : label_; }
    // How the name of a row that is no UTF-8 is read: "Latin-1", "SHIFT_JIS", ...
    QString decodingOf(const ChirpRow& row) const;
    // The preset text: what the memory dialog stores when that text is typed.
    std::string stored(const ChirpRow& row) const;
    ChirpNameText nameText() const;

private:
    ChirpNameDecoding() = default;
    // Empty with Latin-1 only.
    QString label_;
    QByteArray codeset_;
    bool system_ = false;
    unsigned codePage_ = 0;  // Windows: the named character set's code page
    static bool isUtf8OrAscii(const QByteArray& codeset);
    // Whether the system decodes codeset here (ChirpNameDecodingPosix.cpp,
    // ChirpNameDecodingWin.cpp, which keeps its code page).
    bool readsCodeset(const QByteArray& codeset);
    bool decodesIn(const ChirpRow& row, QString* out) const;
};
