// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where --help, --version and a bad option's complaint go: the terminal the program was
// started from. On Windows the program is a GUI program with no console of its own: it
// writes where its output was redirected, else into the console it was typed in, else
// (started from Explorer or a shortcut) it shows the text in a box.
#include <QString>

enum class CommandLineStream { Out, Err };

void ShowCommandLineText(const QString& text, CommandLineStream stream);
