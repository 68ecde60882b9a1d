// The dialog that shows a CHIRP file's rows and lets the user pick them for the presets.
#include "PresetImportDialog.h"

#include "ChirpRowsModel.h"
#include "CodePage.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Drives the import dialog through real key presses and mouse clicks, then checks its model, count
// line and picks. Each test calls open first, which parses CSV text, shows the dialog and sets the
// model pointer that the later steps use. Picks are indexed by preset, 0 to 9 for MAIN and 10 to
// 19 for SUB, and hold a row index or -1 for an empty preset. The tests cover default picks,
// moving a preset between rows, a very long file, and changing the encoding while the dialog is
// open.
QString Cell(const ChirpRowsModel* model, int row, int column) { return model->index(row, column).data().toString(); }

// Owns the parsed file and the dialog. The model pointer is borrowed from the dialog, so it is
// valid only while that dialog lives.
class PresetImportDialogTest : public ::testing::Test {
protected:
    // Read as the settings file is where it is in Shift-JIS (as on Linux), unless told.
    void open(const std::string& csv, std::optional<ChirpFileEncoding> encoding = std::nullopt)
    {
        file = ReadChirpCsv(csv);
        ASSERT_TRUE(file.ok) << file.error;
        dialog = std::make_unique<PresetImportDialog>(
            QStringLiteral("/x/radio.csv"), file,
            encoding.value_or(ChirpFileEncoding::forFile(file, codepage::kShiftJis)));
        dialog->show();
        // choose clicks at viewport coordinates, so the window must be on screen before a test
        // goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        model = dialog->model();
    }
    QLabel* count() const { return dialog->findChild<QLabel*>(QStringLiteral("count")); }
    QComboBox* encodingBox() const { return dialog->findChild<QComboBox*>(QStringLiteral("encoding")); }
    // The name is the widget's object name, such as "none" or "import", not its caption.
    QPushButton* button(const char* name) const { return dialog->findChild<QPushButton*>(QString::fromLatin1(name)); }

    // Clicks the Preset cell, moves down the list that opens by steps and takes that entry.
    void choose(int row, int steps)
    {
        QTableView* table = dialog->table();
        const QModelIndex at = model->index(row, ChirpRowsModel::Preset);
        // A row outside the view has no clickable rectangle in the viewport; row 99999 needs this
        // scroll before visualRect is used.
        table->scrollTo(at);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(at).center());
        // The click makes the cell's combo box, which is found here as the index widget.
        auto* combo = qobject_cast<QComboBox*>(table->indexWidget(at));
        ASSERT_NE(combo, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->view()->isVisible(); }));
        // Steps count from the cell's current entry, not from the top. "(none)" is entry 0 and
        // preset n is entry n, so 2 steps from "(none)" give MAIN P2 and 1 step from there gives
        // MAIN P3.
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        // The editor goes away through the event loop; waiting for that keeps the next click from
        // meeting the old combo box.
        ASSERT_TRUE(QTest::qWaitFor([table, at] { return table->indexWidget(at) == nullptr; }));
    }

    ChirpFile file;
    std::unique_ptr<PresetImportDialog> dialog;
    ChirpRowsModel* model = nullptr;
};

