// SPDX-License-Identifier: GPL-3.0-or-later
// Export and import of presets through the file choosers, replaced by fixed paths.
#include "PresetTransfer.h"
#include "SettingsStore.h"

#include "AppSettings.h"
#include "ChirpCsv.h"
#include "MemoryDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

struct Shown {
    int count = 0;
    QString text;
    bool problem = false;
};

class PresetTransferTest : public ::testing::Test {
protected:
    // The settings store that main would own, fresh for each test.
    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settingsPath = QDir(dir.path()).filePath(QStringLiteral("r30rmtpad.ini")).toStdString();
        csvPath = QDir(dir.path()).filePath(QStringLiteral("presets.csv"));
    }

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
        // The rows picker: takes what it was offered, or what the test picks.
        d.pickRows = [this](QWidget*, const QString&, const ChirpFile& file, ChirpFileEncoding& encoding,
                            ChirpPicks& picks) {
            ++picked;
            offered = file.rows.size();
            offeredEncoding = encoding.name();
            // The user's choice of encoding, and the picks that follow it, as the dialog makes them.
            if (chooseEncoding) {
                encoding = ChirpFileEncoding(*chooseEncoding);
                picks = DefaultChirpPicks(file, encoding.nameText());
            }
            if (pick)
                return pick(file, picks);
            return true;
        };
        d.names = ChirpNameDecoding("SHIFT_JIS");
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

    std::string settingsPath;
    QString csvPath;
    Shown shown;
    int picked = 0;
    std::size_t offered = 0;
    std::function<bool(const ChirpFile&, ChirpPicks&)> pick;
    std::optional<ChirpFileEncoding::Choice> chooseEncoding;
    QString offeredEncoding;
};

TEST_F(PresetTransferTest, ExportThenImportGivesTheSameNumbersAndReadableNames)
{
    AppSettings.mainPresets[0].set("Caf\xE9", "145.0");                         // Latin-1
    AppSettings.mainPresets[1].set("\xE6\x9D\xB1\xE4\xBA\xAC", "145.1234567");  // UTF-8
    AppSettings.subPresets[9].set("\x93\x8C\x8B\x9E, \"Tokyo\"", "1240.125");   // Shift-JIS
    const Settings before = AppSettings;

    ASSERT_TRUE(exportPresets(nullptr, AppSettings, dialogs(csvPath)));
    // The file is UTF-8 throughout, as CHIRP reads it.
    const std::string written = readAll(csvPath);
    EXPECT_TRUE(IsUtf8(written));
    EXPECT_NE(written.find("\r\n0,Caf\xC3\xA9,145.000000,"), std::string::npos);
    EXPECT_NE(written.find("\r\n19,\"\xE6\x9D\xB1\xE4\xBA\xAC, \"\"Tokyo\"\"\",1240.125000,"), std::string::npos);
    EXPECT_EQ(shown.count, 1);
    EXPECT_FALSE(shown.problem);
    EXPECT_TRUE(shown.text.contains(QStringLiteral(
        "Titles that are not UTF-8, written in UTF-8: MAIN P1 read as Latin-1, SUB P10 read as SHIFT_JIS.")))
        << shown.text.toStdString();

    AppSettings.setDefaults();
    ASSERT_TRUE(importPresets(nullptr, store, dialogs(csvPath)));
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(offered, 20u);
    EXPECT_EQ(AppSettings.mainPresets[0].fields, (std::vector<std::string>{"Caf\xC3\xA9", "145.000000"}));
    EXPECT_EQ(AppSettings.mainPresets[1].fields, before.mainPresets[1].fields);
    EXPECT_EQ(AppSettings.subPresets[9].fields,
              (std::vector<std::string>{"\xE6\x9D\xB1\xE4\xBA\xAC, \"Tokyo\"", "1240.125000"}));
    const std::string saved = readAll(QString::fromStdString(settingsPath));
    EXPECT_NE(saved.find("pm_0=Caf\xC3\xA9|145.000000\r\n"), std::string::npos);
    EXPECT_NE(saved.find("ps_9=\xE6\x9D\xB1\xE4\xBA\xAC, \"Tokyo\"|1240.125000\r\n"), std::string::npos);
    EXPECT_EQ(shown.count, 2);
    EXPECT_FALSE(shown.problem);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("SUB P10"))) << shown.text.toStdString();
    // Read back, the names are UTF-8 already.
    EXPECT_FALSE(shown.text.contains(QStringLiteral("not UTF-8"))) << shown.text.toStdString();
}

