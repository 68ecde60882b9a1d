// The panel's command line: what each argument list asks for, read before any display.
#include "CommandLine.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct ArgsCase {
    const char* name;
    QStringList args;
    CommandLineRequest::Action action;
};

const ArgsCase kArgsCases[] = {
    {"NoArgumentsRuns", {}, CommandLineRequest::Run},
    {"LongHelp", {"--help"}, CommandLineRequest::Help},
    {"ShortHelp", {"-h"}, CommandLineRequest::Help},
    {"LongVersion", {"--version"}, CommandLineRequest::Version},
    {"ShortVersion", {"-v"}, CommandLineRequest::Version},
    {"QtPlatformWithValueRuns", {"-platform", "offscreen"}, CommandLineRequest::Run},
    {"QtDisplayWithDoubleDashRuns", {"--display", ":1"}, CommandLineRequest::Run},
    {"QtStyleWithAttachedValueRuns", {"-style=fusion"}, CommandLineRequest::Run},
    {"QtFlagRuns", {"-reverse"}, CommandLineRequest::Run},
    // The value of a Qt option is not read as an option of ours.
    {"QtOptionValueLooksLikeOption", {"-qwindowtitle", "--help"}, CommandLineRequest::Run},
    {"HelpAfterQtOption", {"-platform", "offscreen", "--help"}, CommandLineRequest::Help},
    {"UnknownLongOption", {"--frobnicate"}, CommandLineRequest::Error},
    {"UnknownShortOption", {"-x"}, CommandLineRequest::Error},
    {"QtOptionWithoutValue", {"-platform"}, CommandLineRequest::Error},
    {"QtFlagWithValue", {"-reverse=yes"}, CommandLineRequest::Error},
    {"StrayArgument", {"settings.ini"}, CommandLineRequest::Error},
    {"UnknownOptionBeforeHelp", {"--bad", "--help"}, CommandLineRequest::Error},
};

// The case's name stands for it in test listings.
void PrintTo(const ArgsCase& c, std::ostream* os) { *os << c.name; }

class CommandLineArgs : public ::testing::TestWithParam<ArgsCase> {};

TEST_P(CommandLineArgs, AsksFor)
{
    const CommandLineRequest r = ParseCommandLine(GetParam().args);
    EXPECT_EQ(r.action, GetParam().action) << r.error.toStdString();
    EXPECT_EQ(r.action == CommandLineRequest::Error, !r.error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, CommandLineArgs, ::testing::ValuesIn(kArgsCases),
                         [](const ::testing::TestParamInfo<ArgsCase>& info) { return std::string(info.param.name); });

TEST(CommandLineError, NamesTheOffendingArgument)
{
    EXPECT_TRUE(ParseCommandLine(QStringList{"--frobnicate"}).error.contains(QStringLiteral("'--frobnicate'")));
}

TEST(CommandLineUsage, NamesTheSettingsFolderAndThePortRule)
{
    const QString usage = UsageText(QStringLiteral("/home/u/.config/vqr30-panel"));
#ifdef _WIN32
    EXPECT_TRUE(usage.contains(QStringLiteral("Settings folder: \\home\\u\\.config\\vqr30-panel\n")));
    EXPECT_TRUE(usage.contains(QStringLiteral("(\\\\.\\COMn)")));
    EXPECT_FALSE(usage.contains(QStringLiteral("/dev/")));
#else
    EXPECT_TRUE(usage.contains(QStringLiteral("Settings folder: /home/u/.config/vqr30-panel\n")));
    EXPECT_TRUE(usage.contains(QStringLiteral("/dev/ttyUSB<n-1>")));
    EXPECT_TRUE(usage.contains(QStringLiteral("dialout")));
#endif
    EXPECT_TRUE(UsageText(QString()).contains(QStringLiteral("Settings folder: (none")));
}

// Read in a terminal of 80 columns: no line is wider than 79, and no line of a paragraph
// ends early, where the next line's first word would still have fitted. (Tables, and a
// sentence that starts a new paragraph, are left as they are set.)
TEST(CommandLineUsage, WrapsAt79ColumnsWithoutEarlyBreaks)
{
    const QStringList lines = UsageText(QStringLiteral("/home/u/.config/vqr30-panel")).split(u'\n');
    const auto indent = [](const QString& line) {
        qsizetype n = 0;
        while (n < line.size() && line[n] == u' ')
            ++n;
        return n;
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        EXPECT_LE(line.size(), 79) << line.toStdString();
        if (i + 1 == lines.size())
            continue;
        const QString& next = lines[i + 1];
        const QString body = line.trimmed();
        if (body.isEmpty() || next.trimmed().isEmpty() || indent(line) != indent(next)
            || body.contains(QStringLiteral("  ")))
            continue;
        const bool newSentence = (body.endsWith(u'.') || body.endsWith(u':')) && next.trimmed()[0].isUpper();
        const QString word = next.trimmed().section(u' ', 0, 0);
        if (!newSentence) {
            EXPECT_GT(line.size() + 1 + word.size(), 79)
                << "\"" << word.toStdString() << "\" fits after: " << line.toStdString();
        }
    }
}

}  // namespace
