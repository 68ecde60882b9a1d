// SPDX-License-Identifier: GPL-3.0-or-later
#include "UiFonts.h"

#include <QFont>
#include <QStringList>

void InstallFontSubstitutes()
{
    const QStringList gothic = {
        "MS Gothic", "Noto Sans Mono CJK JP", "Noto Sans CJK JP", "IPAGothic", "TakaoGothic", "VL Gothic", "Monospace"};
    // Qt tries substitutes in list order, so the closest matches stand first and the generic
    // family last.
    QFont::insertSubstitutions(QString::fromUtf8(kGothicFont), gothic);
    // mid(1) drops the first entry, so the family is not listed as its own substitute.
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic.mid(1));
    QFont::insertSubstitutions(QString::fromUtf8(kConsoleFont),
                               {"DejaVu Sans Mono", "Liberation Mono", "Noto Sans Mono", "Monospace"});
}