// A file from elsewhere: its names become text in the encoding the user chooses, not
// U+FFFD, and the message says which.
TEST_F(PresetTransferTest, NamesThatAreNoUtf8AreReadInTheEncodingChosenAndSaidSo)
{
    struct Case {
        ChirpFileEncoding::Choice choice;
        QByteArray csv;
        const char* title0;  // UTF-8
        const char* said;
    };
    const Case cases[] = {
        {ChirpFileEncoding::Choice::ShiftJis,
         "Location,Name,Frequency\r\n0,\x83\x7C\x81\x5B\x83\x67,430.0\r\n1,Plain,145.1\r\n19,\x93\x8C,145.0\r\n",
         "\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88", "Names that are not UTF-8, read as Shift-JIS: MAIN P1, SUB P10."},
        {ChirpFileEncoding::Choice::Latin1, "Location,Name,Frequency\r\n0,Caf\xE9,145.0\r\n1,Plain,145.1\r\n",
         "Caf\xC3\xA9", "Names that are not UTF-8, read as Latin-1: MAIN P1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        AppSettings.setDefaults();
        writeCsv(c.csv);
        chooseEncoding = c.choice;
        ASSERT_TRUE(importPresets(nullptr, store, dialogs(csvPath)));
        EXPECT_EQ(AppSettings.mainPresets[0].title(), c.title0);
        EXPECT_EQ(AppSettings.mainPresets[1].title(), "Plain");
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(c.said))) << shown.text.toStdString();
        EXPECT_FALSE(shown.text.contains(QChar(0xFFFD)));
        EXPECT_FALSE(shown.problem);
    }
}

// The dialog opens on the encoding the settings file's rule finds: UTF-8 for a file that is.
TEST_F(PresetTransferTest, AUtf8FileOpensAsUtf8)
{
    writeCsv("Location,Name,Frequency\r\n0,\xE6\x9D\xB1,145.0\r\n");
    ASSERT_TRUE(importPresets(nullptr, store, dialogs(csvPath)));
    EXPECT_EQ(offeredEncoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "\xE6\x9D\xB1");
}

TEST_F(PresetTransferTest, PickedRowsGoIntoThePresetsPicked)
{
    writeCsv("Location,Name,Frequency\r\n0,Zero,145.0\r\n300,Far,433.5\r\n1,One,145.1\r\n");
    pick = [](const ChirpFile& file, ChirpPicks& picks) {
        EXPECT_EQ(picks[0], 0);
        EXPECT_EQ(picks[1], 2);
        EXPECT_EQ(file.rows[1].name, "Far");
        picks[0] = -1;
        picks[15] = 1;
        return true;
    };
    ASSERT_TRUE(importPresets(nullptr, store, dialogs(csvPath)));
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "P1");
    EXPECT_EQ(AppSettings.mainPresets[1].title(), "One");
    EXPECT_EQ(AppSettings.subPresets[5].fields, (std::vector<std::string>{"Far", "433.5"}));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(settingsPath)));
}

TEST_F(PresetTransferTest, CancelInThePickerChangesNothing)
{
    writeCsv("Location,Name,Frequency\n0,New,146.0\n");
    pick = [](const ChirpFile&, ChirpPicks&) { return false; };
    EXPECT_FALSE(importPresets(nullptr, store, dialogs(csvPath)));
    EXPECT_EQ(picked, 1);
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "P1");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
    EXPECT_EQ(shown.count, 0);
}

// Refused by its size before a byte is read: the file is sparse, so this costs nothing.
TEST_F(PresetTransferTest, FileOverTheLimitIsRefusedAndChangesNothing)
{
    writeCsv("Location,Name,Frequency\r\n0,New,146.0\r\n");
    {
        QFile f(csvPath);
        ASSERT_TRUE(f.resize(static_cast<qint64>(kChirpCsvMaxBytes) + 1));
    }
    EXPECT_FALSE(importPresets(nullptr, store, dialogs(csvPath)));
    EXPECT_EQ(picked, 0);
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.problem);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("The file is 64.1 MB"))) << shown.text.toStdString();
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Files up to 64 MB are read.")));
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "P1");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
}

