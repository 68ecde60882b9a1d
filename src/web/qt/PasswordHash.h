// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web panel's password as the settings file keeps it: a salted PBKDF2-SHA256 key in
// one text, "pbkdf2-sha256$<rounds>$<salt hex>$<key hex>".
#include <QString>

inline constexpr int kPasswordRounds = 120000;

// A fresh random salt each time: the same password never hashes to the same text.
QString HashPassword(const QString& password, int rounds = kPasswordRounds);
// Whether password is the one hashed into stored; false for any text that is no hash of
// ours. The keys are compared in time that does not depend on where they differ.
bool PasswordMatches(const QString& password, const QString& stored);
