// SPDX-License-Identifier: GPL-3.0-or-later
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

SettingsFolderFacts Installed(const char* xdg, const char* home)
{
    SettingsFolderFacts f;
    f.programFolder = "/usr/bin";
    f.xdgConfigHome = xdg;
    f.home = home;
    return f;
}

SettingsFolderFacts InBuildTree()
{
    SettingsFolderFacts f = Installed("", "/home/u");
    f.programFolder = "/src/build/bin";
    f.inBuildTree = true;
    return f;
}

SettingsFolderFacts WithSettingsBeside()
{
    SettingsFolderFacts f = Installed("/x", "/home/u");
    f.programFolder = "/opt/vq";
    f.settingsBeside = true;
    return f;
}

// A Windows program in folder: unzipped (no uninstaller) or installed, the folder
// writable or not.
SettingsFolderFacts OnWindows(const char* folder, bool uninstaller, bool writable, const char* appData)
{
    SettingsFolderFacts f;
    f.windows = true;
    f.programFolder = folder;
    f.uninstallerBeside = uninstaller;
    f.programFolderWritable = writable;
    f.appData = appData;
    // The Linux facts are not asked on Windows.
    f.xdgConfigHome = "/home/u/cfg";
    f.home = "/home/u";
    return f;
}

SettingsFolderFacts OnWindowsWithSettingsBeside(bool uninstaller, bool writable)
{
    SettingsFolderFacts f =
        OnWindows("C:/Program Files/vqr30-panel", uninstaller, writable, "C:\\Users\\u\\AppData\\Roaming");
    f.settingsBeside = true;
    return f;
}

constexpr const char* kRoaming = "C:\\Users\\u\\AppData\\Roaming";
constexpr const char* kRoamingFolder = "C:\\Users\\u\\AppData\\Roaming\\vqr30-panel";

const FolderCase kFolderCases[] = {
    {"BuildTreeUsesProgramFolder", InBuildTree(), "/src/build/bin"},
    {"SettingsFileBesideIsPortableUse", WithSettingsBeside(), "/opt/vq"},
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
    {"WindowsUnzippedIsPortable", OnWindows("D:/Radio/vqr30-panel", false, true, kRoaming), "D:/Radio/vqr30-panel"},
    {"WindowsInstalledUsesAppData", OnWindows("C:/Program Files/vqr30-panel", true, false, kRoaming), kRoamingFolder},
    // An installer's folder the user may write (installed for one user, say) still is not
    // the place: an update or uninstall replaces it.
    {"WindowsInstalledInWritableFolderUsesAppData", OnWindows("C:/Apps/vqr30-panel", true, true, kRoaming),
     kRoamingFolder},
    {"WindowsUnzippedIntoReadOnlyFolderUsesAppData", OnWindows("E:/vqr30-panel", false, false, kRoaming),
     kRoamingFolder},
    {"WindowsSettingsBesideInstalledProgramIsUsed", OnWindowsWithSettingsBeside(true, false),
     "C:/Program Files/vqr30-panel"},
    {"WindowsSettingsBesideReadOnlyFolderIsUsed", OnWindowsWithSettingsBeside(false, false),
     "C:/Program Files/vqr30-panel"},
    {"WindowsAppDataWithTrailingSlash", OnWindows("C:/P", true, false, "C:\\Users\\u\\AppData\\Roaming\\"),
     kRoamingFolder},
    {"WindowsAppDataOnAShare", OnWindows("C:/P", true, false, "\\\\server\\home\\u"),
     "\\\\server\\home\\u\\vqr30-panel"},
    {"WindowsAppDataDriveRoot", OnWindows("C:/P", true, false, "H:\\"), "H:\\vqr30-panel"},
    {"WindowsNoAppDataGivesNoFolder", OnWindows("C:/P", true, false, ""), ""},
    {"WindowsRelativeAppDataGivesNoFolder", OnWindows("C:/P", true, false, "AppData\\Roaming"), ""},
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
#ifdef _WIN32
    EXPECT_NE(problem.find("APPDATA"), std::string::npos) << problem;
#else
    EXPECT_NE(problem.find("XDG_CONFIG_HOME"), std::string::npos) << problem;
#endif
}

}  // namespace
