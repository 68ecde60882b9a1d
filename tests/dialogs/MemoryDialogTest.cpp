// SPDX-License-Identifier: GPL-3.0-or-later
// The memory setting dialog on its own: what it shows, what OK and Cancel store, and the
// texts that the settings file could not keep.
#include "MemoryDialog.h"
#include "AppSettings.h"
#include "Twips.h"
#include "TypeText.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs a real MemoryDialog against a Settings object that belongs to the test. A test first fills
// slots if it needs to, then calls openDialog, types through the accessors, closes the dialog by
// button or key, and reads the slots back from AppSettings. openDialog has to come before any
// accessor, because they search the current dialog. The refusal cases run the same path once for
// each pair of texts and compare the OK button, the hint and the stored slot.
class MemoryDialogTest : public ::testing::Test {
protected:
    // The settings store that main would own, fresh for each test.
    Settings AppSettings;

    // Indexes 0 to 9 stand for mainPresets and 10 to 19 for subPresets, so 14 is subPresets[4]. A
    // second call replaces the dialog and deletes the earlier one, and widget pointers taken from
    // that one are then dangling.
    MemoryDialog& openDialog(int index)
    {
        dialog = std::make_unique<MemoryDialog>(AppSettings, index);
        dialog->show();
        dialog->activateWindow();
        // Keyboard focus exists only in an active window; without this wait the checks on hasFocus
        // and on the tab order could run too early.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return *dialog;
    }

    // With the default type any widget matches, which is enough for geometry and visibility. A
    // missing name is reported and null returned, so a caller that must not go on needs its own
    // ASSERT.
    template <class W = QWidget> W* find(const char* name)
    {
        W* w = dialog->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* title() { return find<QLineEdit>("titleEdit"); }
    QLineEdit* frequency() { return find<QLineEdit>("frequencyEdit"); }
    QPushButton* ok() { return find<QPushButton>("okButton"); }
    // Empties the box by key and then types, so the dialog sees edits as a user makes them. An
    // empty text just leaves the box cleared.
    void retype(QLineEdit* box, const QString& text)
    {
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        TypeText(box, text);
    }

    // Declared after AppSettings and so destroyed before it: the dialog never outlives the
    // settings it writes to.
    std::unique_ptr<MemoryDialog> dialog;
};

TEST_F(MemoryDialogTest, LayoutCaptionsAndFocus)
{
    // Positions and sizes are in twips and go through the same conversion as the dialog size, so
    // no pixel values are fixed here.
    struct Place {
        const char* name;
        const char* text;
        int left, top, width, height;
    };
    const Place places[] = {
        {"titleLabel", "Title", 105, 150, 1080, 270},
        {"titleEdit", "P1", 1290, 135, 2325, 345},
        {"frequencyLabel", "Frequency", 105, 540, 1080, 270},
        {"frequencyEdit", "145.0", 1290, 525, 1845, 345},
        {"okButton", "OK", 495, 1020, 1140, 390},
        {"cancelButton", "Cancel", 2100, 1020, 1140, 390},
        {"unitLabel", "MHz", 3240, 720, 360, 270},
    };
    openDialog(0);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Memory Setting"));
    EXPECT_EQ(dialog->size(), QSize(TwipsToPx(3750), TwipsToPx(1530)));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "fixed frame";
    for (const Place& p : places) {
        QWidget* w = find(p.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->geometry(), TwipsRect(p.left, p.top, p.width, p.height)) << p.name;
        // QWidget has no text of its own, so each kind of widget is asked in turn; a widget of
        // some other class would leave this empty and fail the comparison.
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w))
            text = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* b = qobject_cast<QPushButton*>(w))
            text = b->text();
        EXPECT_EQ(text, QString::fromLatin1(p.text)) << p.name;
    }
    EXPECT_TRUE(ok()->isDefault());
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_TRUE(find("hint")->isHidden());
    EXPECT_TRUE(title()->hasFocus());
    // Tab order: title, frequency, OK, Cancel, and round again.
    for (const char* next : {"frequencyEdit", "okButton", "cancelButton", "titleEdit"}) {
        // The key goes to whichever widget has the focus now, so each step starts where the last
        // one ended, and the final one must come back to the title.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), find(next)) << next;
    }

    // Centred on the screen (give or take the frame, unknown before the first show).
    const QPoint centre = dialog->screen()->availableGeometry().center();
    EXPECT_LE((dialog->geometry().center() - centre).manhattanLength(), 10);
}

