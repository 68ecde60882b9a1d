// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel's password hash: the right password matches, a wrong one does not, and a
// text that is no hash of ours matches nothing, not even the empty password.
#include "PasswordHash.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Hashes passwords with HashPassword and checks the stored text with PasswordMatches, first for
// matching, then for the form of the text, then for damaged texts. The stored text carries its
// scheme, round count, salt and key between dollar signs, so matching needs nothing but the
// password and that text.
TEST(PasswordHash, RightPasswordMatchesWrongOnesDoNot)
{
    const QString stored = HashPassword(QStringLiteral("Tower 118.1 é"));
    EXPECT_TRUE(PasswordMatches(QStringLiteral("Tower 118.1 é"), stored));
    // Near misses: nothing typed, another case, a missing accent and a trailing space. The
    // password is neither trimmed nor folded before it is hashed.
    for (const QString& wrong : {QString(), QStringLiteral("tower 118.1 é"), QStringLiteral("Tower 118.1 e"),
                                 QStringLiteral("Tower 118.1 é ")})
        EXPECT_FALSE(PasswordMatches(wrong, stored)) << qPrintable(wrong);
}

TEST(PasswordHash, OneTextWithTheSchemeTheRoundsAndAFreshSalt)
{
    const QString a = HashPassword(QStringLiteral("secret"));
    const QString b = HashPassword(QStringLiteral("secret"));
    // 32 hex digits are a salt of 16 bytes, and 64 are a key of 32 bytes, the length of a SHA-256
    // result.
    static const QRegularExpression form(QStringLiteral("^pbkdf2-sha256\\$(\\d+)\\$[0-9a-f]{32}\\$[0-9a-f]{64}$"));
    const auto match = form.match(a);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(a);
    EXPECT_GE(match.captured(1).toInt(), 100000);
    // The same password gives two texts, since each call draws its own salt.
    EXPECT_NE(a, b);
    EXPECT_FALSE(a.contains(QStringLiteral("secret")));
}

TEST(PasswordHash, TextsThatAreNoHashOfOursNeverMatch)
{
    const QString good = HashPassword(QString(), 1000);
    // Shows that the unchanged text matches, so each variant below fails because of its change and
    // not because of the password.
    ASSERT_TRUE(PasswordMatches(QString(), good));
    const QStringList parts = good.split(u'$');
    const QString salt = parts[2];
    const QString key = parts[3];
    for (const QString& bad : {
             QString(),
             QStringLiteral("unreadable"),
             // The empty password's own hash under another scheme or with a part changed.
             QStringLiteral("pbkdf2-sha1$1000$%1$%2").arg(salt, key),
             QStringLiteral("pbkdf2-sha256$01000$%1$%2").arg(salt, key),
             QStringLiteral("pbkdf2-sha256$0$%1$%2").arg(salt, key),
             QStringLiteral("pbkdf2-sha256$-1000$%1$%2").arg(salt, key),
             QStringLiteral("pbkdf2-sha256$99999999999$%1$%2").arg(salt, key),
             QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt.toUpper(), key),
             QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, key.left(62)),
             QStringLiteral("pbkdf2-sha256$1000$$%1").arg(key),
             QStringLiteral("pbkdf2-sha256$1000$%1$%2$").arg(salt, key),
             QStringLiteral("pbkdf2-sha256$1000$%1$%2").arg(salt, QString(64, u'0')),
         })
        EXPECT_FALSE(PasswordMatches(QString(), bad)) << qPrintable(bad);
}

}  // namespace