TEST_F(PresetImportDialogTest, ShowsTheRowsWithTheDefaultPicks)
{
    // One row for each case: a location with a preset, one beyond the 20 presets, a title with a
    // separator, and a name that is no Shift-JIS. In the last, 0xE9 would start a two-byte pair,
    // but the comma after it cannot be a second byte.
    open("Location,Name,Frequency\n"
         "0,Zero,145.0\n"
         "25,Far,433.5\n"
         "1,Bad|name,145.1\n"
         "2,Caf\xE9,145.2\n");
    ASSERT_EQ(model->rowCount(), 4);
    EXPECT_EQ(Cell(model, 0, ChirpRowsModel::Preset), QStringLiteral("MAIN P1"));
    EXPECT_EQ(Cell(model, 1, ChirpRowsModel::Preset), QString());
    EXPECT_EQ(Cell(model, 1, ChirpRowsModel::Location), QStringLiteral("25"));
    EXPECT_EQ(Cell(model, 1, ChirpRowsModel::Frequency), QStringLiteral("433.5"));
    // No Shift-JIS: the whole file is read as Latin-1.
    EXPECT_EQ(Cell(model, 3, ChirpRowsModel::Name), QStringLiteral("Café"));
    EXPECT_EQ(Cell(model, 3, ChirpRowsModel::Note), QString());
    EXPECT_EQ(encodingBox()->currentText(), QStringLiteral("Latin-1"));
    EXPECT_TRUE(Cell(model, 2, ChirpRowsModel::Note).contains(QStringLiteral("cannot contain \"|\"")));
    EXPECT_EQ(model->headerData(1, Qt::Vertical, Qt::DisplayRole).toString(), QStringLiteral("3"));  // its line
    EXPECT_EQ(Cell(model, 2, ChirpRowsModel::Preset), QString());  // no default pick for it
    // The two are row 0 in MAIN P1 and row 3, whose location 2 gives MAIN P3.
    EXPECT_TRUE(count()->text().startsWith(QStringLiteral("2 of the 20 presets picked.")));
    EXPECT_FALSE(count()->text().contains(QStringLiteral("encoding"))) << "every name is read";

    // A row that cannot be a preset may still be picked by hand: it counts towards the 3, and the
    // count line then warns of it.
    choose(2, 2);  // "(none)" -> "MAIN P2"
    EXPECT_EQ(dialog->picks()[1], 2);
    EXPECT_TRUE(count()->text().contains(QStringLiteral("3 of the 20 presets picked. 1 of these rows cannot")))
        << count()->text().toStdString();
}

