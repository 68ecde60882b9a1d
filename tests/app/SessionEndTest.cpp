// SPDX-License-Identifier: GPL-3.0-or-later
// Windows asks before it ends the session and ends the process soon after, without a
// close: by the answer, what the user set must be in the settings file.
#include "SessionEnd.h"
#include "AppSettings.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class SessionEnd : public ::testing::Test {
protected:
    // The settings record that main would own, fresh for each test.
    Settings AppSettings;

    QTemporaryDir dir;
    std::string path = SettingsPath(dir.path().toStdString());
    // The application's own, as the platform hands it to commitDataRequest.
    QSessionManager* manager = qGuiApp->findChild<QSessionManager*>();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_NE(manager, nullptr);
    }
};

TEST_F(SessionEnd, TheSessionsQuestionSavesWhatTheUserSet)
{
    QObject context;
    SaveSettingsWhenSessionEnds(&context, AppSettings, path);
    AppSettings.WinMode = "4";
    AppSettings.ps[2].set("\xE5\x8F\x97\xE4\xBF\xA1", "433.500");
    EXPECT_FALSE(std::filesystem::exists(path));

    emit qGuiApp->commitDataRequest(*manager);

    Settings saved;
    LoadSettings(path, saved);
    EXPECT_EQ(saved.WinMode, "4");
    EXPECT_EQ(saved.ps[2].fields, AppSettings.ps[2].fields);
}

TEST_F(SessionEnd, NothingIsSavedOnceTheContextIsGone)
{
    {
        QObject context;
        SaveSettingsWhenSessionEnds(&context, AppSettings, path);
    }
    emit qGuiApp->commitDataRequest(*manager);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
