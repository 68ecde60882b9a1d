// The settings folder rule: which folder for which facts, and making it.
#include "SettingsFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct FolderCase {
    const char* name;
    SettingsFolderFacts facts;
    const char* expected;
};

SettingsFolderFacts Installed(const char* xdg, const char* home) { return {"/usr/bin", false, false, xdg, home}; }

const FolderCase kFolderCases[] = {
    {"BuildTreeUsesProgramFolder", {"/src/build/bin", true, false, {}, "/home/u"}, "/src/build/bin"},
    {"SettingsFileBesideIsPortableUse", {"/opt/vq", false, true, "/x", "/home/u"}, "/opt/vq"},
#ifndef _WIN32
    // The XDG folders are a Linux matter: their paths are no absolute paths on Windows.
    {"InstalledUsesXdgConfigHome", Installed("/home/u/cfg", "/home/u"), "/home/u/cfg/vqr30-panel"},
    {"InstalledWithoutXdgUsesDotConfig", Installed("", "/home/u"), "/home/u/.config/vqr30-panel"},
    {"RelativeXdgConfigHomeIsIgnored", Installed("cfg", "/home/u"), "/home/u/.config/vqr30-panel"},
    {"TrailingSlashesAreTidied", Installed("/home/u/cfg/", "/home/u/"), "/home/u/cfg/vqr30-panel"},
    {"InstalledAsRootStillAvoidsProgramFolder", Installed("", "/root"), "/root/.config/vqr30-panel"},
#endif
    {"NoHomeAndNoXdgGivesNoFolder", Installed("", ""), ""},
    {"RelativeHomeGivesNoFolder", Installed("", "home/u"), ""},
};

// The case's name stands for it in test listings.
void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class SettingsFolderRule : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SettingsFolderRule, PicksFolder) { EXPECT_EQ(ChooseSettingsFolder(GetParam().facts), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Facts, SettingsFolderRule, ::testing::ValuesIn(kFolderCases),
                         [](const ::testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

// A settings file already beside the executable means portable use; an empty folder
// outside the build tree means an installed program.
TEST(SettingsFolderFacts, SeesASettingsFileBesideTheProgram)
{
    TempDir dir;
    EXPECT_FALSE(CurrentSettingsFolderFacts(dir.str()).settingsBeside);
    EXPECT_FALSE(CurrentSettingsFolderFacts(dir.str()).inBuildTree);
    WriteBytes(dir.file("r30rmtpad.ini"), "ComPort=1\r\n");
    EXPECT_TRUE(CurrentSettingsFolderFacts(dir.str()).settingsBeside);
    EXPECT_EQ(SettingsFolderFor(dir.str()), dir.str());
}

TEST(MakeSettingsFolder, MakesMissingParentsAndAcceptsAnExistingFolder)
{
    TempDir dir;
    const std::string folder = dir.file(".config/vqr30-panel");
    std::string problem;
    EXPECT_TRUE(MakeSettingsFolder(folder, problem));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(MakeSettingsFolder(folder, problem));
    EXPECT_EQ(problem, "");
}

// A file where the folder should be: a clear reason naming the folder, no folder made.
TEST(MakeSettingsFolder, FailsWithReasonWhenAFileIsInTheWay)
{
    TempDir dir;
    WriteBytes(dir.file("config"), "not a folder");
    const std::string folder = dir.file("config/vqr30-panel");
    std::string problem;
    EXPECT_FALSE(MakeSettingsFolder(folder, problem));
    EXPECT_NE(problem.find(folder), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST(MakeSettingsFolder, FailsWithReasonWhenNoFolderIsKnown)
{
    std::string problem;
    EXPECT_FALSE(MakeSettingsFolder("", problem));
    EXPECT_NE(problem.find("XDG_CONFIG_HOME"), std::string::npos) << problem;
}

}  // namespace
