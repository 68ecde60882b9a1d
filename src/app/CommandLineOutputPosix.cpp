// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineOutput.h"

#include <cstdio>

void ShowCommandLineText(const QString& text, CommandLineStream stream)
{
    std::fputs(qPrintable(text), stream == CommandLineStream::Out ? stdout : stderr);
}