TEST_F(PresetImportDialogTest, ChoosingAPresetForARowMovesItThere)
{
    open("Location,Name,Frequency\n0,Zero,145.0\n25,Far,433.5\n1,One,145.1\n");
    choose(1, 1);  // "(none)" -> "MAIN P1"
    EXPECT_EQ(Cell(model, 1, ChirpRowsModel::Preset), QStringLiteral("MAIN P1"));
    EXPECT_EQ(Cell(model, 0, ChirpRowsModel::Preset), QString());  // a preset holds one row
    EXPECT_EQ(dialog->picks()[0], 1);

    // Row 0 lost MAIN P1 to row 1 above, so it starts at "(none)" again: entry 12 is index 11 in
    // the picks.
    choose(0, 12);  // "(none)" -> "SUB P2"
    EXPECT_EQ(dialog->picks()[11], 0);
    choose(2, 1);  // "MAIN P2" -> "MAIN P3"
    EXPECT_EQ(dialog->picks()[1], -1);
    EXPECT_EQ(dialog->picks()[2], 2);

    QTest::mouseClick(button("none"), Qt::LeftButton);
    for (const int row : dialog->picks())
        EXPECT_EQ(row, -1);
    EXPECT_FALSE(button("import")->isEnabled());
    EXPECT_TRUE(count()->text().contains(QStringLiteral("0 of the 20 presets picked")));

    // Defaults are worked out from the locations again, so the moves made above are not restored.
    QTest::mouseClick(button("defaults"), Qt::LeftButton);
    EXPECT_EQ(dialog->picks()[0], 0);
    EXPECT_EQ(dialog->picks()[1], 2);
    EXPECT_TRUE(button("import")->isEnabled());

    QTest::mouseClick(button("import"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// A file of 100 000 rows: the table asks only for the rows in view.
TEST_F(PresetImportDialogTest, HundredThousandRowsAreListed)
{
    std::string csv = "Location,Name,Frequency\n";
    for (int i = 0; i < 100000; ++i)
        csv += std::to_string(i) + ",M" + std::to_string(i) + ",145." + std::to_string(i % 1000) + "\n";
    open(csv);
    EXPECT_EQ(model->rowCount(), 100000);
    dialog->table()->scrollToBottom();
    // By default row 19 holds the last preset, SUB P10. Entry 20 takes it for the last row, which
    // must leave row 19 without one.
    choose(99999, 20);
    EXPECT_EQ(dialog->picks()[19], 99999);
    EXPECT_EQ(Cell(model, 99999, ChirpRowsModel::Name), QStringLiteral("M99999"));
    EXPECT_EQ(Cell(model, 19, ChirpRowsModel::Preset), QString());
}

// A file from a Japanese Windows, opened as Latin-1: choosing Shift-JIS reads its names at
// once, and the picks that were the defaults follow.
TEST_F(PresetImportDialogTest, EncodingChoiceReadsTheNamesAgainAtOnce)
{
    open("Location,Name,Frequency\n"
         "0,\x83\x7C\x81\x5B\x83\x67,145.0\n"  // "|" as the second byte of a pair
         "1,\x93\x8C\x8B\x9E,145.1\n"
         "2,Plain,145.2\n",
         ChirpFileEncoding(ChirpFileEncoding::Choice::Latin1));
    QComboBox* box = encodingBox();
    ASSERT_NE(box, nullptr);
    QStringList offered;
    for (int i = 0; i < box->count(); ++i)
        offered << box->itemText(i);
    EXPECT_EQ(offered.mid(0, 3), (QStringList{"UTF-8", "Shift-JIS", "Latin-1"}));
    EXPECT_TRUE(offered.value(3).startsWith(QStringLiteral("System (")));
    EXPECT_EQ(box->currentText(), QStringLiteral("Latin-1"));
    // Latin-1 maps each byte to the code point of the same value, so 0x93 becomes U+0093, which is
    // C2 93 in UTF-8.
    EXPECT_EQ(Cell(model, 1, ChirpRowsModel::Name), QString::fromUtf8("\xC2\x93\xC2\x8C\xC2\x8B\xC2\x9E"));
    EXPECT_EQ(dialog->picks()[0], -1) << "read as Latin-1, the name holds a \"|\"";

    // One key press and what the dialog must show after it; pick0 and pick1 are the rows held by
    // MAIN P1 and MAIN P2.
    struct Step {
        int key;
        const char* chosen;
        const char* name0;  // UTF-8
        const char* name1;
        int pick0, pick1;
        const char* count;  // a piece of the count line
    };
    // The steps build on each other: Up moves from Latin-1 to Shift-JIS, then to UTF-8. In UTF-8
    // the bytes 7C, 5B and 67 stay as "|", "[" and "g", while the others become U+FFFD, so neither
    // name gets a default pick.
    const Step steps[] = {
        {Qt::Key_Up, "Shift-JIS", "\xE3\x83\x9D\xE3\x83\xBC\xE3\x83\x88", "\xE6\x9D\xB1\xE4\xBA\xAC", 0, 1,
         "3 of the 20 presets picked."},
        {Qt::Key_Up, "UTF-8", "\xEF\xBF\xBD|\xEF\xBF\xBD[\xEF\xBF\xBDg",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", -1, -1, "The names of 2 rows are no UTF-8 text"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.chosen);
        QTest::keyClick(box, static_cast<Qt::Key>(step.key));
        EXPECT_EQ(box->currentText(), QString::fromLatin1(step.chosen));
        EXPECT_EQ(dialog->encoding().name(), QString::fromLatin1(step.chosen));
        EXPECT_EQ(Cell(model, 0, ChirpRowsModel::Name), QString::fromUtf8(step.name0));
        EXPECT_EQ(Cell(model, 1, ChirpRowsModel::Name), QString::fromUtf8(step.name1));
        EXPECT_EQ(dialog->picks()[0], step.pick0);
        EXPECT_EQ(dialog->picks()[1], step.pick1);
        // Row 2 is plain ASCII, which reads the same in all three encodings, so its pick must not
        // move.
        EXPECT_EQ(dialog->picks()[2], 2);
        EXPECT_TRUE(count()->text().contains(QString::fromUtf8(step.count))) << count()->text().toStdString();
    }
}

// Picks the user made are kept when the encoding changes.
TEST_F(PresetImportDialogTest, EncodingChoiceKeepsPicksTheUserMade)
{
    open("Location,Name,Frequency\n0,\x93\x8C\x8B\x9E,145.0\n1,Plain,145.1\n",
         ChirpFileEncoding(ChirpFileEncoding::Choice::ShiftJis));
    // Entry 2 plus 9 steps is entry 11, index 10 in the picks.
    choose(1, 9);  // MAIN P2 -> SUB P1
    ASSERT_EQ(dialog->picks()[10], 1);
    QTest::keyClick(encodingBox(), Qt::Key_Down);
    EXPECT_EQ(dialog->encoding().name(), QStringLiteral("Latin-1"));
    EXPECT_EQ(dialog->picks()[10], 1);
    EXPECT_EQ(dialog->picks()[0], 0);
    // Picks made afresh from the locations would put row 1 back here; -1 shows that the user's
    // move was kept.
    EXPECT_EQ(dialog->picks()[1], -1);
}

}  // namespace
