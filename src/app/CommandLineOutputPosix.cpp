// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineOutput.h"

#include "CommandLine.h"

#include <cstdio>

// Writes command-line text to stdout or stderr in the locale's 8-bit encoding, adding no newline.
const UsagePlatform kThisPlatform = UsagePlatform::Linux;

void ShowCommandLineText(const QString& text, CommandLineStream stream)
{
    std::fputs(qPrintable(text), stream == CommandLineStream::Out ? stdout : stderr);
}
