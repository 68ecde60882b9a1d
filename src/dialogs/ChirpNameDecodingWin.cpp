// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChirpNameDecoding.h"

#include "CodePage.h"

namespace {

// Qt for Windows decodes no character set by name (it has no ICU); the system does, by
// code page number.
unsigned WindowsCodePageOf(const QByteArray& codeset)
{
    // Upper case here, so the names and prefixes below match whatever case the locale uses.
    const QByteArray c = codeset.toUpper();
    static const struct {
        const char* name;
        unsigned codePage;
    } kNamed[] = {{"SHIFT_JIS", 932}, {"SJIS", 932},          {"EUC-JP", 20932},     {"KOI8-R", 20866},
                  {"KOI8-U", 21866},  {"ISO-8859-15", 28605}, {"ISO-8859-2", 28592}, {"ISO-8859-5", 28595},
                  {"GB2312", 936},    {"GBK", 936},           {"BIG5", 950},         {"EUC-KR", 949}};
    for (const auto& named : kNamed)
        if (c == named.name)
            return named.codePage;
    // Takes the number straight from the name: "cp1252" gives 1252 and "windows-1251" gives 1251.
    // A rest that is no plain number, as in "CP12X", falls through to 0.
    for (const char* prefix : {"CP", "WINDOWS-"})
        if (c.startsWith(prefix)) {
            bool ok = false;
            const unsigned n = c.mid(static_cast<qsizetype>(qstrlen(prefix))).toUInt(&ok);
            if (ok)
                return n;
        }
    return 0;
}

}  // namespace

bool ChirpNameDecoding::readsCodeset(const QByteArray& codeset)
{
    // Kept even when the probe below fails; that does no harm, as the constructor then leaves
    // label_ empty and decodesIn() stops there first.
    codePage_ = WindowsCodePageOf(codeset);
    // Converting one letter tests whether this system can use the code page at all.
    return codePage_ != 0 && codepage::ToUtf8(codePage_, "A");
}

ChirpNameDecoding ChirpNameDecoding::system()
{
    // codePage_ stays 0, which sends decodesIn() past the numbered code pages to Qt's System
    // decoder.
    ChirpNameDecoding d;
    d.system_ = true;
    d.label_ = QStringLiteral("the Windows code page");
    return d;
}
