// SPDX-License-Identifier: GPL-3.0-or-later
// A quit that cannot wait for the user closes every open box and dialog, innermost first,
// as cancelled: each exec() returns, and what a dialog would store is not stored.
#include "ModalWindows.h"

#include "AboutDialog.h"
#include "AppSettings.h"
#include "LinkMessages.h"
#include "MemoryDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CloseModalWindows, ClosesNestedBoxAndDialogsInnermostFirstAsCancelled)
{
    Settings AppSettings;
    QWidget window;
    window.show();
    std::vector<std::string> returned;
    int memoryResult = -1;
    // The port's message box, over it the memory dialog, over that the about box.
    QTimer::singleShot(0, &window, [&] {
        QTimer::singleShot(0, &window, [&] {
            QTimer::singleShot(0, &window, [] { CloseModalWindows(); });
            AboutDialog about(&window);
            about.exec();
            returned.push_back("about");
        });
        MemoryDialog memory(AppSettings, 0, &window);
        memoryResult = memory.exec();
        returned.push_back("memory");
    });
    QPointer<QMessageBox> box = ShowLinkMessage(QString::fromUtf8(kNoPortMessage));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box.isNull() || !box->isVisible(); }));
    returned.push_back("box");

    EXPECT_EQ(returned, (std::vector<std::string>{"about", "memory", "box"}));
    EXPECT_EQ(memoryResult, QDialog::Rejected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(CloseModalWindows, DoesNothingWithoutABox)
{
    QWidget window;
    window.show();
    CloseModalWindows();
    EXPECT_TRUE(window.isVisible());
}

}  // namespace
