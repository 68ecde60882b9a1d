// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasswordHash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

#include <array>

namespace {

// Turns a password into a salted key text and checks a password against such a text. HashPassword
// draws a salt, derives the key and joins four fields with '$'; PasswordMatches splits the text,
// refuses fields in any other form and derives again with the stored salt and rounds. Both go
// through DeriveKey, so changing its digest or key length makes texts already stored stop
// matching.
constexpr int kSaltBytes = 16;
constexpr int kKeyBytes = 32;
// A hand-edited file must not make a login take minutes.
constexpr int kMostRounds = 10'000'000;
const QString kScheme = QStringLiteral("pbkdf2-sha256");

QByteArray DeriveKey(const QString& password, const QByteArray& salt, int rounds)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, rounds, kKeyBytes);
}

bool SameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Gathers the differing bits of all bytes instead of returning at the first: differences of
    // 0x01 and 0x80 leave 0x81, and only equal arrays leave 0.
    unsigned char differ = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        differ |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differ == 0;
}

QByteArray HexBytes(const QString& text, int size)
{
    if (text.size() != 2 * size)
        return {};
    // fromHex skips characters that are no hex digits, so they must be refused before it. Capitals
    // are refused too, since toHex writes small letters.
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return {};
    return QByteArray::fromHex(text.toLatin1());
}

}  // namespace

QString HashPassword(const QString& password, int rounds)
{
    std::array<quint32, kSaltBytes / 4> words{};
    QRandomGenerator::system()->generate(words.begin(), words.end());
    const QByteArray salt(reinterpret_cast<const char*>(words.data()), kSaltBytes);
    return QStringList{kScheme, QString::number(rounds), QString::fromLatin1(salt.toHex()),
                       QString::fromLatin1(DeriveKey(password, salt, rounds).toHex())}
        .join(u'$');
}

bool PasswordMatches(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(u'$');
    if (parts.size() != 4 || parts[0] != kScheme)
        return false;
    bool ok = false;
    const int rounds = parts[1].toInt(&ok);
    // Comparing with the number written back refuses other spellings that toInt accepts, such as
    // "+5" or "007".
    if (!ok || rounds < 1 || rounds > kMostRounds || parts[1] != QString::number(rounds))
        return false;
    const QByteArray salt = HexBytes(parts[2], kSaltBytes);
    const QByteArray key = HexBytes(parts[3], kKeyBytes);
    if (salt.isEmpty() || key.isEmpty())
        return false;
    return SameBytes(DeriveKey(password, salt, rounds), key);
}
