// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "CommandLineOutput.h"
#include "SettingsFolderQt.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

// QGuiApplication and QApplication take these out of argv themselves, with one dash or
// two, the value as the next argument or after "="; here they are only let through.
const char* const kQtOptionsWithValue[] = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "qwindowicon",
                                           "qwindowtitle",
                                           "geometry",
                                           "title",
                                           "display",
                                           "name",
                                           "session",
                                           "style",
                                           "stylesheet",
                                           "qmljsdebugger"};
// These take no value, so an argument after one is parsed on its own: "-sync foo" lets -sync
// through, then fails on foo as an unexpected argument.
const char* const kQtFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync", "testability"};

// The argument as the user typed it, for an option the parser names without its dashes.
QString TypedArgument(const QStringList& args, const QString& name)
{
    // The first argument whose bare name matches wins. For the name "bogus", "--bogus=3" is cut to
    // "bogus=3", its part before "=" equals the name, and the whole "--bogus=3" is returned, so
    // the complaint shows the dashes and the value too.
    for (const QString& arg : args) {
        QString bare = arg;
        // Takes off one dash or two alike. An argument made of dashes alone ends up empty, which
        // also ends the loop.
        while (bare.startsWith(u'-'))
            bare.remove(0, 1);
        if (bare.section(u'=', 0, 0) == name)
            return arg;
    }
    // With no match the bare name still gives the complaint something to quote.
    return name;
}

// What differs between the Windows and the Linux program's usage.
struct PlatformUsage {
    // The parts that UsageText puts into its template. Each except none brings its own line
    // breaks, because the template has none after those place markers; none stands in for the
    // folder inside a line and so has no line break. A part left unset is a null string and
    // vanishes from the text.
    QString none, rule, comFiles, ports, portDevices, networkPorts, qtOptions, simulator;
};

// Fixed wording, built without asking the system anything, so it can be produced on Linux as well.
// When the rules for folders or ports change, this text has to be changed by hand along with
// LinuxUsage.
PlatformUsage WindowsUsage()
{
    PlatformUsage usage;
    // UsageText shows this in place of the folder when the folder it was given is empty.
    usage.none = QStringLiteral("(none: the application data folder (APPDATA) is not known)");
    usage.rule = QStringLiteral("  It holds r30rmtpad.ini and vqr30-panel.conf. With an r30rmtpad.ini beside the\n"
                                "  executable, or unzipped (no Uninstall.exe beside it) into a folder you can\n"
                                "  write, it is the executable's folder; an installed program uses\n"
                                "  %APPDATA%\\vqr30-panel.\n");
    usage.ports = QStringLiteral("  COMn of the port menu opens the system's COM port n (\\\\.\\COMn), such as the\n"
                                 "  one a USB serial cable's driver makes; Device Manager shows its number.\n");
    usage.portDevices =
        QStringLiteral("  Windows names the COM ports itself, so the menu has no Port devices... there;\n"
                       "  the port menu's tool tips say which ports the system has.\n");
    usage.networkPorts =
        QStringLiteral("  A COM port can lead to a serial server on another machine (ser2net beside the\n"
                       "  receiver): write it into [ports] of vqr30-panel.conf in the settings folder\n"
                       "  as COM3=rfc2217://shack-pi:2217 or COM4=tcp://mast-box:3001. Such a port\n"
                       "  opens that, not the system's COM port; its tool tip in the port menu says\n"
                       "  where it leads, and a dropped connection is waited for as a pulled cable.\n");
    // The Windows program has the windows and offscreen platforms and no X11 options.
    usage.qtOptions =
        QStringLiteral("  Qt's own options work as well, such as -platform offscreen or -style fusion.\n");
    // comFiles and simulator stay null here: the "Files:" list goes straight from frequencies.csv
    // to the lock file, and the usage ends after the line log section.
    return usage;
}