TEST_F(MemoryDialogTest, ShowsTheSlotItIsGiven)
{
    AppSettings.subPresets[4].set("Marine 16", "156.800");
    // 9 and 10 are the two sides of the border between the banks. Both banks start with the same
    // default names, so only the changed slot at 14 tells them apart.
    const std::tuple<int, const char*, const char*> cases[] = {
        {0, "P1", "145.0"},           {9, "P10", "145.0"},  {10, "P1", "145.0"},
        {14, "Marine 16", "156.800"}, {19, "P10", "145.0"},
    };
    for (const auto& [index, t, f] : cases) {
        openDialog(index);
        EXPECT_EQ(title()->text(), QString::fromUtf8(t)) << index;
        EXPECT_EQ(frequency()->text(), QString::fromUtf8(f)) << index;
    }
}

TEST_F(MemoryDialogTest, OkStoresWhatWasTyped)
{
    openDialog(12);
    retype(title(), QStringLiteral(" 自宅 "));
    retype(frequency(), QStringLiteral(" 118.1 "));
    QTest::mouseClick(ok(), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    // As typed: blanks kept.
    EXPECT_EQ(AppSettings.subPresets[2].fields, (std::vector<std::string>{" 自宅 ", " 118.1 "}));
    // Nothing else moved.
    EXPECT_EQ(AppSettings.mainPresets[2].title(), "P3");
}

TEST_F(MemoryDialogTest, OkWithUntouchedTextKeepsTheSlotsOwnBytes)
{
    // A title written in another code page is no valid UTF-8; shown, it cannot be turned
    // back into the same bytes, so an untouched box keeps them.
    const std::string sjis = "\x83\x7a\x81\x5b\x83\x80";
    AppSettings.mainPresets[0].set(sjis, "145.0");
    openDialog(0);
    // Only the frequency is edited. The new frequency must be stored while the title keeps its
    // bytes, so "untouched" has to be decided for each box by itself.
    retype(frequency(), QStringLiteral("433.0"));
    QTest::keyClick(frequency(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(AppSettings.mainPresets[0].title(), sjis);
    EXPECT_EQ(AppSettings.mainPresets[0].frequency(), "433.0");
}

TEST_F(MemoryDialogTest, OkWithUntouchedLongTextsKeepsThemWhole)
{
    const std::string longTitle(40000, 'T');
    // Five characters and 39995 zeros make 40000, like the title. Both are above QLineEdit's
    // default limit of 32767, at which a box would silently cut the text.
    const std::string longFrequency = "145.5" + std::string(39995, '0');
    AppSettings.mainPresets[4].set(longTitle, longFrequency);
    openDialog(4);
    EXPECT_EQ(title()->text().size(), 40000);
    QTest::keyClick(title(), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(AppSettings.mainPresets[4].title(), longTitle);
    EXPECT_EQ(AppSettings.mainPresets[4].frequency(), longFrequency);
}

TEST_F(MemoryDialogTest, OkMendsASlotWithoutFrequencyField)
{
    // A slot with a single field shows an empty frequency, and OK has to add the second field, not
    // merely overwrite one.
    AppSettings.mainPresets[3].fields = {"Solo"};
    openDialog(3);
    EXPECT_EQ(title()->text(), QStringLiteral("Solo"));
    EXPECT_EQ(frequency()->text(), QString());
    TypeText(frequency(), QStringLiteral("145,0"));
    EXPECT_FALSE(ok()->isEnabled()) << "a comma would recall 145 MHz";
    retype(frequency(), QStringLiteral("145.0"));
    QTest::mouseClick(ok(), Qt::LeftButton);
    EXPECT_EQ(AppSettings.mainPresets[3].fields, (std::vector<std::string>{"Solo", "145.0"}));
}

TEST_F(MemoryDialogTest, CancelEscAndCloseStoreNothing)
{
    const std::function<void(MemoryDialog&)> closers[] = {
        [](MemoryDialog& d) {
            QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        },
        [](MemoryDialog& d) {
            QTest::keyClick(d.findChild<QLineEdit*>(QStringLiteral("frequencyEdit")), Qt::Key_Escape);
        },
        [](MemoryDialog& d) { d.close(); },
    };
    // The three ways share one Settings object and one slot, so the defaults expected at the end
    // also show that no earlier round stored anything.
    for (const auto& close : closers) {
        openDialog(5);
        retype(title(), QStringLiteral("Other"));
        retype(frequency(), QStringLiteral("50.0"));
        close(*dialog);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(AppSettings.mainPresets[5].title(), "P6");
        EXPECT_EQ(AppSettings.mainPresets[5].frequency(), "145.0");
    }
}

// One pair of texts to type, in UTF-8, and what the dialog should make of it.
struct RefusalCase {
    const char* title;
    const char* frequency;
    bool accepted;
    const char* hint;  // a piece the hint must hold; "" when no hint is shown
};

class Refusals : public MemoryDialogTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, KeepOkOffAndAreNamed)
{
    const RefusalCase& c = GetParam();
    openDialog(1);
    retype(title(), QString::fromUtf8(c.title));
    retype(frequency(), QString::fromUtf8(c.frequency));
    auto* hint = find<QLabel>("hint");
    EXPECT_EQ(ok()->isEnabled(), c.accepted);
    EXPECT_EQ(hint->isHidden(), c.accepted);
    // An accepted case has "" here, which every text contains, so for those the check on isHidden
    // above is the one that counts.
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8(c.hint))) << hint->text().toStdString();
    if (!c.accepted) {
        // The whole hint is inside the dialog, below the buttons.
        EXPECT_GE(hint->y(), find("okButton")->geometry().bottom());
        EXPECT_LE(hint->geometry().bottom(), dialog->height());
        // The label must be as tall as its wrapped text needs, otherwise a hint of two lines would
        // be clipped.
        EXPECT_GE(hint->height(), hint->heightForWidth(hint->width()));
    } else {
        // The buttons end at 1020 + 390 = 1410 of 1530 twips, which leaves no room for a hint; the
        // dialog is only taller while one is shown.
        EXPECT_EQ(dialog->height(), TwipsToPx(1530));
    }

    // Return is pressed in the refused cases too: a disabled OK button must also stop the keyboard
    // from closing the dialog and storing.
    QTest::keyClick(frequency(), Qt::Key_Return);
    EXPECT_EQ(dialog->isVisible(), !c.accepted);
    if (c.accepted) {
        EXPECT_EQ(AppSettings.mainPresets[1].title(), c.title);
        EXPECT_EQ(AppSettings.mainPresets[1].frequency(), c.frequency);
    } else {
        EXPECT_EQ(AppSettings.mainPresets[1].title(), "P2");
        EXPECT_EQ(AppSettings.mainPresets[1].frequency(), "145.0");
    }
}

// Hints for both boxes are joined by a line break, title first, and two of the expected pieces
// span that break to pin the order. "1300.000000" sits exactly on the limits of four digits before
// the point and six after; "12345.5" and "145.1234567" are each one digit over.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refusals,
    ::testing::Values(RefusalCase{"Ho|me", "145.0", false, "The title cannot contain \"|\"."},
                      RefusalCase{"A=B", "145.0", false, "The title cannot contain \"=\"."},
                      RefusalCase{"P2", "145|0", false, "The frequency cannot contain \"|\"."},
                      RefusalCase{"P2", "14=5", false, "The frequency cannot contain \"=\"."},
                      RefusalCase{"a|b=c", "1=2", false, "title cannot contain \"|\" or \"=\".\nThe frequency"},
                      RefusalCase{"Home", "145.0", true, ""}, RefusalCase{"東京タワー", "145", true, ""},
                      RefusalCase{"", " 118.1 ", true, ""}, RefusalCase{"a/b\\c~!", "1300.000000", true, ""},
                      // The frequency box's rule: what a recall would tune otherwise is named.
                      RefusalCase{"Airport", "118,1", false, "A comma is not read as the decimal point"},
                      RefusalCase{"", "", true, ""}, RefusalCase{"P2", "１４５", false, "Not a frequency"},
                      RefusalCase{"P2", "145.0 MHz", false, "Not a frequency"},
                      RefusalCase{"P2", "1.2.3", false, "Only one point"},
                      RefusalCase{"P2", "12345.5", false, "four digits"},
                      RefusalCase{"P2", "145.1234567", false, "six digits"},
                      RefusalCase{"A|B", "118,1", false, "title cannot contain \"|\".\nA comma"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a case name and wants each
        // name once. The title alone would not do, as "P2" comes up in several cases.
        return vq::test::CaseName(vq::test::Spelled(info.param.title), vq::test::Spelled(info.param.frequency));
    });

TEST_F(MemoryDialogTest, LineBreakInPastedTextIsRefusedToo)
{
    openDialog(0);
    // setText puts the line break straight into the box and emits textChanged but not textEdited,
    // so a check tied to typing alone would miss it.
    title()->setText(QStringLiteral("two\nlines"));
    EXPECT_FALSE(ok()->isEnabled());
    EXPECT_TRUE(find<QLabel>("hint")->text().contains(QStringLiteral("line break")));
    title()->setText(QStringLiteral("one line"));
    EXPECT_TRUE(ok()->isEnabled());
    EXPECT_TRUE(find("hint")->isHidden());
}

TEST_F(MemoryDialogTest, SlotOutsideTheTwentyShowsNothingAndStoresNothing)
{
    // -1 and 20 lie just outside the valid range of 0 to 19.
    for (int index : {-1, 20, 1000}) {
        openDialog(index);
        EXPECT_EQ(title()->text(), QString());
        retype(title(), QStringLiteral("Lost"));
        retype(frequency(), QStringLiteral("145.0"));
        QTest::mouseClick(ok(), Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // All twenty slots are searched, since an index that was clamped or wrapped round would
        // put the text into some other slot. OK still closes the dialog as accepted.
        for (int i = 0; i < 20; ++i)
            EXPECT_NE(AppSettings.slot(i)->title(), "Lost") << i;
    }
}

}  // namespace