TEST_F(PresetTransferTest, CancelledChooserChangesNothing)
{
    EXPECT_FALSE(exportPresets(nullptr, AppSettings, dialogs(QString())));
    writeCsv("Location,Name,Frequency\n0,New,146.0\n");
    EXPECT_FALSE(importPresets(nullptr, store, dialogs(QString())));
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "P1");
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
        {"no rows", "Location,Name,Frequency\n", "no memory rows"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeCsv(c.bytes);
        shown = {};
        EXPECT_FALSE(importPresets(nullptr, store, dialogs(csvPath)));
        EXPECT_EQ(shown.count, 1);
        EXPECT_TRUE(shown.problem);
        EXPECT_TRUE(shown.text.contains(QString::fromLatin1(c.reason))) << shown.text.toStdString();
        EXPECT_EQ(AppSettings.mainPresets[0].title(), "P1");
        EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsPath)));
    }
    shown = {};
    EXPECT_FALSE(importPresets(nullptr, store, dialogs(QDir(dir.path()).filePath(QStringLiteral("none.csv")))));
    EXPECT_TRUE(shown.problem);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("cannot be read")));
}

TEST_F(PresetTransferTest, OneMessageNamesWhatWasTakenAndWhichPickedRowsWereSkipped)
{
    writeCsv("Location,Name,Frequency\r\n0,Tower,118.100000\r\n1,Bad=name,145.0\r\n2,Odd,abc\r\n3,Left,145.3\r\n"
             "40,Far,145.4\r\nx,Nowhere,145.5\r\n");
    // Picked: Tower, and the two rows that cannot be presets; left: Left, Far, Nowhere.
    pick = [](const ChirpFile&, ChirpPicks& picks) {
        picks[1] = 1;
        picks[2] = 2;
        picks[3] = -1;
        return true;
    };
    ASSERT_TRUE(importPresets(nullptr, store, dialogs(csvPath)));
    EXPECT_EQ(AppSettings.mainPresets[0].title(), "Tower");
    EXPECT_EQ(AppSettings.mainPresets[1].title(), "P2");
    EXPECT_EQ(AppSettings.mainPresets[3].title(), "P4");
    EXPECT_EQ(shown.count, 1);
    const std::string text = shown.text.toStdString();
    EXPECT_NE(text.find("MAIN P1: \"Tower\" 118.100000 MHz"), std::string::npos) << text;
    EXPECT_NE(text.find("Skipped:\nline 3: MAIN P2 \"Bad=name\": the title cannot contain \"=\"\n"
                        "line 4: MAIN P3 \"Odd\": the frequency \"abc\" is no number"),
              std::string::npos)
        << text;
    for (const char* unpicked : {"line 5", "line 6", "line 7", "not picked"})
        EXPECT_EQ(text.find(unpicked), std::string::npos) << unpicked << " in " << text;
}

TEST_F(PresetTransferTest, ExportToAPlaceThatCannotBeWrittenIsReported)
{
    EXPECT_FALSE(exportPresets(nullptr, AppSettings,
                               dialogs(QDir(dir.path()).filePath(QStringLiteral("no/such/folder/x.csv")))));
    EXPECT_EQ(shown.count, 1);
    EXPECT_TRUE(shown.problem);
}

// The message names the file as the system writes paths: on Windows with "\\", not the
// "/" that Qt's file dialogs return.
TEST_F(PresetTransferTest, MessagesShowThePathAsTheSystemWritesIt)
{
    const QString qtPath = QDir(dir.path()).filePath(QStringLiteral("presets.csv"));
    const QString native = QDir::toNativeSeparators(qtPath);
    ASSERT_TRUE(exportPresets(nullptr, AppSettings, dialogs(qtPath)));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("written to %1.").arg(native))) << shown.text.toStdString();
    ASSERT_TRUE(importPresets(nullptr, store, dialogs(qtPath)));
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Taken from %1:").arg(native))) << shown.text.toStdString();
    EXPECT_FALSE(importPresets(nullptr, store, dialogs(qtPath + QStringLiteral(".gone"))));
    EXPECT_TRUE(shown.text.startsWith(native + QStringLiteral(".gone cannot be read"))) << shown.text.toStdString();
