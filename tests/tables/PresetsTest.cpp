// SPDX-License-Identifier: GPL-3.0-or-later
// Preset buttons: recall, and editing through the memory setting dialog.
#include "AppSettings.h"
#include "ElidingButton.h"
#include "FrequencyRowDrag.h"
#include "MemoryDialog.h"
#include "TablesFixture.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <fstream>
#include <functional>
#include <memory>

namespace {

// Clicks the preset buttons of both sides and checks the two things such a click can do: queue the
// side's tuning lines, or, with that side's memory box ticked, open the dialog that edits the
// slot. Dialog tests hand clickPreset an action, which a timer runs once the dialog is up, and
// check settings, caption, file and queue after the click returns. The drop tests reach the same
// slots by sending drag events straight to a button. Slots are numbered 0 to 19 across both sides
// and live in the shared AppSettings, so values a window should start with are set before it
// opens.
class Presets : public TablesTest {
protected:
    // The tens digit of the index is the side and the units digit the button, counted from 1 in
    // its name: index 12 is SUB button 3.
    QPushButton* preset(int index)
    {
        return find<QPushButton>(SideNamed(index / 10, "Preset") + QString::number(index % 10 + 1));
    }
    QCheckBox* memory(int side) { return find<QCheckBox>(SideNamed(side, "MemoryBox")); }

    // Clicks a preset; a dialog it opens modally is handed to `act` once it shows.
    void clickPreset(int index, std::function<void(MemoryDialog&)> act = {})
    {
        dialogSeen = false;
        // The watch for the dialog has to be set up before the click, since a modal dialog runs
        // its own event loop and the click does not come back until it is closed. For the same
        // reason each action closes the dialog itself.
        if (act)
            whenModal(std::move(act), 200);
        QTest::mouseClick(find(SideNamed(index / 10, "SideName")), Qt::LeftButton);
        QTest::mouseClick(preset(index), Qt::LeftButton);
    }

    // Looks for the dialog at once and then every 10 ms, up to 200 more times, so it gives up
    // after about two seconds and leaves dialogSeen false. The timers run inside the dialog's own
    // event loop.
    void whenModal(std::function<void(MemoryDialog&)> act, int triesLeft)
    {
        // With the window as context object, a timer still pending when the window is destroyed
        // never fires.
        QTimer::singleShot(triesLeft == 200 ? 0 : 10, window, [this, act, triesLeft] {
            if (auto* d = qobject_cast<MemoryDialog*>(QApplication::activeModalWidget())) {
                dialogSeen = true;
                act(*d);
            } else if (triesLeft > 0) {
                whenModal(act, triesLeft - 1);
            }
        });
    }

