// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChirpNameDecoding.h"

#include <langinfo.h>
#include <locale.h>

bool ChirpNameDecoding::readsCodeset(const QByteArray& codeset)
{
    return QStringDecoder(codeset.constData()).isValid();
}

ChirpNameDecoding ChirpNameDecoding::system()
{
    // The locale as the environment sets it: Qt switches its own to UTF-8 at start.
    QByteArray codeset;
    if (const locale_t locale = newlocale(LC_CTYPE_MASK, "", locale_t(nullptr))) {
        codeset = nl_langinfo_l(CODESET, locale);
        freelocale(locale);
    }
    return ChirpNameDecoding(codeset);
}
