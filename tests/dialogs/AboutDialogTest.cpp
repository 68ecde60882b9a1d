// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDialog.h"
#include "WindowPlacement.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds AboutDialog boxes and reads them back through their child widgets, which are looked up by
// object name. Texts, fixed geometry and the picture are checked on a box that is never shown; the
// tests of closing and of centring call open() first, because visibility and the window frame only
// come with showing. No test leaves state behind for another. Two of them need no box at all: they
// hand plain numbers to versionLine and plain rectangles to CentredClientPos.
QLabel* Label(AboutDialog& box, const char* name)
{
    auto* label = box.findChild<QLabel*>(QString::fromLatin1(name));
    // An ASSERT cannot be used here, as it returns void from the function it stands in. A missing
    // label is therefore reported by name and null still goes back to the caller.
    EXPECT_NE(label, nullptr) << name;
    return label;
}

TEST(AboutDialog, ShowsTitleVersionAndBothNotesWordForWord)
{
    AboutDialog box;
    EXPECT_EQ(box.windowTitle(), QStringLiteral("VARIMO VQ-R30 Control Panel Version information"));
    EXPECT_EQ(Label(box, "title")->text(), QStringLiteral("VARIMO VQ-R30 Control Panel"));
    EXPECT_EQ(Label(box, "version")->text(), QStringLiteral("Version 0.9.4"));

    const QString english = Label(box, "englishDescription")->text();
    EXPECT_EQ(english,
              QStringLiteral("An optional MKC-3 cable is required for use with VQ-R30. Please be sure to set the "
                             "correct COM port assigned to MKC-3 and select\n\"enable\" at the remote COM port "
                             "setting under the <KEY ASSIGNMENT> menu in the set mode in advance to use this "
                             "program. To enter frequencies other than AUTO step-setting orders, please select "
                             "50Hz-step manually in advance."));
    // The stored note keeps its CR LF; only the label turns it into a line break.
    EXPECT_NE(std::string(AboutDialog::kDescriptionEnglish).find("select\r\n\"enable\" at"), std::string::npos);
    // The text holds "<KEY ASSIGNMENT>", which a label showing rich text would take for a tag and
    // drop from view.
    EXPECT_EQ(Label(box, "englishDescription")->textFormat(), Qt::PlainText);

    EXPECT_EQ(Label(box, "japaneseDescription")->text(),
              QString::fromUtf8("VQ-R30をMKC-3でパソコンにつないで使用します。MKC-3に割り当てられたCOMポート番号を"
                                "ツールバーのSettings で設定してからお使い下さい。また、VQ-R30のセットモード、"
                                "＜キー操作設定＞でリモート通信ポート設定を「有効」にして下さい。AUTO設定以外の"
                                "ステップで周波数を入力したいときは、予めVQ-R30のステップ変更設定で50Hzを選んで"
                                "からお使いください。"));
}

TEST(AboutDialog, VersionLineHasNoLeadingZeros)
{
    struct Case {
        int major, minor, revision;
        const char* line;
    };
    // The second case has parts of two and three digits, the third has zeros at the end: 0, 10,
    // 100 must give "0.10.100", with no part padded or shortened.
    for (const Case& c :
         {Case{0, 9, 4, "Version 0.9.4"}, Case{0, 10, 100, "Version 0.10.100"}, Case{2, 0, 0, "Version 2.0.0"}})
        EXPECT_EQ(AboutDialog::versionLine(c.major, c.minor, c.revision), QString::fromLatin1(c.line));
}