    static QLineEdit* box(MemoryDialog& d, const char* name)
    {
        return d.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    // Replaces the text by key events, so the dialog reacts as it would to a user typing.
    static void retype(MemoryDialog& d, const char* name, const char* text)
    {
        QLineEdit* b = box(d, name);
        b->selectAll();
        QTest::keyClick(b, Qt::Key_Delete);
        TypeText(b, QString::fromUtf8(text));
    }
    static void press(MemoryDialog& d, const char* button)
    {
        QTest::mouseClick(d.findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // Reset by each clickPreset and set by whenModal just before it runs the action.
    bool dialogSeen = false;
};

struct RecallCase {
    int index;
    const char* frequency;  // slot text, nullptr: the default
    // Text form of the polling setting: with "0" the recall adds a frequency query for the side,
    // with "1" it does not.
    const char* polling;
    // The whole queue in order: the frequency, the mode query and, depending on polling, the
    // frequency query.
    Lines sent;
};

class Recalls : public Presets, public ::testing::WithParamInterface<RecallCase> {};

TEST_P(Recalls, QueueTheSidesTuningLines)
{
    const RecallCase& c = GetParam();
    AppSettings.polling = SettingsValue<PollingSwitch>::FromText(c.polling);
    // A null frequency leaves the slot at its default of 145.0, which is different from the empty
    // string, a stored frequency without text.
    if (c.frequency)
        AppSettings.slot(c.index)->set("X", c.frequency);
    openShown();
    clickPreset(c.index);
    EXPECT_EQ(queued(), c.sent);
    EXPECT_FALSE(dialogSeen);
}

// After VA~FW come the side digit and ten digits of hertz, so "430" on SUB gives 1 and 0430000000.
// Digits below one hertz are cut, not rounded: 145.1234567 ends in 123456. Too large a value keeps
// its last ten digits: 12345.5 MHz is 12345500000 Hz and goes out as 2345500000. Text that is no
// number, or empty, goes out as zero.
INSTANTIATE_TEST_SUITE_P(Cases, Recalls,
                         ::testing::Values(RecallCase{0, nullptr, "1", {"VA~FW00145000000", "VA~MOD0"}},
                                           RecallCase{0, nullptr, "0", {"VA~FW00145000000", "VA~MOD0", "VA~FR0"}},
                                           RecallCase{19, "430", "1", {"VA~FW10430000000", "VA~MOD1"}},
                                           RecallCase{10, "1234.56789", "0", {"VA~FW11234567890", "VA~MOD1", "VA~FR1"}},
                                           RecallCase{9, ".5", "1", {"VA~FW00000500000", "VA~MOD0"}},
                                           RecallCase{4, "12345.5", "1", {"VA~FW02345500000", "VA~MOD0"}},
                                           RecallCase{14, "145.1234567", "1", {"VA~FW10145123456", "VA~MOD1"}},
                                           RecallCase{5, "abc", "1", {"VA~FW00000000000", "VA~MOD0"}},
                                           RecallCase{15, "", "1", {"VA~FW10000000000", "VA~MOD1"}}),
                         [](const ::testing::TestParamInfo<RecallCase>& info) {
                             return vq::test::CaseName("Slot", info.param.index,
                                                       info.param.frequency ? vq::test::Spelled(info.param.frequency)
                                                                            : "Default",
                                                       "FrqPoling", info.param.polling);
                         });

// A slot read with a title alone has no second field at all; it must recall like an empty
// frequency instead of reaching past the end of the fields.
TEST_F(Presets, SlotWithoutFrequencyFieldRecallsZero)
{
    AppSettings.mainPresets[1].fields = {"Solo"};
    openShown();
    clickPreset(1);
    EXPECT_EQ(queued(), (Lines{"VA~FW00000000000", "VA~MOD0"}));
}

TEST_F(Presets, OtherSidesMemoryBoxDoesNotMatter)
{
    openShown();
    memory(0)->setChecked(true);
    // Index 13 is on SUB while the ticked box is MAIN's, so the click recalls, and the MAIN tick
    // waits for a click on its own side.
    clickPreset(13);
    EXPECT_EQ(queued(), (Lines{"VA~FW10145000000", "VA~MOD1"}));
    EXPECT_FALSE(dialogSeen);
    EXPECT_TRUE(memory(0)->isChecked());
}

TEST_F(Presets, CancelChangesNothingAndUnticksBothBoxes)
{
    openShown();
    memory(0)->setChecked(true);
    memory(1)->setChecked(true);
    // Copied out while the dialog is open, because its boxes may no longer exist once the click
    // has returned.
    QString shownTitle, shownFrequency;
    clickPreset(2, [&](MemoryDialog& d) {
        shownTitle = box(d, "titleEdit")->text();
        shownFrequency = box(d, "frequencyEdit")->text();
        retype(d, "titleEdit", "Changed");
        retype(d, "frequencyEdit", "99");
        press(d, "cancelButton");
    });
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(shownTitle, QStringLiteral("P3"));
    EXPECT_EQ(shownFrequency, QStringLiteral("145.0"));
    EXPECT_EQ(AppSettings.mainPresets[2].title(), "P3");
    EXPECT_EQ(AppSettings.mainPresets[2].frequency(), "145.0");
    EXPECT_EQ(preset(2)->text(), QStringLiteral("P3"));
    // The dialog was opened from MAIN, yet SUB's tick goes as well, and cancelling is enough for
    // that.
    EXPECT_FALSE(memory(0)->isChecked());
    EXPECT_FALSE(memory(1)->isChecked());
    EXPECT_TRUE(queued().empty());
}

TEST_F(Presets, OkStoresRecaptionsAndTheNextClickRecalls)
{
    openShown();
    memory(1)->setChecked(true);
    clickPreset(12, [](MemoryDialog& d) {
        retype(d, "titleEdit", "Airport");
        retype(d, "frequencyEdit", "118.1");
        press(d, "okButton");
    });
    EXPECT_TRUE(dialogSeen);
    EXPECT_EQ(AppSettings.subPresets[2].title(), "Airport");
    EXPECT_EQ(AppSettings.subPresets[2].frequency(), "118.1");
    EXPECT_EQ(preset(12)->text(), QStringLiteral("Airport"));
    {
        // Already on disk, before the window closes: a crash now loses nothing.
        Settings onDisk;
        // Read into a separate Settings object, so the check sees what the file holds and not the
        // live values.
        LoadSettings(settingsPath(), onDisk);
        EXPECT_EQ(onDisk.subPresets[2].title(), "Airport");
        EXPECT_EQ(onDisk.subPresets[2].frequency(), "118.1");
        EXPECT_EQ(*onDisk.windowKind, WindowKind::Tables);
    }
    EXPECT_FALSE(memory(1)->isChecked());
    EXPECT_TRUE(queued().empty());

    // OK has unticked the box, so the same button now recalls what was just stored: 118.1 becomes
    // 0118100000 on side 1.
    clickPreset(12);
    EXPECT_FALSE(dialogSeen);
    EXPECT_EQ(queued(), (Lines{"VA~FW10118100000", "VA~MOD1"}));

    // The edit reaches the file when the window closes.
    window->close();
    LoadSettings(settingsPath(), AppSettings);
    EXPECT_EQ(AppSettings.subPresets[2].title(), "Airport");
    EXPECT_EQ(AppSettings.subPresets[2].frequency(), "118.1");
}

// The dialog has no owner window, stays above the tables window and sits in the middle
// of the screen.
TEST_F(Presets, DialogIsModalWithoutOwnerAboveTheWindowCentredOnTheScreen)
{
    openShown();
    memory(0)->setChecked(true);
    clickPreset(3, [this](MemoryDialog& d) {
        EXPECT_EQ(d.parentWidget(), nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), &d);
        EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
        ASSERT_NE(d.windowHandle(), nullptr);
        // Without a parent widget, the transient parent of the native window is what keeps the
        // dialog above the tables window.
        EXPECT_EQ(d.windowHandle()->transientParent(), window->windowHandle());
        const QRect screen = window->screen()->availableGeometry();
        // Centres of rectangles are rounded to whole pixels, hence a tolerance of two pixels
        // instead of an exact match.
        EXPECT_LE((d.frameGeometry().center() - screen.center()).manhattanLength(), 2);
        press(d, "cancelButton");
    });
    EXPECT_TRUE(dialogSeen);
    QFile file(QString::fromStdString(settingsPath()));
    // No file exists when the test starts, so its absence here shows that neither opening the
    // window nor cancelling saved anything.
    EXPECT_FALSE(file.exists()) << "Cancel writes nothing";
}

TEST_F(Presets, EscAndTheCloseBoxStoreNothing)
{
    openShown();
    const std::function<void(MemoryDialog&)> closers[] = {
        [](MemoryDialog& d) {
            retype(d, "titleEdit", "Gone");
            QTest::keyClick(box(d, "titleEdit"), Qt::Key_Escape);
        },
        [](MemoryDialog& d) {
            retype(d, "titleEdit", "Gone");
            d.close();
        },
    };
    for (const auto& closer : closers) {
        // Ticked again for each round, because closing the dialog clears the box.
        memory(0)->setChecked(true);
        clickPreset(0, closer);
        EXPECT_TRUE(dialogSeen);
        EXPECT_EQ(AppSettings.mainPresets[0].title(), "P1");
        EXPECT_EQ(preset(0)->text(), QStringLiteral("P1"));
        EXPECT_FALSE(memory(0)->isChecked());
    }
}

TEST_F(Presets, SeparatorInATitleIsRefusedUntilItIsGone)
{
    openShown();
    memory(0)->setChecked(true);
    // Both start with the value that fails the test, so it also fails if the dialog never shows
    // up.
    bool okEnabled = true, stillOpen = false;
    QString hint;
    clickPreset(7, [&](MemoryDialog& d) {
        retype(d, "titleEdit", "Ho|me");
        okEnabled = d.findChild<QPushButton*>(QStringLiteral("okButton"))->isEnabled();
        hint = d.findChild<QLabel*>(QStringLiteral("hint"))->text();
        // Return must do nothing while OK is disabled; the second Return, after the title has been
        // corrected, is the one that accepts the dialog.
        QTest::keyClick(box(d, "titleEdit"), Qt::Key_Return);  // the default button is off
        stillOpen = d.isVisible();
        retype(d, "titleEdit", "Home");
        QTest::keyClick(box(d, "titleEdit"), Qt::Key_Return);
    });
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(hint.contains(QStringLiteral("\"|\""))) << hint.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(AppSettings.mainPresets[7].title(), "Home");
    EXPECT_EQ(preset(7)->text(), QStringLiteral("Home"));
}

// A title wider than its button shows its beginning and an ellipsis, and whole as the tip;
// one that fits shows as it is, with no tip.
TEST_F(Presets, LongTitleShowsItsBeginningAndWholeAsTheTip)
{
    const QString longTitle = QStringLiteral("Haneda International Airport Tower");
    // Index 0 gets the title that is too long, index 19 (SUB button 10) one that fits; both are
    // set before the window builds its captions.
    AppSettings.mainPresets[0].set(longTitle.toStdString(), "118.1");
    AppSettings.subPresets[9].set("Tower", "118.1");
    openShown();
    struct Case {
        int index;
        QString title;
        bool cut;
    };
    for (const Case& c : {Case{0, longTitle, true}, Case{19, QStringLiteral("Tower"), false}}) {
        SCOPED_TRACE(c.index);
        auto* button = qobject_cast<ElidingButton*>(preset(c.index));
        ASSERT_NE(button, nullptr);
        // The text of the button stays the full title; shortening affects only shownText and the
        // drawing.
        EXPECT_EQ(button->text(), c.title);
        const QString shown = button->shownText();
        if (c.cut) {
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            // Without its last character, the ellipsis, the caption must be an exact beginning of
            // the title. At least five characters in all means four letters or more before the
            // ellipsis.
            EXPECT_TRUE(c.title.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_GE(shown.size(), 5) << "room for more than a letter";
        } else {
            EXPECT_EQ(shown, c.title);
        }
        QToolTip::hideText();
        const QPoint at = button->rect().center();
        // Sent directly in place of a real hover, so the test neither waits for the tip delay nor
        // depends on where the mouse is.
        QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
        QApplication::sendEvent(button, &hover);
        // (A tip hidden before fades out: what counts is whether this title is shown.)
        EXPECT_EQ(QToolTip::isVisible() && QToolTip::text() == c.title, c.cut);
        QToolTip::hideText();
    }

    // The caption is drawn as shown: its first letters stand at the left, not cut off.
    auto* button = qobject_cast<ElidingButton*>(preset(0));
    ASSERT_NE(button, nullptr);
    const QImage drawn = button->grab().toImage();
    // An ordinary push button with the shortened caption and the same font, palette and size
    // serves as the reference picture.
    QPushButton plain(button->shownText());
    plain.setFont(button->font());
    plain.setPalette(button->palette());
    plain.resize(button->size());
    // Inside the frame; the rounded corners show what lies behind each button.
    const QRect inside = drawn.rect().adjusted(3, 3, -3, -3);
    // Both pictures are converted to the same format without alpha, so they can differ only in
    // visible colour.
    EXPECT_EQ(drawn.copy(inside).convertToFormat(QImage::Format_RGB32),
              plain.grab().toImage().copy(inside).convertToFormat(QImage::Format_RGB32));
}

// A frequency list row dropped on a preset button, as the list's drag would bring it.
class RowDrops : public Presets {
protected:
    // Sends the enter and drop events straight to the button, with no real drag. The drop would be
    // delivered here even after a refused enter, which Qt does not do for a real drag, so
    // acceptance is checked separately. Rows that are refused later must also pass this check: the
    // refusal comes with the drop.
    void drop(int index, const std::string& name, const std::string& frequency)
    {
        // The events only borrow the data, so this owner has to outlive both of them.
        const std::unique_ptr<QMimeData> data(FrequencyRowMimeData({name, frequency}));
        QPushButton* button = preset(index);
        const QPoint at = button->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &dropped);
    }

    // Opened in binary so that line endings are compared as they stand; a missing file gives no
    // lines.
    Lines fileLines() const
    {
        std::ifstream in(settingsPath(), std::ios::binary);
        Lines lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    // There can be several note labels in the window, so the visible one counts; an empty string
    // means no note is showing.
    QString shownNote() const
    {
        for (QLabel* note : window->findChildren<QLabel*>(QStringLiteral("refusalNote")))
            if (note->isVisible())
                return note->text();
        return {};
    }
};

TEST_F(RowDrops, TakesNameAndFrequencyShowsTheTitleAndWritesTheFileAtOnce)
{
    openShown();
    // A drop rewrites the whole file, so a first save provides the lines to compare with.
    ASSERT_TRUE(store.save());
    const Lines before = fileLines();
    ASSERT_EQ(before.size(), 23u);
    drop(12, "Tower", "118.700");
    EXPECT_EQ(AppSettings.subPresets[2].title(), "Tower");
    EXPECT_EQ(AppSettings.subPresets[2].frequency(), "118.700");
    EXPECT_EQ(preset(12)->text(), QStringLiteral("Tower"));
    const Lines after = fileLines();
    // Has to hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(after.size(), 23u);
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            ++changed;
            EXPECT_NE(after[i].find("Tower"), std::string::npos) << after[i];
        }
    // One slot is one line of the file, so the other 22 must come through the rewrite unchanged.
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(shownNote().isEmpty());
    // Dropping a row stores it without tuning the receiver to it.
    EXPECT_TRUE(queued().empty());
}

struct RefusedDropCase {
    const char* name;
    const char* title;
    const char* frequency;
    // The full text of the note, which quotes the dropped title and, for a bad frequency, that
    // text too.
    const char* note;
};

class RefusedDrops : public RowDrops, public ::testing::WithParamInterface<RefusedDropCase> {};

// A refused drop must leave the slot, the caption and the file as they were; the first save gives
// the file a state to compare with.
TEST_P(RefusedDrops, StoreNothingAndSayWhyAtTheButton)
{
    const RefusedDropCase& c = GetParam();
    openShown();
    ASSERT_TRUE(store.save());
    const Lines before = fileLines();
    drop(12, c.title, c.frequency);
    EXPECT_EQ(shownNote(), QString::fromUtf8(c.note));
    EXPECT_EQ(AppSettings.subPresets[2].title(), "P3");
    EXPECT_EQ(preset(12)->text(), QStringLiteral("P3"));
    EXPECT_EQ(fileLines(), before);
}

// A drop refuses "abc", although a slot that already holds it is recalled as zero.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedDrops,
                         ::testing::Values(RefusedDropCase{"SeparatorInName", "Air|port", "118.1",
                                                           "SUB P3 \"Air|port\": the title cannot contain \"|\""},
                                           RefusedDropCase{"FrequencyNoNumber", "Tower", "abc",
                                                           "SUB P3 \"Tower\": the frequency \"abc\" is no number"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
