// Export and import of presets through the file choosers, replaced by fixed paths.
#include "PresetTransfer.h"

#include "AppSettings.h"
#include "ChirpCsv.h"
#include "MemorySet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Shown {
    int count = 0;
    QString text;
    bool problem = false;
};

class PresetTransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        AppSettings.setDefaults();
        settingsPath = QDir(dir.path()).filePath(QStringLiteral("r30rmtpad.ini")).toStdString();
        csvPath = QDir(dir.path()).filePath(QStringLiteral("presets.csv"));
    }
    void TearDown() override { AppSettings.setDefaults(); }

    // Choosers that answer path, and a message box that only records.
    PresetFileDialogs dialogs(const QString& path)
    {
        PresetFileDialogs d;
        d.saveFileName = [path](QWidget*) { return path; };
        d.openFileName = [path](QWidget*) { return path; };
        d.message = [this](QWidget*, const QString&, const QString& text, bool problem) {
            ++shown.count;
            shown.text = text;
            shown.problem = problem;
        };
        return d;
    }
    void writeCsv(const QByteArray& bytes)
    {
        QFile f(csvPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static std::string readAll(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    QTemporaryDir dir;
    std::string settingsPath;
    QString csvPath;
    Shown shown;
};

TEST_F(PresetTransferTest, ExportThenImportGivesTheSamePresetsAndSavesThem)
{
    AppSettings.pm[0].set("Caf\xE9", "145.0");
    AppSettings.ps[9].set("\x93\x8C\x8B\x9E, \"Tokyo\"", "1240.125");
    const Settings before = AppSettings;

    ASSERT_TRUE(exportPresets(nullptr, dialogs(csvPath)));
    EXPECT_EQ(readAll(csvPath), ExportChirpCsv(PresetSlotsOf(before)).csv);
    EXPECT_EQ(shown.count, 1);
    EXPECT_FALSE(shown.problem);

    AppSettings.setDefaults();
    ASSERT_TRUE(importPresets(nullptr, settingsPath, dialogs(csvPath)));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(AppSettings.pm[i].fields, before.pm[i].fields) << i;
        EXPECT_EQ(AppSettings.ps[i].fields, before.ps[i].fields) << i;
    }
    const std::string saved = readAll(QString::fromStdString(settingsPath));
    EXPECT_NE(saved.find("pm_0=Caf\xE9|145.0\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ps_9=\x93\x8C\x8B\x9E, \"Tokyo\"|1240.125\r\n"), std::string::npos);
    EXPECT_EQ(shown.count, 2);
    EXPECT_FALSE(shown.problem);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("SUB P10"))) << shown.text.toStdString();
}

TEST_F(PresetTransferTest, CancelledChooserChangesNothing)
{
    EXPECT_FALSE(exportPresets(nullptr, dialogs(QString())));
    writeCsv("Location,Name,Frequency\n0,New,146.0\n");
    EXPECT_FALSE(importPresets(nullptr, settingsPath, dialogs(QString())));
    EXPECT_EQ(AppSettings.pm[0].title(), "P1");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
    EXPECT_EQ(shown.count, 0);
}

TEST_F(PresetTransferTest, RefusedFileSaysWhyAndChangesNothing)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"no header", "0,New,146.0\n", "no CHIRP header"},
        {"nothing usable", "Location,Name,Frequency\n0,A|B,146.0\n", "No preset was taken"},
        {"huge", QByteArray("Location,Name,Frequency\n") + QByteArray(int(kChirpCsvMaxBytes), ' '), "larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeCsv(c.bytes);
        shown = {};
        EXPECT_FALSE(importPresets(nullptr, settingsPath, dialogs(csvPath)));
        EXPECT_EQ(shown.count, 1);
        EXPECT_TRUE(shown.problem);
        EXPECT_TRUE(shown.text.contains(QString::fromLatin1(c.reason))) << shown.text.toStdString();
        EXPECT_EQ(AppSettings.pm[0].title(), "P1");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
    }
    shown = {};
    EXPECT_FALSE(importPresets(nullptr, settingsPath, dialogs(QDir(dir.path()).filePath(QStringLiteral("none.csv")))));
    EXPECT_TRUE(shown.problem);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("cannot be read")));
}

TEST_F(PresetTransferTest, OneMessageNamesWhatWasTakenAndWhatWasSkipped)
{
    writeCsv("Location,Name,Frequency\r\n0,Tower,118.100000\r\n1,Bad=name,145.0\r\n2,Odd,abc\r\n");
    ASSERT_TRUE(importPresets(nullptr, settingsPath, dialogs(csvPath)));
    EXPECT_EQ(AppSettings.pm[0].title(), "Tower");
    EXPECT_EQ(AppSettings.pm[1].title(), "P2");
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("MAIN P1: \"Tower\" 118.100000 MHz")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Skipped:")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("line 3: MAIN P2")));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("line 4: MAIN P3")));
}

TEST_F(PresetTransferTest, ExportToAPlaceThatCannotBeWrittenIsReported)
{
    EXPECT_FALSE(exportPresets(nullptr, dialogs(QDir(dir.path()).filePath(QStringLiteral("no/such/folder/x.csv")))));
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.problem);
}

// The import refuses exactly what the memory dialog refuses.
TEST(PresetTextRefusal, AgreesWithTheMemoryDialog)
{
    const char* texts[] = {"Home", "", "A|B", "A=B", "A\nB", "A\rB", "|=", "145.0", "Caf\xC3\xA9", "a,b \"c\""};
    for (const char* title : texts)
        for (const char* frequency : texts) {
            SCOPED_TRACE(std::string(title) + " / " + frequency);
            EXPECT_EQ(PresetTextRefusal(title, frequency).empty(),
                      MemorySet::refusal(QString::fromUtf8(title), QString::fromUtf8(frequency)).isEmpty());
        }
}

}  // namespace
