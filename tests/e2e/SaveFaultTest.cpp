// SPDX-License-Identifier: GPL-3.0-or-later
// Closing the tables window writes the settings file. When that write cannot be done,
// the file the user saved before must come through untouched.
//
// The tests run as root in CI, and root writes into a read-only folder all the same, so
// a chmod proves nothing there. The failures below hold for root too: a file size limit
// (what a full disk looks like to the writer), a folder where the temporary file goes, a
// folder where the settings file goes, and the program folder gone. The read-only folder
// itself runs only for other users.
#include "AppSettings.h"
#include "TablesWindowRig.h"

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct SaveFault {
    const char* name;
    // Makes the save fail; returns the undo, run after the window has closed.
    std::function<std::function<void()>(const std::string& folder, const std::string& settingsPath)> arrange;
    // Whether the settings file is still there to be checked afterwards.
    bool fileRemains;
    bool needsNonRoot;
};

const SaveFault kSaveFaults[] = {
    {"DiskFull",
     [](const std::string&, const std::string&) -> std::function<void()> {
         // Past the limit, a write fails with EFBIG instead of killing the process.
         std::signal(SIGXFSZ, SIG_IGN);
         rlimit old{};
         getrlimit(RLIMIT_FSIZE, &old);
         rlimit tight = old;
         tight.rlim_cur = 64;
         setrlimit(RLIMIT_FSIZE, &tight);
         return [old] {
             setrlimit(RLIMIT_FSIZE, &old);
             std::signal(SIGXFSZ, SIG_DFL);
         };
     },
     true, false},
    // SaveSettings writes <file>.tmp and renames it over the file.
    {"TemporaryFileIsAFolder",
     [](const std::string&, const std::string& path) -> std::function<void()> {
         fs::create_directory(path + ".tmp");
         std::ofstream(path + ".tmp/keep") << "x";
         return [] {};
     },
     true, false},
    {"SettingsFileIsAFolder",
     [](const std::string&, const std::string& path) -> std::function<void()> {
         fs::remove(path);
         fs::create_directory(path);
         std::ofstream(path + "/keep") << "x";
         return [] {};
     },
     false, false},
    {"ProgramFolderRemoved",
     [](const std::string& folder, const std::string&) -> std::function<void()> {
         fs::remove_all(folder);
         return [] {};
     },
     false, false},
    {"ReadOnlyFolder",
     [](const std::string& folder, const std::string&) -> std::function<void()> {
         chmod(folder.c_str(), 0555);
         return [folder] { chmod(folder.c_str(), 0755); };
     },
     true, true},
};

class SaveFaults : public TablesWindowRig, public ::testing::WithParamInterface<SaveFault> {};

TEST_P(SaveFaults, FailedSaveOnCloseKeepsTheSavedFile)
{
    const SaveFault& fault = GetParam();
    if (fault.needsNonRoot && geteuid() == 0)
        GTEST_SKIP() << "root writes into a read-only folder";

    openWindow();
    ASSERT_TRUE(waitForSteadyLink());
    // Something worth saving has changed since the file was written.
    AppSettings.mainPresets[0].set("Changed", "145.0");
    const std::string before = ReadFile(settingsPath);

    const std::function<void()> undo = fault.arrange(folder, settingsPath);
    closeWindow();
    undo();

    EXPECT_TRUE(form.isNull());
    if (fault.fileRemains) {
        EXPECT_EQ(ReadFile(settingsPath), before);
        EXPECT_FALSE(fs::is_regular_file(settingsPath + ".tmp")) << "a half-written file was left behind";
    }
    EXPECT_TRUE(notes.empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, SaveFaults, ::testing::ValuesIn(kSaveFaults),
                         [](const ::testing::TestParamInfo<SaveFault>& info) { return std::string(info.param.name); });

// The same window and file when nothing is in the way: the change is saved, so the
// cases above fail for the fault and not for the rig.
TEST_F(TablesWindowRig, CloseSavesTheChangedSettings)
{
    openWindow();
    ASSERT_TRUE(waitForSteadyLink());
    AppSettings.mainPresets[0].set("Changed", "145.0");
    closeWindow();
    LoadSettings(settingsPath, AppSettings);
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "Changed");
    EXPECT_EQ(AppSettings.subPresets[9].title(), "Marine 9");
}

}  // namespace
}  // namespace e2e
