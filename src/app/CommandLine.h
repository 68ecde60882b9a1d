// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The panel's command line: --help, --version, and Qt's own options passed through.
// Read before any QApplication exists, so that --help and --version need no display.
#include <QString>
#include <QStringList>

struct CommandLineRequest {
    enum Action { Run, Help, Version, Error };
    Action action = Run;
    QString error;  // for Error: the one-line complaint
};

// args: the arguments after the program name.
CommandLineRequest ParseCommandLine(const QStringList& args);
CommandLineRequest ParseCommandLine(int argc, char** argv);

// "vqr30-panel 0.9.4"
QString VersionLine();

// Which program the usage text describes: the two have different ports, settings folders
// and Qt options, and only Linux has the simulator.
enum class UsagePlatform { Linux, Windows };
// The program's own (CommandLineOutputPosix.cpp, CommandLineOutputWin.cpp).
extern const UsagePlatform kThisPlatform;

// The usage text, naming the settings folder in use (empty: none known).
QString UsageText(const QString& settingsFolder, UsagePlatform platform = kThisPlatform);

// Prints what a Help, Version or Error request asks for; returns the exit status.
int AnswerCommandLine(const CommandLineRequest& request, int argc, char** argv);
