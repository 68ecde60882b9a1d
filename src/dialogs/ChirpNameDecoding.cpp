// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChirpNameDecoding.h"

#include "CodePage.h"

// Charset names that bring nothing beyond the UTF-8 check a row has already had. An empty name
// counts too, and "ANSI_X3.4-1968" is what glibc calls ASCII in the C locale.
bool ChirpNameDecoding::isUtf8OrAscii(const QByteArray& codeset)
{
    const QByteArray c = codeset.toUpper();
    return c.isEmpty() || c == "UTF-8" || c == "UTF8" || c == "ANSI_X3.4-1968" || c == "ASCII" || c == "US-ASCII";
}

ChirpNameDecoding::ChirpNameDecoding(const QByteArray& codeset)
{
    // Returning early leaves label_ empty, and that alone makes name() and decodesIn() treat the
    // object as Latin-1.
    if (isUtf8OrAscii(codeset) || !readsCodeset(codeset))
        return;
    codeset_ = codeset;
    label_ = QString::fromLatin1(codeset);
}

// Strict: one byte sequence that does not decode fails the whole name, and out is then left
// untouched. A null out only asks whether the name decodes.
bool ChirpNameDecoding::decodesIn(const ChirpRow& row, QString* out) const
{
    if (label_.isEmpty())
        return false;
    if (codePage_ != 0) {
        const auto utf8 = codepage::ToUtf8(codePage_, row.name);
        if (!utf8)
            return false;
        if (out)
            *out = QString::fromStdString(*utf8);
        return true;
    }
    QStringDecoder decoder = system_ ? QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless)
                                     : QStringDecoder(codeset_.constData(), QStringConverter::Flag::Stateless);
    // The conversion runs when the result becomes a QString, so hasError() means something only
    // after this line.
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
    if (row.utf8)
        return QString::fromUtf8(bytes);
    QString out;
    if (decodesIn(row, &out))
        return out;
    // Cannot fail, since each byte maps to the character of the same number: 0xE9 gives U+00E9.
    return QString::fromLatin1(bytes);
}

// Must try the decodings in the same order as text(), or the label would name another decoding
// than the one shown.
QString ChirpNameDecoding::decodingOf(const ChirpRow& row) const
{
    if (row.utf8)
        return QStringLiteral("UTF-8");
    return decodesIn(row, nullptr) ? label_ : QStringLiteral("Latin-1");
}

std::string ChirpNameDecoding::stored(const ChirpRow& row) const
{
    // UTF-8 names keep their own bytes, without a round trip through QString.
    return row.utf8 ? row.name : text(row).toStdString();
}

ChirpNameText ChirpNameDecoding::nameText() const
{
    // Captures a copy, so the function stays usable after this object is gone.
    return [self = *this](const ChirpRow& row) { return self.stored(row); };
}