// Fills in all the fields, unlike WindowsUsage. A new field left unset in either function raises
// no error; its place in the usage is just blank.
PlatformUsage LinuxUsage()
{
    PlatformUsage usage;
    usage.none = QStringLiteral("(none: neither XDG_CONFIG_HOME nor a home folder is known)");
    usage.rule = QStringLiteral("  It holds r30rmtpad.ini and the COMn links. Run from the build tree, or with\n"
                                "  an r30rmtpad.ini beside the executable, it is the executable's folder;\n"
                                "  otherwise $XDG_CONFIG_HOME/vqr30-panel (by default ~/.config/vqr30-panel).\n");
    // One entry of the "Files:" list, so its indent and column have to line up with the entries
    // written out in UsageText.
    usage.comFiles = QStringLiteral("  COM1 ... COM16     links to serial devices (see Serial ports)\n");
    usage.ports = QStringLiteral("  COMn of the port menu opens <settings folder>/COMn when it is there (a link\n"
                                 "  to a serial device, even one unplugged now, or the one vqr30-sim makes),\n"
                                 "  otherwise /dev/ttyUSB<n-1> (COM1 is /dev/ttyUSB0). The device needs read and\n"
                                 "  write access for the user: on Debian, membership of the dialout group.\n");
    usage.portDevices =
        QStringLiteral("  Settings > Port devices... lists COM1 to COM16 with the device each opens and\n"
                       "  writes or removes the COMn links for the serial devices present.\n");
    usage.networkPorts =
        QStringLiteral("  A COM port can lead to a serial server on another machine (ser2net beside the\n"
                       "  receiver): Port devices... > Network... (host, TCP port, RFC 2217 or raw\n"
                       "  TCP), kept in [ports] of vqr30-panel.conf as COM3=rfc2217://shack-pi:2217 or\n"
                       "  COM4=tcp://mast-box:3001. Such a port opens that, not the device; a dropped\n"
                       "  connection is waited for as a pulled cable.\n");
    usage.qtOptions = QStringLiteral("  Qt's own options work as well, such as -platform offscreen or -display :1.\n");
    // The last section of the usage. It begins with its own empty line, since the template puts
    // nothing between the line log section and this part; that way no stray empty line is left
    // where the part is null.
    usage.simulator = QStringLiteral("\n"
                                     "Simulator:\n"
                                     "  vqr30-sim puts a simulated receiver on a pseudo-terminal and links it as COMn\n"
                                     "  in the settings folder (vqr30-sim --port 1); see vqr30-sim --help.\n");
    return usage;
}

}  // namespace

// Sorts the arguments into one request and prints nothing itself; AnswerCommandLine does the
// printing. Errors are looked for first, so "--help --bogus" is an Error, not Help. Qt's options
// are only checked here: their values are not handed back, and the Qt application has to find them
// in argv.
CommandLineRequest ParseCommandLine(const QStringList& args)
{
    QCommandLineParser parser;
    // Without this the parser would take "-platform" as a cluster of the one-letter options p, l,
    // a and so on. The price is that short options can't be joined: "-hv" is one unknown option
    // named hv.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // No description is given to any option, because the parser's own help text is never shown;
    // the usage comes from UsageText. A new option must therefore be added there as well.
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    // The value name is what makes the parser expect a value. In "-platform offscreen" it then
    // consumes offscreen, which would otherwise be left over as a positional argument and be
    // refused below.
    for (const char* name : kQtOptionsWithValue)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name : kQtFlags)
        parser.addOption(QCommandLineOption(QString::fromLatin1(name)));

    // The parser skips the first entry as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("vqr30-panel")} + args)) {
        // parse() reports failure through its return value, where process() would print a message
        // and end the program. Unknown options are asked for first, so with several mistakes the
        // first unknown option is the one named.
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return {CommandLineRequest::Error,
                    QStringLiteral("unknown option '%1'").arg(TypedArgument(args, unknown.first()))};
        // "Missing value after '-platform'." in the form of the program's other lines
        QString error = parser.errorText();
        if (error.endsWith(u'.'))
            error.chop(1);
        // Indexing needs at least one character, and the text may be empty once the full stop is
        // gone.
        if (!error.isEmpty())
            error[0] = error[0].toLower();
        return {CommandLineRequest::Error, error};
    }
    // The program takes no positional arguments, so a stray word is an error even beside --help.
    // Just the first one is named.
    if (!parser.positionalArguments().isEmpty())
        return {CommandLineRequest::Error,
                QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())};
    // Tested before version, so "--version --help" shows the help.
    if (parser.isSet(help))
        return {CommandLineRequest::Help, {}};
    if (parser.isSet(version))
        return {CommandLineRequest::Version, {}};
    // The default request: Run with an empty error.
    return {};
}