TEST(AboutDialog, LayoutFixedSizeAndNothingCutOff)
{
    AboutDialog box;
    EXPECT_EQ(box.size(), QSize(513, 324));
    // Equal minimum and maximum sizes are what keeps the user from resizing the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(box.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(box.isModal());

    for (const char* name : {"japaneseDescription", "englishDescription"}) {
        QLabel* label = Label(box, name);
        EXPECT_TRUE(label->wordWrap()) << name;
        // heightForWidth gives the height the wrapped text needs at the label's real width, so
        // this depends on the font in use and catches a last line that would be clipped.
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name << " does not fit its box";
    }
    QLabel* title = Label(box, "title");
    // The title is measured as a single line, so its width is what counts here, not its height.
    EXPECT_LE(QFontMetrics(title->font()).horizontalAdvance(title->text()), title->contentsRect().width())
        << "the title is cut off";
    // The two notes share a left edge and width. The English one ends at 80 + 91 = 171, five
    // pixels above the Japanese one at 176, so neither can grow much without moving the other.
    EXPECT_EQ(Label(box, "englishDescription")->geometry(), QRect(120, 80, 379, 91));
    EXPECT_EQ(Label(box, "japaneseDescription")->geometry(), QRect(120, 176, 379, 78));

    auto* ok = box.findChild<QPushButton*>(QStringLiteral("okButton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    EXPECT_EQ(ok->geometry(), QRect(403, 271, 92, 23));
    EXPECT_TRUE(ok->isDefault());
}

TEST(AboutDialog, PictureIsDrawnAtTheControlSize)
{
    AboutDialog box;
    QLabel* image = Label(box, "picture");
    EXPECT_EQ(image->geometry(), QRect(16, 8, 79, 147));
    const QImage picture = image->pixmap().toImage();
    // Must stop the test on a mismatch: the pixel read below is only valid inside a picture of
    // this size.
    ASSERT_EQ(picture.size(), QSize(79, 147));
    // The middle of the picture is the receiver, not the transparent fill of a missing resource.
    EXPECT_GT(qAlpha(picture.pixel(40, 70)), 0);
}

// Enter, Esc and a click on OK all close the box.
TEST(AboutDialog, EnterEscAndOkClose)
{
    struct Case {
        const char* what;
        Qt::Key key;  // Qt::Key_unknown: click OK
    };
    for (const Case& c : {Case{"Enter", Qt::Key_Return}, Case{"Esc", Qt::Key_Escape}, Case{"OK", Qt::Key_unknown}}) {
        AboutDialog box;
        // open() shows the box and returns at once; exec() would wait in its own event loop and
        // the key or click below would never be sent.
        box.open();
        ASSERT_TRUE(box.isVisible()) << c.what;
        if (c.key == Qt::Key_unknown)
            QTest::mouseClick(box.findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
        else
            QTest::keyClick(&box, c.key);
        // Only the closing is compared, not the result code, since QDialog rejects on Esc.
        EXPECT_FALSE(box.isVisible()) << c.what;
    }
}

TEST(AboutDialog, CentredOnTheOpenerAndKeptOnTheScreen)
{
    // Never shown; it serves only to find the screen and the area left free by task bars and the
    // like.
    QWidget probe;
    const QRect area = probe.screen()->availableGeometry();
    ASSERT_GE(area.width(), 600);
    ASSERT_GE(area.height(), 500);
    // The box is 513 wide, so about 256 lie on either side of its centre. The narrow opener has
    // its centre 25 + 158 = 183 from the left edge: centring would put the box some 73 pixels off
    // the screen, and it has to be pushed back.
    struct Case {
        const char* what;
        QRect opener;
        bool centred;  // else: pushed back onto the screen
    };
    const Case cases[] = {
        {"room all round", QRect(area.center() - QPoint(150, 150), QSize(300, 300)), true},
        {"narrow opener at the left edge", QRect(area.topLeft() + QPoint(25, 62), QSize(316, 625)), false},
        {"opener at the bottom right", QRect(area.bottomRight() - QPoint(200, 100), QSize(200, 100)), false},
    };
    for (const Case& c : cases) {
        QWidget opener;
        opener.setGeometry(c.opener);
        opener.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&opener));
        // Declared after its parent, so it is destroyed first and leaves the parent's child list;
        // in the other order the opener would try to delete an object on the stack.
        AboutDialog box(&opener);
        box.open();
        const QRect frame = box.frameGeometry();
        EXPECT_TRUE(area.contains(frame)) << c.what;
        if (c.centred) {
            // Measured against the frame the opener really got, as a window manager may not place
            // it exactly as asked. The two pixels allow for rounding of halves.
            const QPoint delta = frame.center() - opener.frameGeometry().center();
            EXPECT_LE(delta.manhattanLength(), 2) << c.what << ": " << delta.x() << "," << delta.y();
        }
        box.accept();
    }
}

// Before its first show a box has no frame of its own; centring its client area would put
// the whole frame half a title bar too high. The frame it will get is centred instead.
TEST(WindowPlacement, TheWholeFrameIsCentredAndKeptOnTheScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    struct Case {
        const char* what;
        QMargins frame;
        QRect over;
        QPoint client;  // where the client area goes
    };
    // In the title bar case the whole frame is 202 by 221. Its top is 100 + (300 - 221) / 2 = 139,
    // rounded down, and the client area starts 20 lower, at 159. Near the bottom right the frame
    // is held at 1280 - 202 = 1078 and 1024 - 221 = 803, which gives 1079 and 823.
    const Case cases[] = {
        {"no frame", {}, QRect(100, 100, 400, 300), QPoint(200, 150)},
        {"title bar of 20", QMargins(1, 20, 1, 1), QRect(100, 100, 400, 300), QPoint(200, 159)},
        {"thick border", QMargins(5, 30, 5, 5), QRect(100, 100, 400, 300), QPoint(200, 162)},
        {"near the top left", QMargins(1, 20, 1, 1), QRect(0, 0, 100, 60), QPoint(1, 20)},
        {"near the bottom right", QMargins(1, 20, 1, 1), QRect(1200, 1000, 80, 24), QPoint(1079, 823)},
    };
    const QSize client(200, 200);
    for (const Case& c : cases) {
        const QPoint at = CentredClientPos(client, c.frame, c.over, screen);
        EXPECT_EQ(at, c.client) << c.what;
        const QRect whole = QRect(at, client).marginsAdded(c.frame);
        EXPECT_TRUE(screen.contains(whole)) << c.what;
        if (screen.contains(c.over.marginsAdded(QMargins(200, 200, 200, 200)))) {
            EXPECT_LE((whole.center() - c.over.center()).manhattanLength(), 1) << c.what;
        }
    }
}

}  // namespace
