// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel at the program's level, on loopback sockets: a page's operations reach the
// open window's receiver and follow it across a window switch; the Settings entry shows
// whether and where the panel is served, opens the dialog, and says why it is not served.
#include "WebPanelControl.h"
#include "../WebTestClient.h"
#include "FakePortServices.h"
#include "MenuCaption.h"
#include "PanelLink.h"
#include "PortStatusCaption.h"
#include "QueuedLines.h"
#include "Receiver.h"
#include "SettingsStore.h"
#include "WebPanelDialog.h"
#include "WindowSwitcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <memory>

namespace {

using Lines = std::vector<std::string>;

// Runs work on a thread of its own while the event loop here answers it.
template <typename Work> auto WhileServing(Work work)
{
    auto result = std::async(std::launch::async, std::move(work));
    EXPECT_TRUE(QTest::qWaitFor(
        [&result] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    return result.get();
}

class WebPanelControlTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QTemporaryDir page;
    SettingsStore store{dir.path().toStdString()};

    void SetUp() override { ASSERT_TRUE(dir.isValid() && page.isValid()); }

    void TearDown() override
    {
        if (switcher && switcher->current())
            switcher->current()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        switcher.reset();
        web.reset();
    }

    // The program starting with these [web] entries in its file, as a user would set them.
    void start(const QString& address, quint16 port, bool enabled = true, int window = 1)
    {
        {
            QSettings conf(dir.filePath(QStringLiteral("vqr30-panel.conf")), QSettings::IniFormat);
            conf.setValue(QStringLiteral("web/enabled"), enabled);
            conf.setValue(QStringLiteral("web/address"), address);
            conf.setValue(QStringLiteral("web/port"), port);
        }
        web = std::make_unique<WebPanelControl>(dir.path(), store, nullptr, page.path());
        web->startFromConfig();
        switcher = std::make_unique<WindowSwitcher>(store, FakePortServices(nullptr, std::make_shared<FakeClock>()));
        switcher->setWebPanel(web.get());
        switcher->switchTo(window);
    }

    QAction* entry() { return switcher->current()->findChild<QAction*>(QStringLiteral("WebPanel")); }
    Lines queued() { return QueuedLines(switcher->current()->driver().engine().link()); }

    static quint16 FreePort()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    std::unique_ptr<WebPanelControl> web;
    std::unique_ptr<WindowSwitcher> switcher;
};

TEST_F(WebPanelControlTest, APagesOperationsFollowTheOpenWindow)
{
    const quint16 port = FreePort();
    start(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(web->isServing());
    webtest::SocketClient client(port, "http://127.0.0.1:" + std::to_string(port));
    const auto first = WhileServing([&client] {
        client.handshake();
        return client.read();
    });
    ASSERT_TRUE(first);
    const QJsonObject state = QJsonDocument::fromJson(QByteArray::fromStdString(*first)).object();
    EXPECT_EQ(state.value("type").toString(), "state");
    EXPECT_EQ(state.value("link").toString(),
              switcher->current()->portStatus()->stateText());  // no port chosen: the title's words

    // Replies read in one turn reach the pages as one state that holds them all; what the
    // receiver turns down reaches every page in its words.
    Receiver& receiver = switcher->current()->driver().receiver();
    receiver.takeReply("VA~VOL0", "12");
    receiver.takeReply("VA~SQL1", "03");
    receiver.takeReply("VA~FR0", "0145.625000");
    receiver.takeReply("VA~VOL107", "NG");
    const auto news = WhileServing([&client] {
        std::vector<std::string> messages;
        for (int i = 0; i < 2; ++i)
            if (auto m = client.read())
                messages.push_back(*m);
        return messages;
    });
    ASSERT_EQ(news.size(), 2u);
    EXPECT_EQ(news[0], R"({"side":"SUB","type":"refusal","words":"SUB volume 7"})");
    const QJsonObject read = QJsonDocument::fromJson(QByteArray::fromStdString(news[1])).object();
    const QJsonArray sides = read.value("sides").toArray();
    EXPECT_EQ(sides[0].toObject().value("frequency").toString(), "0145.625000") << news[1];
    EXPECT_EQ(sides[0].toObject().value("volume").toInt(), 12) << news[1];
    EXPECT_EQ(sides[1].toObject().value("squelch").toInt(), 3) << news[1];

    const Lines before = queued();
    WhileServing([&client] { client.write(R"({"op":"key","key":"5"})"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return queued().size() > before.size(); }, 10000));
    EXPECT_EQ(queued().back(), "VA~KEY5");

    PanelWindow* frontPanel = switcher->current();
    switcher->switchTo(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return switcher->current() && switcher->current() != frontPanel; }, 10000));
    const Lines tables = queued();
    WhileServing([&client] { client.write(R"({"op":"tune","side":"MAIN","text":"145.625"})"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return queued().size() >= tables.size() + 2; }, 10000));
    const Lines after = queued();

    EXPECT_EQ(Lines(after.end() - 2, after.end()), (Lines{"VA~FW00145625000", "VA~MOD0"}));

    // A typed text the box would refuse comes back to that page alone, and queues nothing.
    const auto refusal = WhileServing([&client] {
        client.write(R"({"op":"tune","side":"SUB","text":"145,5"})");
        std::optional<std::string> message;
        while ((message = client.read()) && message->find("\"refusal\"") == std::string::npos) {
        }
        return message;
    });
    ASSERT_TRUE(refusal);
    const QJsonObject words = QJsonDocument::fromJson(QByteArray::fromStdString(*refusal)).object();
    EXPECT_EQ(words.value("side").toString(), "SUB");
    EXPECT_FALSE(words.value("words").toString().isEmpty());
    EXPECT_EQ(queued(), after);
}

TEST_F(WebPanelControlTest, TheEntryShowsWhereItIsServedAndOpensTheDialog)
{
    const quint16 port = FreePort();
    start(QStringLiteral("127.0.0.1"), port, false);
    ASSERT_NE(entry(), nullptr);
    EXPECT_EQ(MenuCaption(entry()), QStringLiteral("Web panel…"));
    EXPECT_TRUE(entry()->isEnabled());
    EXPECT_FALSE(entry()->isChecked());
    EXPECT_EQ(entry()->toolTip(), "Off");

    entry()->trigger();
    EXPECT_FALSE(entry()->isChecked()) << "a click opens the dialog and moves no check mark";
    auto* dialog = switcher->current()->findChild<WebPanelDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->enabledBox()->setChecked(true);
    dialog->accept();
    EXPECT_TRUE(web->isServing());
    EXPECT_TRUE(entry()->isChecked());
    EXPECT_EQ(entry()->toolTip(), QStringLiteral("Served at http://127.0.0.1:%1/").arg(port));
    EXPECT_TRUE(QSettings(dir.filePath(QStringLiteral("vqr30-panel.conf")), QSettings::IniFormat)
                    .value(QStringLiteral("web/enabled"))
                    .toBool());

    PanelWindow* frontPanel = switcher->current();
    switcher->switchTo(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return switcher->current() && switcher->current() != frontPanel; }, 10000));
    EXPECT_TRUE(entry()->isChecked()) << "the tables window shows the same server";
    EXPECT_EQ(entry()->toolTip(), QStringLiteral("Served at http://127.0.0.1:%1/").arg(port));
}

