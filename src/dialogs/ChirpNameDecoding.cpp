// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChirpNameDecoding.h"

#ifdef Q_OS_WIN
#include "CodePage.h"
#else
#include <langinfo.h>
#include <locale.h>
#endif

namespace {

#ifdef Q_OS_WIN
// Qt for Windows decodes no character set by name (it has no ICU); the system does, by
// code page number.
unsigned WindowsCodePageOf(const QByteArray& codeset)
{
    // The table and the prefixes are in capitals, so "koi8-r" and "windows-1251" match as well.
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
    for (const char* prefix : {"CP", "WINDOWS-"})
        if (c.startsWith(prefix)) {
            // The whole rest after the prefix must be a number: "CP1251" gives 1251, while "CP"
            // alone or "CP1251X" falls through to 0, the mark for an unknown name.
            bool ok = false;
            const unsigned n = c.mid(static_cast<qsizetype>(qstrlen(prefix))).toUInt(&ok);
            if (ok)
                return n;
        }
    return 0;
}
#endif

bool isUtf8OrAscii(const QByteArray& codeset)
{
    // An empty name counts too, so a locale that tells nothing ends as Latin-1.
    const QByteArray c = codeset.toUpper();
    return c.isEmpty() || c == "UTF-8" || c == "UTF8" || c == "ANSI_X3.4-1968" || c == "ASCII" || c == "US-ASCII";
}

}  // namespace

// Each early return leaves label_ empty, and that alone marks Latin-1 only: decodesIn() and name()
// test it before anything else.
ChirpNameDecoding::ChirpNameDecoding(const QByteArray& codeset)
{
#ifdef Q_OS_WIN
    if (isUtf8OrAscii(codeset))
        return;
    codePage_ = WindowsCodePageOf(codeset);
    // Converting one letter shows whether the page can be used at all. If not, codePage_ keeps its
    // number, but the empty label_ stops it from being used.
    if (codePage_ == 0 || !codepage::ToUtf8(codePage_, "A"))
        return;
#else
    if (isUtf8OrAscii(codeset) || !QStringDecoder(codeset.constData()).isValid())
        return;
#endif
    codeset_ = codeset;
    label_ = QString::fromLatin1(codeset);
}

ChirpNameDecoding ChirpNameDecoding::system()
{
#ifdef Q_OS_WIN
    // No character set name is needed here: system_ makes decodesIn() take Qt's System converter,
    // and codePage_ stays 0 so that its branch is passed over.
    ChirpNameDecoding d;
    d.system_ = true;
    d.label_ = QStringLiteral("the Windows code page");
    return d;
#else
    // The locale as the environment sets it: Qt switches its own to UTF-8 at start.
    QByteArray codeset;
    // The empty name asks for the locale of the environment. The text nl_langinfo_l returns
    // belongs to the locale, so it is copied into codeset before freelocale. If newlocale fails,
    // codeset stays empty and the result is Latin-1.
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        codeset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
    }
    return ChirpNameDecoding(codeset);
#endif
}

// True only when the whole name decodes without error. out may be null for a mere test, and is
// left untouched on failure.
bool ChirpNameDecoding::decodesIn(const ChirpRow& row, QString* out) const
{
    if (label_.isEmpty())
        return false;
#ifdef Q_OS_WIN
    if (codePage_ != 0) {
        const auto utf8 = codepage::ToUtf8(codePage_, row.name);
        if (!utf8)
            return false;
        if (out)
            *out = QString::fromStdString(*utf8);
        return true;
    }
#endif
    // A new decoder for each name keeps an error in one row from reaching the next. Stateless
    // makes a character cut off at the end of the name an error, not a start to be continued.
    QStringDecoder decoder = system_ ? QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless)
                                     : QStringDecoder(codeset_.constData(), QStringConverter::Flag::Stateless);
    // The decoding runs as the result becomes a QString, so hasError() means something only after
    // this line.
    QString text = decoder(QByteArrayView(row.name.data(), static_cast<qsizetype>(row.name.size())));
    if (decoder.hasError())
        return false;
    if (out)
        *out = std::move(text);
    return true;
}

QString ChirpNameDecoding::text(const ChirpRow& row) const
{
    const QByteArrayView bytes(row.name.data(), static_cast<qsizetype>(row.name.size()));
    // UTF-8 goes first because the same bytes often decode in an 8-bit page too, as other
    // characters.
    if (row.utf8)
        return QString::fromUtf8(bytes);
    QString out;
    if (decodesIn(row, &out))
        return out;
    return QString::fromLatin1(bytes);
}

QString ChirpNameDecoding::decodingOf(const ChirpRow& row) const
{
    if (row.utf8)
        return QStringLiteral("UTF-8");
    // Follows the same order as text(); the two must change together, or the label would name
    // another decoding than the one shown.
    return decodesIn(row, nullptr) ? label_ : QStringLiteral("Latin-1");
}

std::string ChirpNameDecoding::stored(const ChirpRow& row) const
{
    // Names in UTF-8 keep their bytes; others are re-encoded. Read as Latin-1, the single byte E9
    // is stored as the two bytes C3 A9.
    return row.utf8 ? row.name : text(row).toStdString();
}

ChirpNameText ChirpNameDecoding::nameText() const
{
    return [self = *this](const ChirpRow& row) { return self.stored(row); };
}
