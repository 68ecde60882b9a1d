// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QTest>

// Typed as a user would: key by key where there are keys for it, else committed the way
// an input method hands over Japanese text.
inline void TypeText(QWidget* w, const QString& text)
{
    bool keys = true;
    for (QChar c : text)
        keys = keys && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (keys) {
        QTest::keyClicks(w, text);
        return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(w, &commit);
}
