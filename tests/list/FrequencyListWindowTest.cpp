// SPDX-License-Identifier: GPL-3.0-or-later
// The frequency list window offscreen, on a link driver over a fake port: the search,
// tuning by keyboard, adding the side's frequency, edits, the coalesced save and undo.
#include "FrequencyListWindow.h"

#include "ChirpCsv.h"
#include "ChirpFileEncoding.h"
#include "FakePortServices.h"
#include "FrequencyRowDrag.h"
#include "ListSearch.h"
#include "QueuedLines.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Ends with its own line break, so rows can be appended directly. It has no tags column, which
// matters to the tests that set or search tags.
const char* const kHeader = "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
                            "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL\r\n";

// Five rows whose Location equals their list index, which tests use as plain numbers. Row 1 has a
// non-ASCII name and a tone, row 3 at 1400 MHz is beyond what can be tuned, and row 4 is in USB, a
// mode SUB lacks. Changing the order or a value breaks tests further down.
std::string ListFile()
{
    return std::string(kHeader)
        + "0,Tokyo Approach,119.100000,,0.000000,,88.5,88.5,023,NN,AM,25.00,,ATIS,,,,\r\n"
          "1,東京タワー Repeater,1240.000000,,0.000000,TSQL,88.5,88.5,023,NN,FM,25.00,,ham,,,,\r\n"
          "2,Marine 16,156.800000,,0.000000,,88.5,88.5,023,NN,FM,25.00,,Distress,,,,\r\n"
          "3,Beyond,1400.000000,,0.000000,,88.5,88.5,023,NN,FM,25.00,,,,,,\r\n"
          "4,École Radio,7.074000,,0.000000,,88.5,88.5,023,NN,USB,25.00,,,,,,\r\n";
}

