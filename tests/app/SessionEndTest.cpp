// SPDX-License-Identifier: GPL-3.0-or-later
// Windows asks before it ends the session and ends the process soon after, without a
// close: by the answer, what the user set must be in the settings file.
#include "SessionEnd.h"
#include "AppSettings.h"
#include "SettingsStore.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class SessionEnd : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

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
    SaveSettingsWhenSessionEnds(&context, store);
    AppSettings.windowKind = WindowKind::Tables;
    AppSettings.subPresets[2].set("\xE5\x8F\x97\xE4\xBF\xA1", "433.500");
    EXPECT_FALSE(std::filesystem::exists(path));

    emit qGuiApp->commitDataRequest(*manager);

    Settings saved;
    LoadSettings(path, saved);
    EXPECT_EQ(*saved.windowKind, WindowKind::Tables);
    EXPECT_EQ(saved.subPresets[2].fields, AppSettings.subPresets[2].fields);
}

TEST_F(SessionEnd, NothingIsSavedOnceTheContextIsGone)
{
    {
        QObject context;
        SaveSettingsWhenSessionEnds(&context, store);
    }
    emit qGuiApp->commitDataRequest(*manager);
    EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
