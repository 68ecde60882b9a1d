#include "ChirpNameDecoding.h"

#ifndef Q_OS_WIN
#include <langinfo.h>
#include <locale.h>
#endif

namespace {

bool isUtf8OrAscii(const QByteArray& codeset)
{
    const QByteArray c = codeset.toUpper();
    return c.isEmpty() || c == "UTF-8" || c == "UTF8" || c == "ANSI_X3.4-1968" || c == "ASCII" || c == "US-ASCII";
}

}  // namespace

ChirpNameDecoding::ChirpNameDecoding(const QByteArray& codeset)
{
    if (isUtf8OrAscii(codeset) || !QStringDecoder(codeset.constData()).isValid())
        return;
    codeset_ = codeset;
    label_ = QString::fromLatin1(codeset);
}

ChirpNameDecoding ChirpNameDecoding::system()
{
#ifdef Q_OS_WIN
    ChirpNameDecoding d;
    d.system_ = true;
    d.label_ = QStringLiteral("the Windows code page");
    return d;
#else
    // The locale as the environment sets it: Qt switches its own to UTF-8 at start.
    QByteArray codeset;
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        codeset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
    }
    return ChirpNameDecoding(codeset);
#endif
}

bool ChirpNameDecoding::decodesIn(const ChirpRow& row, QString* out) const
{
    if (label_.isEmpty())
        return false;
    QStringDecoder decoder = system_ ? QStringDecoder(QStringConverter::System, QStringConverter::Flag::Stateless)
                                     : QStringDecoder(codeset_.constData(), QStringConverter::Flag::Stateless);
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
    return QString::fromLatin1(bytes);
}

QString ChirpNameDecoding::decodingOf(const ChirpRow& row) const
{
    if (row.utf8)
        return QStringLiteral("UTF-8");
    return decodesIn(row, nullptr) ? label_ : QStringLiteral("Latin-1");
}

std::string ChirpNameDecoding::stored(const ChirpRow& row) const
{
    return row.utf8 ? row.name : text(row).toStdString();
}

ChirpNameText ChirpNameDecoding::nameText() const
{
    return [self = *this](const ChirpRow& row) { return self.stored(row); };
}