// Leaves argc and argv as they are, so Qt's options are still in them when the application object
// is built later.
CommandLineRequest ParseCommandLine(int argc, char** argv)
{
    QStringList args;
    // Starts at 1 to leave out the program's name; the other overload puts one back in front for
    // the parser. The bytes are decoded in the system's local encoding.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return ParseCommandLine(args);
}

// VQ_VERSION has to be a macro holding a string literal, since it is joined to the text before it
// at compile time.
QString VersionLine() { return QStringLiteral("vqr30-panel " VQ_VERSION); }

// Which text is built depends on the platform argument alone, not on the system it runs on, so
// either program's usage can be made on both.
QString UsageText(const QString& settingsFolder, UsagePlatform platform)
{
    const bool windows = platform == UsagePlatform::Windows;
    const PlatformUsage usage = windows ? WindowsUsage() : LinuxUsage();
    QString folder = settingsFolder;
    // Qt writes paths with forward slashes; Windows users expect C:\Users rather than C:/Users.
    if (windows)
        folder.replace(u'/', u'\\');
    if (folder.isEmpty())
        folder = usage.none;
    // One arg() call fills all the markers in a single pass, so a "%1" inside a folder's name or
    // "%APPDATA%" in a part is left alone; chained calls would search the inserted text again.
    // Arguments go to markers by number, not by place: %7 comes first in the text but gets the
    // seventh, qtOptions. The lowest number present takes the first argument, so removing a marker
    // without its argument would shift the ones after it.
    return QStringLiteral("Usage: vqr30-panel [options]\n"
                          "\n"
                          "Remote control of the VARIMO VQ-R30 receiver over its MKC-3 serial cable. With\n"
                          "no options it opens the window it was last closed in.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help       show this text and exit\n"
                          "  -v, --version    show the version and exit\n"
                          "%7"
                          "\n"
                          "Settings folder: %1\n"
                          "%2"
                          "  One program runs per settings folder: a second start brings its window to the\n"
                          "  front.\n"
                          "\n"
                          "Files:\n"
                          "  r30rmtpad.ini      port, polling, last window and the twenty presets\n"
                          "  vqr30-panel.conf   what the program adds: [rigctl] for network control,\n"
                          "                     [web] for the web panel, [ports] for COM ports over the\n"
                          "                     network, [list] for the list window's place\n"
                          "  frequencies.csv    the frequency list (CHIRP's columns, then Tags and Side)\n"
                          "%3"
                          "  vqr30-panel.lock   there while the program runs\n"
                          "\n"
                          "Serial ports:\n"
                          "%4"
                          "\n"
                          "When the cable was pulled:\n"
                          "  The port closes and the title says the program waits for the receiver; about\n"
                          "  once a second it tries the same port again and resumes by itself when the\n"
                          "  device is back. Picking a port in the menu ends the waiting.\n"
                          "  A receiver that stops answering (no line for 3 s while a command waits): the\n"
                          "  title says the receiver on COMn does not answer, the frequencies fade,\n"
                          "  network clients get RPRT -5 at once and \\get_powerstat gives 0, until its\n"
                          "  next line. A network port is then connected again, as after a pull.\n"
                          "\n"
                          "Port devices:\n"
                          "%5"
                          "\n"
                          "The receiver at the antenna (network serial ports):\n"
                          "%6"
                          "\n"
                          "Network control:\n"
                          "  Settings > Network control serves Hamlib's rigctld protocol (Hamlib model 2,\n"
                          "  NET rigctl) on 127.0.0.1 port 4532: frequency, mode, the two sides as VFOs,\n"
                          "  volume and squelch. Off by default; kept in [rigctl] of vqr30-panel.conf\n"
                          "  (enabled, address, port, max_clients; address=localhost is 127.0.0.1 and ::1,\n"
                          "  address=:: all interfaces, IPv4 too). It has no password: open it to other\n"
                          "  machines only on a network you trust.\n"
                          "\n"
                          "Web panel:\n"
                          "  Settings > Web panel... serves the front panel as a web page for a phone or\n"
                          "  another computer's browser: keys, both sides' frequencies, volume, squelch,\n"
                          "  mode and presets, through the open window. Off by default; on 127.0.0.1 port\n"
                          "  8080, kept in [web] of vqr30-panel.conf (enabled, address, port, and password\n"
                          "  as a salted hash only). On any other address it is served only with a\n"
                          "  password; the dialog shows the address to open and its QR code.\n"
                          "\n"
                          "Presets in and out:\n"
                          "  Settings > Export presets... writes the twenty presets as a CHIRP CSV file;\n"
                          "  Import presets... reads one (up to 64 MB) and lets you pick which rows go\n"
                          "  into which presets.\n"
                          "\n"
                          "Frequency list:\n"
                          "  Settings > Frequency list... (Ctrl+L) opens the list of frequencies.csv.\n"
                          "  Typing searches names, frequencies, tags and comments; Enter tunes MAIN to\n"
                          "  the first row found, Shift+Enter SUB, with the row's mode and tone or DCS.\n"
                          "  Insert (Ctrl+D in a panel window, Shift for SUB) adds the side's frequency,\n"
                          "  Delete removes rows, Ctrl+Z undoes; changes are saved within a second.\n"
                          "  List > Import and Export read and write CHIRP CSV and gqrx bookmarks.\n"
                          "\n"
                          "Line log:\n"
                          "  Help > Line log shows the last 2000 commands, echoes and replies of the\n"
                          "  serial line and the port's events, with their times; it can be copied and\n"
                          "  saved.\n"
                          "%8")
        .arg(folder, usage.rule, usage.comFiles, usage.ports, usage.portDevices, usage.networkPorts, usage.qtOptions,
             usage.simulator);
}

