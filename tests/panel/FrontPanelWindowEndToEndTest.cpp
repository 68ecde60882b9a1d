// SPDX-License-Identifier: GPL-3.0-or-later
// The real front panel window and serial port against the receiver model on a
// pseudo-terminal, linked as COM3 in the program folder; the real event loop runs both.
#include "AppSettings.h"
#include "FrontPanelWindow.h"
#include "LinkMessages.h"
#include "ModelPump.h"
#include "PtyEndpoint.h"
#include "ReceiverModel.h"
#include "SettingsStore.h"

#include <QLabel>
#include <QPointer>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kDeadlineMs = 15000;

TEST(FrontPanelWindowEndToEnd, ShowsBothFrequenciesAndSendsClicks)
{
    QTemporaryDir dir;
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();
    ASSERT_TRUE(dir.isValid());
    PtyEndpoint pty;
    ASSERT_TRUE(pty.isOpen()) << pty.error();
    ASSERT_TRUE(pty.makeLink(dir.path().toStdString(), 3)) << pty.error();
    ReceiverModel model;
    model.side(0).frequencyHz = 145'500'000;
    model.side(1).frequencyHz = 433'125'000;
    ModelPump pump(pty, model);

    AppSettings.comPort = PortChoice::Port(3);
    std::vector<QString> notes;
    LinkServices given;  // everything real but the message box
    given.notify = [&notes](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
    QPointer<FrontPanelWindow> form = new FrontPanelWindow(store, given);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.data()));
    ASSERT_TRUE(form->driver().port().isOpen());

    auto* main = form->findChild<QLabel*>(QStringLiteral("mainFrequency"));
    auto* sub = form->findChild<QLabel*>(QStringLiteral("subFrequency"));
    ASSERT_TRUE(main && sub);
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->text() == QLatin1String("145.500000"); }, kDeadlineMs))
        << main->text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return sub->text() == QLatin1String("433.125000"); }, kDeadlineMs))
        << sub->text().toStdString();

    // A key of the picture, then the upper ring of the left knob: the MAIN frequency steps up.
    auto at = [&](int c, int r) { return form->centralWidget()->mapTo(form.data(), QPoint(c, r)); };
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at(120, 360));
    QTest::mouseMove(form->windowHandle(), at(160, 50));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, at(160, 50));
    const auto got = [&](const char* line) {
        return std::find(model.received.begin(), model.received.end(), line) != model.received.end();
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return got("VA~KEY5") && got("VA~DIAL0UU"); }, kDeadlineMs));
    EXPECT_TRUE(QTest::qWaitFor([&] { return main->text() == QLatin1String("145.512500"); }, kDeadlineMs))
        << main->text().toStdString();
    EXPECT_TRUE(notes.empty());

    form->close();
    EXPECT_FALSE(form->driver().port().isOpen());
    delete form.data();
}

}  // namespace
