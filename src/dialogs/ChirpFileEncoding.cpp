// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChirpFileEncoding.h"

#include "CodePage.h"

namespace {

// The same text in every encoding offered, and most names are: no conversion needed.
bool IsAscii(const std::string& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// Turns a choice into the code page number the rest of the class works with. Only System can give
// 0, when neither the caller nor the locale names a page.
unsigned CodePageOf(ChirpFileEncoding::Choice choice, unsigned systemCodePage)
{
    switch (choice) {
    case ChirpFileEncoding::Choice::Utf8:
        return codepage::kUtf8;
    case ChirpFileEncoding::Choice::ShiftJis:
        return codepage::kShiftJis;
    case ChirpFileEncoding::Choice::Latin1:
        return codepage::kLatin1;
    case ChirpFileEncoding::Choice::System:
        // A number passed in wins over the locale, which is how forFile() makes System mean the
        // settings file's page.
        return systemCodePage != 0 ? systemCodePage : codepage::LocaleCodePage();
    }
    return 0;
}

}  // namespace

ChirpFileEncoding::ChirpFileEncoding(Choice choice, unsigned systemCodePage)
    : choice_(choice), codePage_(CodePageOf(choice, systemCodePage))
{
}

ChirpFileEncoding ChirpFileEncoding::forFile(const ChirpFile& file, unsigned settingsCodePage)
{
    // One encoding serves the whole file, so a single name that is no UTF-8 rules UTF-8 out. A
    // file without such names, an empty one included, stops here.
    if (file.notUtf8 == 0)
        return ChirpFileEncoding(Choice::Utf8);
    const unsigned codePage = settingsCodePage != 0 ? settingsCodePage : codepage::SystemCodePage();
    // A page that has a choice of its own is given that choice, so name() says "Shift-JIS" and not
    // a number; another page, such as 1252, becomes System with that number.
    const ChirpFileEncoding settingsRule = codePage == codepage::kShiftJis ? ChirpFileEncoding(Choice::ShiftJis)
        : codePage == codepage::kLatin1                                    ? ChirpFileEncoding(Choice::Latin1)
                                        : ChirpFileEncoding(Choice::System, codePage);
    // The first name the page cannot read sends the whole file to Latin-1, not just that row.
    for (const ChirpRow& row : file.rows)
        if (!settingsRule.reads(row))
            return ChirpFileEncoding(Choice::Latin1);
    return settingsRule;
}

QString ChirpFileEncoding::name() const
{
    switch (choice_) {
    case Choice::Utf8:
        return QStringLiteral("UTF-8");
    case Choice::ShiftJis:
        return QStringLiteral("Shift-JIS");
    case Choice::Latin1:
        return QStringLiteral("Latin-1");
    case Choice::System:
        if (codePage_ == codepage::kUtf8)
            return QStringLiteral("System (UTF-8)");
        return codePage_ == 0 ? QStringLiteral("System (unknown)")
                              : QStringLiteral("System (code page %1)").arg(codePage_);
    }
    return {};
}

bool ChirpFileEncoding::reads(const ChirpRow& row) const
{
    // UTF-8 is not tried here: the row carries the answer already. For other pages plain ASCII
    // passes without a conversion, but page 0 refuses even that.
    if (codePage_ == codepage::kUtf8)
        return row.utf8;
    if (codePage_ != 0 && IsAscii(row.name))
        return true;
    return codePage_ != 0 && codepage::ToUtf8(codePage_, row.name).has_value();
}

std::string ChirpFileEncoding::stored(const ChirpRow& row) const
{
    // Bytes that are already right UTF-8 go back unchanged. The rest are converted even where
    // reads() is false, so a caller that must not keep replacement characters has to ask reads()
    // first.
    if ((codePage_ == codepage::kUtf8 && row.utf8) || (codePage_ != 0 && IsAscii(row.name)))
        return row.name;
    return codepage::ToUtf8BestEffort(codePage_, row.name);
}

QString ChirpFileEncoding::text(const ChirpRow& row) const { return QString::fromStdString(stored(row)); }

ChirpNameText ChirpFileEncoding::nameText() const
{
    // The function holds its own copy of the encoding, so it stays valid after this object is
    // changed or gone.
    return [self = *this](const ChirpRow& row) { return self.stored(row); };
}
