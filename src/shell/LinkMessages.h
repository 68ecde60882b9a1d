// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The link's messages as the windows show them: a modal box with an OK button and the
// program's title, with an informative line below where there is one, sized to its words
// and centred over the window (the active one where none is named). The box is shown and
// the call returns; it goes when closed.
#include "LinkDriver.h"
#include "ProgramTexts.h"

#include <QString>

class QMessageBox;
class QWidget;

// The words of a message of the link.
QString LinkMessageText(LinkMessage message);

QMessageBox* ShowLinkMessage(const QString& text, QWidget* window = nullptr);
// The line also goes to stderr.
QMessageBox* ShowPortFailure(const QString& text, const QString& line, QWidget* window = nullptr);

// given, with the message pieces it leaves empty filled by the boxes above, shown over
// window; its dismiss closes the box its link shows, and its afterMessage waits for it.
LinkServices WithMessageBoxes(LinkServices given, QWidget* window);
