/*
 * Writes command-line text to stdout or stderr in the local encoding, adding no line break.
 */
#include "CommandLineOutput.h"

#include <cstdio>

void ShowCommandLineText(const QString& text, CommandLineStream stream)
{
    std::fputs(qPrintable(text), stream == CommandLineStream::Out ? stdout : stderr);
}