#ifdef Q_OS_WIN
    EXPECT_FALSE(shown.text.contains(QLatin1Char('/'))) << shown.text.toStdString();
#endif
}

// The file dialogs as a user meets them: each opens in a folder, and the one the user
// picks is where the next one opens, in this window, the other one and the next run.
class FileDialogFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && elsewhere.isValid());
        conf = QDir(home.path()).filePath(QStringLiteral("vqr30-panel.conf"));
#ifndef Q_OS_WIN
        // A home of the test's own, with no user-dirs.dirs to move Documents elsewhere.
        savedHome = qgetenv("HOME");
        savedConfig = qgetenv("XDG_CONFIG_HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", QDir(home.path()).filePath(QStringLiteral(".config")).toLocal8Bit());
#endif
        // Where a start from the menu or a shortcut puts the working folder.
        savedWorking = QDir::currentPath();
        QDir::setCurrent(QCoreApplication::applicationDirPath());
    }
    void TearDown() override
    {
        QDir::setCurrent(savedWorking);
#ifndef Q_OS_WIN
        qputenv("HOME", savedHome);
        qputenv("XDG_CONFIG_HOME", savedConfig);
#endif
    }
    // The folder the file dialog that `open` brings up shows; it is then given `answer`
    // (or cancelled for an empty one).
    QString folderShownBy(const std::function<QString()>& open, const QString& answer)
    {
        QString shownFolder;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no file dialog";
                return;
            }
            shownFolder = dialog->directory().absolutePath();
            if (answer.isEmpty()) {
                dialog->reject();
                return;
            }
            dialog->selectFile(answer);
            // The dialog's own accept (protected there), as its button calls it.
            static_cast<QDialog*>(dialog)->accept();
        });
        EXPECT_EQ(open(), answer);
        return shownFolder;
    }

    QTemporaryDir home, elsewhere;
    QString conf, savedWorking;
    QByteArray savedHome, savedConfig;
};

TEST_F(FileDialogFolderTest, DialogsOpenInDocumentsThenWhereTheUserLastChoseAFile)
{
#ifndef Q_OS_WIN
    // No Documents folder: the home folder.
    EXPECT_EQ(FileDialogFolder(conf).folder(), home.path());
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
#endif
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QFileInfo(documents).isDir());
    PresetFileDialogs d = StandardPresetFileDialogs(FileDialogFolder(conf));
    const QString written = QDir(elsewhere.path()).filePath(QStringLiteral("club.csv"));
    EXPECT_EQ(folderShownBy([&] { return d.saveFileName(nullptr); }, written), documents);
    ASSERT_TRUE(QFile(written).open(QIODevice::WriteOnly));
    // A cancelled dialog moves nothing.
    EXPECT_EQ(folderShownBy([&] { return d.openFileName(nullptr); }, QString()), elsewhere.path());
    EXPECT_EQ(folderShownBy([&] { return d.openFileName(nullptr); }, written), elsewhere.path());
    // The other window's dialogs, and the next run's, read it from the file.
    EXPECT_EQ(FileDialogFolder(conf).folder(), elsewhere.path());
    EXPECT_EQ(QSettings(conf, QSettings::IniFormat).value(QStringLiteral("files/last_folder")).toString(),
              elsewhere.path());
    // A folder since removed: Documents again.
    ASSERT_TRUE(elsewhere.remove());
    EXPECT_EQ(FileDialogFolder(conf).folder(), documents);
}

// The import refuses exactly the separators the memory dialog refuses.
TEST(PresetTextRefusal, AgreesWithTheMemoryDialog)
{
    const char* texts[] = {"Home", "", "A|B", "A=B", "A\nB", "A\rB", "|=", "145.0", "Caf\xC3\xA9", "a,b \"c\""};
    // Frequencies the dialog takes unless they hold a separator.
    const char* frequencies[] = {"145.0", "145|0", "14=5", "145\n0", "145.0\r", "|="};
    for (const char* title : texts)
        for (const char* frequency : frequencies) {
            SCOPED_TRACE(std::string(title) + " / " + frequency);
            EXPECT_EQ(PresetTextRefusal(title, frequency).empty(),
                      MemoryDialog::refusal(QString::fromUtf8(title), QString::fromUtf8(frequency)).isEmpty());
        }
}

}  // namespace
