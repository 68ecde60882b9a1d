// SPDX-License-Identifier: GPL-3.0-or-later
// The link's boxes as a user sees them: the title and every path whole, over the window.
#include "LinkMessages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Lines of Japanese break between any two characters, of paths and English only at a space.
bool InWord(QChar c) { return !c.isSpace() && c.unicode() < 0x2E80; }

struct Seen {
    QRect frame;
    QString title;
    int width = 0;
    int titleRoom = 0;  // the title in a bold face with a title bar's icon and buttons
    QStringList cutWords;
};

// The box that `show` brings up, as it stands once shown; then OK.
Seen SeeBox(const std::function<void()>& show)
{
    Seen seen;
    bool looked = false;
    QTimer::singleShot(0, [&] {
        looked = true;
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no box";
            return;
        }
        seen.frame = box->frameGeometry();
        seen.title = box->windowTitle();
        seen.width = box->width();
        QFont bold = box->font();
        bold.setBold(true);
        seen.titleRoom = QFontMetrics(bold).horizontalAdvance(seen.title) + 96;
        // The label's lines as its wrapping lays them out: one that ends inside a word
        // (after the "/" or "-" of a path) broke that word.
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            const QString text = label->text();
            QTextLayout layout(text, label->font());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(label->contentsRect().width());
                const int end = line.textStart() + line.textLength();
                if (end > 0 && end < text.size() && InWord(text.at(end - 1)) && InWord(text.at(end)))
                    seen.cutWords << text.left(end) + QStringLiteral("|") + text.mid(end);
            }
            layout.endLayout();
        }
        box->accept();
    });
    show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return looked; }));
    return seen;
}

// The box opened 241 px wide at the screen's centre or its corner: the title cut, a device
// path broken mid-name, far from a front panel window at the screen's left edge.
TEST(LinkMessageBox, IsWideEnoughForItsTitleAndPathsAndCentredOverItsWindow)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        QRect window;
        const char* line;  // below the text; empty: the no-port box
    } cases[] = {
        {QRect(25, 62, 316, 625),
         "COM1 (/home/listener/.config/vqr30-panel/COM1 → /dev/serial/by-id/usb-Prolific_PL2303-if00-port0): not "
         "found; is the cable plugged in?"},
        {QRect(25, 62, 316, 625),
         "COM1 (/tmp/c/COM1 → /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K4DQX-if00-port0): not "
         "found; is the cable plugged in?"},
        {QRect(area.width() - 400, 80, 360, 300), "COM3 (/dev/ttyUSB2): in use by another program."},
        {QRect(25, 62, 316, 625), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QWidget window;
        window.setGeometry(c.window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const Seen seen = SeeBox([&] {
            if (*c.line)
                ShowPortFailure(QString::fromUtf8(kPortUnusableMessage), QString::fromUtf8(c.line), &window);
            else
                ShowLinkMessage(QString::fromUtf8(kNoPortMessage), &window);
        });
        EXPECT_EQ(seen.title, QString::fromUtf8(kProgramTitle));
        EXPECT_GE(seen.width, seen.titleRoom);
        EXPECT_TRUE(seen.cutWords.isEmpty()) << seen.cutWords.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(area.contains(seen.frame));
        const QPoint centre = window.frameGeometry().center();
        EXPECT_NEAR(seen.frame.left(),
                    std::clamp(centre.x() - seen.frame.width() / 2, area.left(), area.right() + 1 - seen.frame.width()),
                    1);
        EXPECT_NEAR(
            seen.frame.top(),
            std::clamp(centre.y() - seen.frame.height() / 2, area.top(), area.bottom() + 1 - seen.frame.height()), 1);
    }
}

}  // namespace