// SetUp only writes the list file. Each test calls open() itself, so it can first replace the file
// with writeList(), as the unreadable-file test does.
class FrequencyListWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeList(ListFile());
    }

    void writeList(const std::string& bytes)
    {
        QFile file(dir.filePath(QStringLiteral("frequencies.csv")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Written by size, not as a C string, so a NUL inside the bytes reaches the file.
        file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

    // May be called again within a test: the new window replaces the old one and reads the same
    // folder.
    void open()
    {
        window = std::make_unique<FrequencyListWindow>(dir.path());
        // The hook records the bytes and reports success without touching the disk. The file
        // therefore stays as the test wrote it, and a second open() starts from the same rows.
        window->writeFile = [this](const std::string&, const std::string& bytes, std::string&) {
            written.push_back(bytes);
            return true;
        };
        window->attach(&driver);
        window->showBeside(nullptr);
        // Keys and shortcuts go to the active window only.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Tuning is judged by the commands waiting in the driver's link, in the order they were
    // queued.
    Lines queued() { return QueuedLines(driver.engine().link()); }

    // The model's rows are the shown ones, after search and sort, while list().rows keeps the
    // list's own order. listRow() translates between them; indexing the list with i directly would
    // give wrong names under a search.
    std::vector<std::string> shownNames() const
    {
        std::vector<std::string> names;
        FrequencyListModel& model = window->model();
        for (int i = 0; i < model.rowCount(); ++i)
            names.push_back(model.list().rows[model.listRow(i)].name);
        return names;
    }

    QTemporaryDir dir;
    std::shared_ptr<FakeClock> clock = std::make_shared<FakeClock>();
    FakeSerialPort* port = nullptr;
    // Its initializer uses port and clock, so both must stay declared above it.
    LinkDriver driver{LinkProfile::Tables(), FakePortServices(port, clock)};
    std::vector<std::string> written;  // outlives the window, whose end saves
    // The last member, so it is destroyed first, while the driver it was attached to by pointer
    // still exists.
    std::unique_ptr<FrequencyListWindow> window;
};

// The name becomes the end of the test's name, so it may hold only characters GoogleTest accepts
// there. The typed text is UTF-8, and found lists every row expected, in list order.
struct SearchCase {
    const char* name;
    const char* typed;
    std::vector<std::string> found;
};

class FrequencyListSearch : public FrequencyListWindowTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(FrequencyListSearch, FindsByNameFrequencyTagOrComment)
{
    open();
    // Inserted as typing is (QTest types ASCII only).
    window->searchBox()->insert(QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(shownNames(), GetParam().found);
}

// Words may match in different fields of one row: "tokyo atis" takes the name and the comment of
// row 0. "tokyo distress" finds nothing, because the first word is in row 0 and the second in row
// 2. Two blanks hold no word, so no row is ruled out.
INSTANTIATE_TEST_SUITE_P(List, FrequencyListSearch,
                         ::testing::Values(SearchCase{"NameAnyCase", "APPROACH", {"Tokyo Approach"}},
                                           SearchCase{"JapaneseName", "タワー", {"東京タワー Repeater"}},
                                           SearchCase{"NonAsciiCase", "école", {"École Radio"}},
                                           SearchCase{"MhzAsTheFileHasIt", "156.8", {"Marine 16"}},
                                           SearchCase{"MhzAsTheReceiverShowsIt", "1240.000", {"東京タワー Repeater"}},
                                           SearchCase{"Comment", "distress", {"Marine 16"}},
                                           SearchCase{"EveryWordMustBeFound", "tokyo atis", {"Tokyo Approach"}},
                                           SearchCase{"WordsFromTwoRowsFindNone", "tokyo distress", {}},
                                           SearchCase{"BlanksFindAll",
                                                      "  ",
                                                      {"Tokyo Approach", "東京タワー Repeater", "Marine 16", "Beyond",
                                                       "École Radio"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The row is built in memory because the list file of the other tests has no tags column.
TEST(ListSearch, TagsAreSearchedFolded)
{
    FrequencyRow row;
    row.name = "Tower";
    row.tags = "Air,North";
    const std::string text = SearchTextOf(row, "");
    EXPECT_TRUE(SearchFinds(text, SearchWords("NORTH")));
    // Fields are apart: a search does not run from the name into the tags.
    EXPECT_FALSE(SearchFinds(text, SearchWords("towerair")));
}

TEST_F(FrequencyListWindowTest, EnterTunesMainToTheFirstRowFoundAndShiftEnterSub)
{
    open();
    // The window must put the cursor in the search box by itself; nothing here clicks on it.
    ASSERT_TRUE(window->searchBox()->hasFocus());
    QTest::keyClicks(window->searchBox(), QStringLiteral("marine"));
    QTest::keyClick(window->searchBox(), Qt::Key_Return);
    QTest::keyClick(window->searchBox(), Qt::Key_Return, Qt::ShiftModifier);
    // After FW comes the side, 0 for MAIN and 1 for SUB, then the frequency in Hz as ten digits:
    // 156.800000 MHz gives 0156800000. For each side the mode is asked before it is set.
    EXPECT_EQ(queued(),
              (Lines{"VA~FW00156800000", "VA~MOD0", "VA~MOD0FM", "VA~FW10156800000", "VA~MOD1", "VA~MOD1FM"}));
    EXPECT_NE(window->statusText().indexOf(QStringLiteral("SUB tuned to Marine 16")), -1)
        << window->statusText().toStdString();
}

TEST_F(FrequencyListWindowTest, TheLineUnderTheSearchCountsTheRowsItShows)
{
    open();
    // Taken before typing, since rowCount() shrinks with the search. With the five rows of the
    // file the line goes from "5 rows" to "0 of 5 rows" and back.
    const int all = window->model().rowCount();
    EXPECT_EQ(window->statusText(), QStringLiteral("%1 rows").arg(all));
    QTest::keyClicks(window->searchBox(), QStringLiteral("no such channel"));
    EXPECT_EQ(window->statusText(), QStringLiteral("0 of %1 rows").arg(all));
    window->searchBox()->clear();
    EXPECT_EQ(window->statusText(), QStringLiteral("%1 rows").arg(all));
}

TEST_F(FrequencyListWindowTest, ARefusedRowIsNotSentAndSaysWhyOnTheRow)
{
    open();
    QTest::keyClicks(window->searchBox(), QStringLiteral("beyond"));
    QTest::keyClick(window->searchBox(), Qt::Key_Return);
    EXPECT_EQ(queued(), Lines{});
    // The search leaves one row, so the refused row is shown row 0 although it is row 3 of the
    // list.
    const QString comment = window->model().index(0, FrequencyListModel::Comment).data(Qt::DisplayRole).toString();
    EXPECT_NE(comment.indexOf(QStringLiteral("above 1300 MHz")), -1) << comment.toStdString();
    EXPECT_NE(window->statusText().indexOf(QStringLiteral("above 1300 MHz")), -1);
}

// The search texts are made at the first search: edits, deletes and their undoing before
// it and after it are all found, and a row's note stays on its row.
TEST_F(FrequencyListWindowTest, TheSearchAndTheNotesFollowChangesBeforeAndAfterTheFirstSearch)
{
    open();
    FrequencyListModel& model = window->model();
    auto comment = [&](int shown) {
        return model.index(shown, FrequencyListModel::Comment).data(Qt::DisplayRole).toString().toStdString();
    };
    // recall() is given the row number 3 directly, without a search, so no search text has been
    // made yet.
    window->recall(Side::Main, 3);  // Beyond: refused, the reason on the row
    window->view()->selectRow(0);
    window->deleteSelected();  // Tokyo Approach
    ASSERT_EQ(shownNames(), (std::vector<std::string>{"東京タワー Repeater", "Marine 16", "Beyond", "École Radio"}));
    // The delete moved Beyond from row 3 to row 2, and its note has to move along. The row above
    // it must still show its own comment from the file.
    EXPECT_NE(comment(2).find("above 1300 MHz"), std::string::npos) << comment(2);
    EXPECT_EQ(comment(1), "Distress");
    model.setData(model.index(1, FrequencyListModel::Name), QStringLiteral("Marine Channel 16"), Qt::EditRole);

    // The first search of this test. The texts made now must reflect the delete and the new name,
    // not the file as it was read.
    window->searchBox()->setText(QStringLiteral("channel"));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Marine Channel 16"});
    window->searchBox()->clear();
    // Undo runs backwards: the rename was the last change, so it goes first and "channel" matches
    // nothing again. The next undo brings the deleted row back at the top.
    window->undoStack()->undo();  // the name
    window->searchBox()->setText(QStringLiteral("channel"));
    EXPECT_EQ(shownNames(), std::vector<std::string>{});
    window->searchBox()->clear();
    window->undoStack()->undo();  // the delete
    window->searchBox()->setText(QStringLiteral("tokyo"));
    EXPECT_EQ(shownNames(), std::vector<std::string>{"Tokyo Approach"});
    // With Tokyo Approach restored, Beyond is list row 3 again but shown row 0, so the note is
    // looked up across both shifts.
    window->searchBox()->setText(QStringLiteral("1400"));
    ASSERT_EQ(shownNames(), std::vector<std::string>{"Beyond"});
    EXPECT_NE(comment(0).find("above 1300 MHz"), std::string::npos) << comment(0);
}

TEST_F(FrequencyListWindowTest, TheTableTunesTheRowItsCursorIsOnAndMarksTheSidesRows)
{
    open();
    QTableView* view = window->view();
    view->setFocus();
    view->setCurrentIndex(window->model().index(4, FrequencyListModel::Name));
    // 7.074 MHz is sent as 0007074000 behind the side digit 1. The mode is asked, but no line
    // setting USB may follow.
    QTest::keyClick(view, Qt::Key_Return, Qt::ShiftModifier);
    // SUB has no USB: tuned, the mode skipped and the reason on the row.
    EXPECT_EQ(queued(), (Lines{"VA~FW10007074000", "VA~MOD1"}));
    EXPECT_NE(window->model()
                  .index(4, FrequencyListModel::Comment)
                  .data()
                  .toString()
                  .indexOf(QStringLiteral("SUB has FM, AM only")),
              -1);

    // Stands for the receiver's answer to a frequency query. It equals row 0's frequency, so that
    // row's header reads MAIN, while row 2 at 156.8 MHz stays unmarked.
    driver.receiver().takeReply("VA~FR0", "119.100000");
    EXPECT_EQ(window->model().headerData(0, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("MAIN"));
    EXPECT_EQ(window->model().headerData(2, Qt::Vertical, Qt::DisplayRole).toString(), QString());
}

// The shown row in the order chosen, not the list's row of that number; one row even when
// more are selected.
TEST_F(FrequencyListWindowTest, ADraggedRowCarriesItsNameAndFrequency)
{
    open();
    EXPECT_TRUE(window->view()->dragEnabled());
    window->searchBox()->insert(QStringLiteral("ham"));
    FrequencyListModel& model = window->model();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_TRUE(model.flags(model.index(0, FrequencyListModel::Tone)) & Qt::ItemIsDragEnabled);
    window->searchBox()->clear();
    // Sorted by number the order is 7.074, 119.1, 156.8, 1240, 1400, so shown row 1 is list row 0.
    // Sorted as text, 1240 would come second, and that is list row 1.
    model.sort(FrequencyListModel::Frequency, Qt::AscendingOrder);
    // If both numbers were the same, the checks below could not tell a shown row from a list row.
    ASSERT_NE(model.listRow(1), 1u);
    // Two cells of different rows are passed, and the first decides which row is carried. The
    // caller owns the returned data, hence the unique_ptr.
    const std::unique_ptr<QMimeData> data(
        model.mimeData({model.index(1, FrequencyListModel::Comment), model.index(0, FrequencyListModel::Name)}));
    ASSERT_NE(data, nullptr);
    const std::optional<DraggedFrequencyRow> row = DraggedFrequencyRowOf(data.get());
    ASSERT_TRUE(row);
    const FrequencyRow& second = model.list().rows[model.listRow(1)];
    EXPECT_EQ(row->name, second.name);
    EXPECT_EQ(row->frequency, second.frequency);
    EXPECT_EQ(data->text(), QString::fromStdString(second.name + "\t" + second.frequency));
}

// The name holds a line break, a tab and leading digits, which would upset a format that splits on
// separators or reads lengths carelessly. Plain text that merely looks like a row is not taken for
// one.
TEST(FrequencyRowDrag, ANameWithLineBreaksAndDigitsComesThroughWhole)
{
    const std::unique_ptr<QMimeData> data(FrequencyRowMimeData({"12\nAir\tport", "118.1"}));
    const std::optional<DraggedFrequencyRow> row = DraggedFrequencyRowOf(data.get());
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "12\nAir\tport");
    EXPECT_EQ(row->frequency, "118.1");
    QMimeData text;
    text.setText(QStringLiteral("Air\t118.1"));
    EXPECT_FALSE(DraggedFrequencyRowOf(&text));
}

TEST_F(FrequencyListWindowTest, InsertAddsTheSidesFrequencyAndModeWithTheNameToType)
{
    open();
    driver.receiver().takeReply("VA~FR0", "145.500000");
    driver.receiver().takeReply("VA~MOD0", "AM");
    QTest::keyClick(window->searchBox(), Qt::Key_Insert);
    FrequencyListModel& model = window->model();
    ASSERT_EQ(model.rowCount(), 6);
    const FrequencyRow& added = model.list().rows.back();
    EXPECT_EQ(added.frequency, "145.500000");
    EXPECT_EQ(added.mode, "AM");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The search box is a QLineEdit too, so the focused editor must also be shown to lie inside
    // the table.
    ASSERT_TRUE(editor && window->view()->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("Airport"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The delegate commits once the key is handled.
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.list().rows.back().name == "Airport"; }, 2000));
    EXPECT_EQ(queued(), Lines{});  // the Enter that ends the typing tunes nothing

    // SUB's frequency has not been read: nothing to add.
    QTest::keyClick(window->view(), Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_NE(window->statusText().indexOf(QStringLiteral("SUB's frequency is not known")), -1);
}

TEST_F(FrequencyListWindowTest, AFrequencyTheBoxWouldRefuseIsRefusedWithTheReason)
{
    open();
    FrequencyListModel& model = window->model();
    // A decimal comma is refused: setData() returns false, the row keeps its value and the status
    // line quotes the input. Blanks around a valid number are dropped, and the digits stay as
    // typed, so " 119.2 " becomes "119.2" and is not padded.
    EXPECT_FALSE(model.setData(model.index(0, FrequencyListModel::Frequency), QStringLiteral("119,1"), Qt::EditRole));
    EXPECT_EQ(model.list().rows[0].frequency, "119.100000");
    EXPECT_NE(window->statusText().indexOf(QStringLiteral("119,1")), -1);
    EXPECT_TRUE(model.setData(model.index(0, FrequencyListModel::Frequency), QStringLiteral(" 119.2 "), Qt::EditRole));
    EXPECT_EQ(model.list().rows[0].frequency, "119.2");
}

TEST_F(FrequencyListWindowTest, EditsSaveOnceWithinASecondAndAnUndoneDeleteWritesTheFileBack)
{
    open();
    EXPECT_LE(window->saveTimer().interval(), 1000);
    FrequencyListModel& model = window->model();
    model.setData(model.index(0, FrequencyListModel::Name), QStringLiteral("Tokyo App"), Qt::EditRole);
    model.setData(model.index(0, FrequencyListModel::Tags), QStringLiteral("air"), Qt::EditRole);
    // An edit only starts the wait; nothing may be written at once.
    EXPECT_TRUE(written.empty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !written.empty(); }, 2000));
    EXPECT_EQ(written.size(), 1u);  // the two edits, coalesced
    EXPECT_NE(written[0].find("Tokyo App"), std::string::npos);

    // Each edit is its own undo step, so two are needed before the delete. No save has run since,
    // so saveNow() writes the undos and the delete together as the second file.
    window->undoStack()->undo();
    window->undoStack()->undo();
    window->view()->selectRow(2);
    window->deleteSelected();
    EXPECT_EQ(model.rowCount(), 4);
    window->saveNow();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].find("Marine 16"), std::string::npos);
    window->undoStack()->undo();
    window->saveNow();
    ASSERT_EQ(written.size(), 3u);
    // Compared byte for byte, line ends and decimals included, even though a tag was set and
    // undone in between.
    EXPECT_EQ(written[2], ListFile());
}

TEST_F(FrequencyListWindowTest, AFileThatCouldNotBeReadIsNeverOverwritten)
{
    // The length of 17 is given because the string would otherwise end at the NUL. It counts the
    // NUL and the final line break, so it must change with the text.
    writeList(std::string(kHeader) + std::string("0,Bad\0Row,145.5\r\n", 17));
    open();
    EXPECT_FALSE(window->fileProblem().isEmpty());
    driver.receiver().takeReply("VA~FR0", "145.500000");
    // Adds a row so that there is a change to save; without it, an empty result would prove
    // nothing.
    window->addCurrent(Side::Main);
    window->saveNow();
    EXPECT_TRUE(written.empty());
}

TEST_F(FrequencyListWindowTest, AnImportAppendsTellsTheCountsAndIsUndoneAsAWhole)
{
    const QString other = dir.filePath(QStringLiteral("other.csv"));
    {
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The first row matches list row 0 in name and frequency but lacks its comment, and still
        // counts as already in the list. Only Osaka Tower is added, giving 6 rows, and a single
        // undo returns to 5.
        file.write(QByteArray(kHeader)
                   + "0,Tokyo Approach,119.100000,,0.000000,,88.5,88.5,023,NN,AM,25.00,,,,,,\r\n"
                     "1,Osaka Tower,118.100000,,0.000000,,88.5,88.5,023,NN,AM,25.00,,,,,,\r\n");
    }
    open();
    // The hooks give the answers a user would, and tell keeps the closing message for the check.
    window->chooseFile = [&](ListFileKind, bool) { return other; };
    window->chooseImportMode = [] { return std::optional<ListImportMode>(ListImportMode::Append); };
    QString told;
    window->tell = [&](const QString&, const QString& text) { told = text; };
    window->importFile(ListFileKind::Chirp);
    EXPECT_EQ(window->model().rowCount(), 6);
    EXPECT_NE(told.indexOf(QStringLiteral("1 rows imported, 1 already in the list")), -1) << told.toStdString();
    window->undoStack()->undo();
    EXPECT_EQ(window->model().rowCount(), 5);
}

// The names of a CHIRP file that is no UTF-8 are read as the user picks, proposed as the
// preset import proposes; a UTF-8 file asks nothing of it.
TEST_F(FrequencyListWindowTest, AChirpImportReadsNamesInTheEncodingChosen)
{
    const QString other = dir.filePath(QStringLiteral("other.csv"));
    // Writes a one-row file, imports it into a newly opened window and returns the last row's
    // name. No choice means the offered encoding is accepted. The lambda returns a value, so it
    // uses EXPECT; ASSERT works only in functions returning void.
    auto importRow = [&](const std::string& name, std::optional<ChirpFileEncoding::Choice> choice,
                         std::vector<QString>& proposed) {
        {
            QFile file(other);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(kHeader)
                       + QByteArray::fromStdString("0," + name
                                                   + ",433.500000,,0.000000,,88.5,88.5,023,NN,FM,25.00,,,,,,\r\n"));
        }
        open();
        window->chooseFile = [&](ListFileKind, bool) { return other; };
        window->chooseImportMode = [] { return std::optional<ListImportMode>(ListImportMode::Append); };
        window->chooseImportEncoding = [&](const ChirpFileEncoding& offered) {
            // Recorded on each call, so an empty list afterwards shows that the encoding was not
            // asked for.
            proposed.push_back(offered.name());
            return choice ? ChirpFileEncoding(*choice) : offered;
        };
        window->tell = [](const QString&, const QString&) {};
        window->importFile(ListFileKind::Chirp);
        return window->model().list().rows.back().name;
    };
    const std::string shiftJis = "\x93\x8C\x8B\x9E";  // 東京
    // What the preset import proposes for the same rows: Shift-JIS on Linux, the ANSI code
    // page on Windows.
    const QString presetImports =
        ChirpFileEncoding::forFile(ReadChirpCsv(kHeader + ("0," + shiftJis + ",433.500000\r\n"))).name();
    std::vector<QString> proposed;
    const std::string taken = importRow(shiftJis, std::nullopt, proposed);
    // The proposal depends on the platform, so the name is checked only where Shift-JIS was
    // proposed.
    if (presetImports == QLatin1String("Shift-JIS")) {
        EXPECT_EQ(taken, "東京");
    }
    EXPECT_EQ(importRow(shiftJis, ChirpFileEncoding::Choice::ShiftJis, proposed), "東京");
    // Latin-1 turns each byte into one character, so the four bytes give four characters instead
    // of two.
    EXPECT_EQ(importRow(shiftJis, ChirpFileEncoding::Choice::Latin1, proposed),
              QString::fromLatin1(shiftJis.data(), 4).toStdString());
    // Three imports, three equal proposals: choosing Latin-1 or Shift-JIS does not change what is
    // offered next.
    EXPECT_EQ(proposed, (std::vector<QString>(3, presetImports)));
    proposed.clear();
    // The source is UTF-8 here. Had the Latin-1 choice been applied, the name would come out
    // garbled.
    EXPECT_EQ(importRow("東京", ChirpFileEncoding::Choice::Latin1, proposed), "東京");
    EXPECT_TRUE(proposed.empty());
}

}  // namespace