// Meant to be called while no Qt application object exists, because Help makes one of its own.
int AnswerCommandLine(const CommandLineRequest& request, int argc, char** argv)
{
    switch (request.action) {
    // Nothing is printed and the status is the same 0 as after Help or Version, so a caller has to
    // look at request.action to know whether to go on.
    case CommandLineRequest::Run:
        return 0;
    case CommandLineRequest::Version:
        ShowCommandLineText(VersionLine() + u'\n', CommandLineStream::Out);
        return 0;
    // The braces end core's life before the function returns, and they are needed for the compiler
    // too: a later case label may not jump past its construction.
    case CommandLineRequest::Help: {
        // The folder depends on where the executable is; a core application (no display)
        // knows that.
        QCoreApplication core(argc, argv);
        ShowCommandLineText(UsageText(SettingsFolder()), CommandLineStream::Out);
        return 0;
    }
    // For "--bogus" the line reads: vqr30-panel: unknown option '--bogus'; see --help. The
    // request's error has no full stop and starts in lower case to fit into it.
    case CommandLineRequest::Error:
        // One line: the whole usage would scroll the complaint out of sight.
        ShowCommandLineText(QStringLiteral("vqr30-panel: %1; see --help\n").arg(request.error), CommandLineStream::Err);
        // The same status ParseSimOptions gives for a bad option, apart from the 0 of Help and
        // Version.
        return 2;
    }
    // Reached only if action holds a value outside the enumeration, as each case above returns.
    return 2;
}