TEST_F(WebPanelControlTest, ANewPasswordClosesThePagesLetInBeforeIt)
{
    const quint16 port = FreePort();
    start(QStringLiteral("127.0.0.1"), port);
    webtest::SocketClient client(port, "http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(WhileServing([&client] {
        client.handshake();
        return client.read();
    }));
    ASSERT_EQ(web->server().connectionCount(), 1u);
    web->apply({true, QStringLiteral("127.0.0.1"), port, WebPanelDialog::PasswordChange::Set, QStringLiteral("new")});
    EXPECT_TRUE(web->isServing());
    EXPECT_EQ(web->server().connectionCount(), 0u);
    // Without a login the page is not let in again.
    webtest::SocketClient again(port, "http://127.0.0.1:" + std::to_string(port));
    EXPECT_TRUE(WhileServing([&again] { return bool(again.handshake()); }));
}

TEST_F(WebPanelControlTest, APortInUseUnticksTheEntryAndSaysWhy)
{
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    ::testing::internal::CaptureStderr();
    start(QStringLiteral("127.0.0.1"), taken.serverPort());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(web->isServing());
    EXPECT_FALSE(entry()->isChecked());
    EXPECT_TRUE(entry()->toolTip().contains(QString::number(taken.serverPort()))) << qPrintable(entry()->toolTip());
    EXPECT_NE(err.find(std::to_string(taken.serverPort())), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(web->config().enabled);
}

TEST_F(WebPanelControlTest, EveryNetworkWithoutAPasswordIsNotServed)
{
    ::testing::internal::CaptureStderr();
    start(QStringLiteral("0.0.0.0"), FreePort());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(web->isServing());
    EXPECT_FALSE(entry()->isChecked());
    EXPECT_TRUE(entry()->toolTip().contains(QStringLiteral("password"))) << qPrintable(entry()->toolTip());
    EXPECT_NE(err.find("password"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // The user's choice stands: it is served once a password is set.
    EXPECT_TRUE(web->config().enabled);
    WebPanelDialog::Choice choice{true, QStringLiteral("127.0.0.1"), FreePort(), WebPanelDialog::PasswordChange::Set,
                                  QStringLiteral("secret")};
    web->apply(choice);
    EXPECT_TRUE(web->isServing());
    EXPECT_TRUE(web->config().passwordHash.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QFile conf(dir.filePath(QStringLiteral("vqr30-panel.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_FALSE(conf.readAll().contains("secret"));
}

}  // namespace
