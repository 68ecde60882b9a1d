// SPDX-License-Identifier: GPL-3.0-or-later
// The web panel at the program's level, on loopback sockets: a page's operations reach the
// open window's receiver and follow it across a window switch; the Settings entry shows
// whether and where the panel is served, opens the dialog, and says why it is not served.
#include "WebPanelControl.h"
#include "../WebTestClient.h"
#include "AppSettings.h"
#include "FakePortServices.h"
#include "MenuCaption.h"
#include "PanelLink.h"
#include "PortStatusCaption.h"
#include "PresetGrid.h"
#include "QueuedLines.h"
#include "Receiver.h"
#include "SettingsStore.h"
#include "WebPanelDialog.h"
#include "WindowSwitcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <utility>

namespace {

using Lines = std::vector<std::string>;

// Runs work on a thread of its own while the event loop here answers it.
template <typename Work> auto WhileServing(Work work)
{
    // A client's calls block until the server answers, and those answers need this thread's event
    // loop. Called directly they would hold up the very loop they wait for, so they run on another
    // thread.
    auto result = std::async(std::launch::async, std::move(work));
    // Asks with a wait of zero, so the loop is never blocked between two looks at the result.
    EXPECT_TRUE(QTest::qWaitFor(
        [&result] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 20000));
    // After a timeout this still blocks until the work ends, so the work needs deadlines of its
    // own, as the test clients' reads have.
    return result.get();
}

// Builds the program's parts without its main function: a settings store, the web panel's control
// and the window switcher, with a fake serial port behind the open window. A test prepares the
// settings, the page's files and the password check first, then calls start(), since these are
// handed over there. Receiver, windows and server callbacks belong to the test's thread, while
// clients run on others, so a test must keep the event loop turning whenever a client waits.
class WebPanelControlTest : public ::testing::Test {
protected:
    // Holds the settings file and the store's data. It is declared before the store, whose
    // initializer takes its path.
    QTemporaryDir dir;
    QTemporaryDir page;
    SettingsStore store{dir.path().toStdString()};

    void SetUp() override { ASSERT_TRUE(dir.isValid() && page.isValid()); }

    void TearDown() override
    {
        // A test may have closed its window and dropped the switcher itself, so both are checked
        // first.
        if (switcher && switcher->current())
            switcher->current()->close();
        // Objects given to deleteLater() would otherwise wait for an event loop to delete them;
        // this does it while the switcher and the control still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        switcher.reset();
        // Goes last, because the switcher was given a plain pointer to it.
        web.reset();
    }

    // The program starting with these [web] entries in its file, as a user would set them.
    void start(const QString& address, quint16 port, bool enabled = true, int window = 1)
    {
        {
            // The inner block matters: QSettings writes its values out at the latest when
            // destroyed, and the control below reads the same file.
            QSettings conf(dir.filePath(QStringLiteral("vqr30-panel.conf")), QSettings::IniFormat);
            conf.setValue(QStringLiteral("web/enabled"), enabled);
            conf.setValue(QStringLiteral("web/address"), address);
            conf.setValue(QStringLiteral("web/port"), port);
        }
        web = std::make_unique<WebPanelControl>(dir.path(), store, nullptr, page.path(), passwordCheck);
        // Serving begins before there is a window, so the first window has to pick up the state
        // that is already reached, a failure included.
        web->startFromConfig();
        switcher = std::make_unique<WindowSwitcher>(store, FakePortServices(fakePort, std::make_shared<FakeClock>()));
        // Must come before the first switchTo(), so that the first window is already created with
        // the panel known.
        switcher->setWebPanel(web.get());
        switcher->switchTo(window);
    }

    // Looked up afresh on each call, because a window switch replaces the window and its actions
    // with it.
    QAction* entry() { return switcher->current()->findChild<QAction*>(QStringLiteral("WebPanel")); }
    Lines queued() { return QueuedLines(switcher->current()->driver().engine().link()); }

    static quint16 FreePort()
    {
        QTcpServer probe;
        // Port 0 lets the system choose a free one. The probe closes on return, which frees the
        // number for the server under test.
        probe.listen(QHostAddress::LocalHost, 0);
        return probe.serverPort();
    }

    // The page's files the server answers from its folder.
    void writePage(const QString& name, const QByteArray& text)
    {
        QFile file(QDir(page.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The real check unless a test replaces it. start() hands it to the control, so a replacement
    // must be set before that call.
    PasswordCheckPool::Check passwordCheck = PasswordMatches;
    FakeSerialPort* fakePort = nullptr;  // the open window's port, once one is opened
    std::unique_ptr<WebPanelControl> web;
    std::unique_ptr<WindowSwitcher> switcher;
};

// A door the password checks wait at until the test opens it, and opens however the test
// ends, so that nothing waits on it for ever.
struct Gate {
    std::promise<void> promise;
    // Declared after the promise it is made from. Being shared, it can be copied into a check and
    // waited on by several threads.
    std::shared_future<void> opened = promise.get_future().share();
    bool isOpen = false;
    void open()
    {
        // Setting a promise twice throws, so only the first call sets it; the destructor calls
        // this again after a test that opened the gate itself.
        if (!std::exchange(isOpen, true))
            promise.set_value();
    }
    ~Gate() { open(); }
};

// Sends the login form as a browser would and blocks for the answer, so it has to run off the
// thread that serves. The body comes already form-encoded: "password=right+one" stands for the
// password "right one".
std::optional<webtest::Response> PostLogin(webtest::HttpClient& client, const std::string& body)
{
    webtest::http::request<webtest::http::string_body> request(webtest::http::verb::post, "/login", 11);
    request.set(webtest::http::field::host, "127.0.0.1");
    request.set(webtest::http::field::content_type, "application/x-www-form-urlencoded");
    request.body() = body;
    client.send(std::move(request));
    return client.read();
}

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
    // These four calls follow each other without a return to the event loop, which makes them one
    // turn. The digit after the name is the side: VOL0 with "12" is MAIN's volume 12, SQL1 with
    // "03" is SUB's squelch 3.
    receiver.takeReply("VA~VOL0", "12");
    receiver.takeReply("VA~SQL1", "03");
    receiver.takeReply("VA~FR0", "0145.625000");
    // A refused setting: side 1 and value 07, which the page is told as "SUB volume 7".
    receiver.takeReply("VA~VOL107", "NG");
    const auto news = WhileServing([&client] {
        std::vector<std::string> messages;
        for (int i = 0; i < 2; ++i)
            if (auto m = client.read())
                messages.push_back(*m);
        return messages;
    });
    ASSERT_EQ(news.size(), 2u);
    // The refusal comes ahead of the merged state, although its reply was the last of the four.
    EXPECT_EQ(news[0], R"({"side":"SUB","type":"refusal","words":"SUB volume 7"})");
    const QJsonObject read = QJsonDocument::fromJson(QByteArray::fromStdString(news[1])).object();
    const QJsonArray sides = read.value("sides").toArray();
    EXPECT_EQ(sides[0].toObject().value("frequency").toString(), "0145.625000") << news[1];
    EXPECT_EQ(sides[0].toObject().value("volume").toInt(), 12) << news[1];
    EXPECT_EQ(sides[1].toObject().value("squelch").toInt(), 3) << news[1];

    // The queue already holds lines of the window's own, so the key is recognised by the queue
    // growing beyond this.
    const Lines before = queued();
    // Returning from the write means only that the bytes are on their way; the wait below is for
    // the program to have acted on them.
    WhileServing([&client] { client.write(R"({"op":"key","key":"5"})"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return queued().size() > before.size(); }, 10000));
    EXPECT_EQ(queued().back(), "VA~KEY5");

    PanelWindow* frontPanel = switcher->current();
    switcher->switchTo(2);
    // The switch need not be finished when switchTo() returns, and there may be no current window
    // in between, hence both conditions.
    ASSERT_TRUE(QTest::qWaitFor([&] { return switcher->current() && switcher->current() != frontPanel; }, 10000));
    // The new window has a link and a queue of its own, so the baseline is taken again after the
    // switch.
    const Lines tables = queued();
    WhileServing([&client] { client.write(R"({"op":"tune","side":"MAIN","text":"145.625"})"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return queued().size() >= tables.size() + 2; }, 10000));
    const Lines after = queued();

    // 145.625 MHz is 145625000 Hz, padded to the ten digits 0145625000 and put after side 0. The
    // tap came through the same socket as before, yet landed in the new window's queue.
    EXPECT_EQ(Lines(after.end() - 2, after.end()), (Lines{"VA~FW00145625000", "VA~MOD0"}));

    // A typed text the box would refuse comes back to that page alone, and queues nothing.
    const auto refusal = WhileServing([&client] {
        client.write(R"({"op":"tune","side":"SUB","text":"145,5"})");
        std::optional<std::string> message;
        // States may arrive ahead of the refusal and are skipped; the loop also ends when the
        // socket closes or stays silent past its patience.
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

// While the wire is busy (a receiver that has not answered yet) the pages' taps wait in the
// program for the link's turn: a dragged slider's waiting value gives way to its newer one,
// and past the bound a tap is answered to its page rather than dropped without a word.
TEST_F(WebPanelControlTest, TapsWaitingForTheLinksTurnAreBoundedAndASlidersValueIsOvertaken)
{
    // Set before start(), so that the window finds a port chosen and opens the fake one.
    store.settings().comPort = PortChoice::Port(1);
    const quint16 port = FreePort();
    start(QStringLiteral("127.0.0.1"), port, true, 2);
    const PanelLink& link = switcher->current()->driver().engine().link();
    // Waits until a command is out and unanswered. The fake port answers nothing by itself, so the
    // wire stays busy until the test replies.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return fakePort && fakePort->isOpen() && link.linkState == LinkState::AwaitingEcho; }, 10000));
    webtest::SocketClient client(port, "http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(WhileServing([&client] {
        client.handshake();
        return client.read();
    }));

    // Five values of one slider and twenty keys: one slider value and fifteen keys wait.
    const int refused = WhileServing([&client] {
        // Each value replaces the one still waiting, so the five take a single place.
        for (int volume = 1; volume <= 5; ++volume)
            client.write(R"({"op":"volume","side":"MAIN","value":)" + std::to_string(volume) + "}");
        for (int i = 0; i < 20; ++i)
            client.write(R"({"op":"key","key":"5"})");
        // A typed text the box refuses is answered at once, after the taps before it.
        client.write(R"({"op":"tune","side":"SUB","text":"abc"})");
        int n = 0;
        // Messages come in order, so the refusal of the last typed text marks the end of the
        // answers to all taps before it.
        while (const auto message = client.read()) {
            if (message->find(R"("side":"SUB","type":"refusal")") != std::string::npos)
                break;
            // Adds one for each tap turned away.
            n += message->find("Too many taps at once: this one was not sent") != std::string::npos;
        }
        return n;
    });
    // One slider value and twenty keys ask for 21 places; 16 are kept, so five keys are refused.
    EXPECT_EQ(refused, 5);
    // rfind with position 0 finds the text only at the start of a line, so this says that no line
    // begins with either command.
    for (const std::string& line : queued())
        EXPECT_TRUE(line.rfind("VA~KEY", 0) != 0 && line.rfind("VA~VOL0", 0) != 0)
            << line << ": nothing of the pages is queued while the wire is busy";

    // The receiver answers from now on: the waiting taps go out in turn with the polls, of
    // the slider only its last value.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // The condition plays the receiver as well: it answers the pending command, but only
            // once the previous answer has been read, so no command gets two.
            if (link.linkState == LinkState::AwaitingEcho && fakePort->incoming.empty())
                fakePort->answer(link.pendingCommand, "OK");
            const Lines lines = fakePort->lines();
            // Counts what went out on the port, not what is queued: the fifteen keys that were
            // kept, and none of the refused ones.
            return std::count(lines.begin(), lines.end(), "VA~KEY5") == 15;
        },
        20000));
    const Lines lines = fakePort->lines();
    // Side 0 and value 05, the last of the five slider values.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "VA~VOL005"), 1);
    for (const char* older : {"VA~VOL001", "VA~VOL002", "VA~VOL003", "VA~VOL004"}) {
        const Lines lines = fakePort->lines();
        EXPECT_EQ(std::find(lines.begin(), lines.end(), older), lines.end()) << older;
    }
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
    // The dialog can be found right after trigger(), so opening it does not block until it is
    // closed.
    auto* dialog = switcher->current()->findChild<WebPanelDialog*>();
    ASSERT_NE(dialog, nullptr);
    dialog->enabledBox()->setChecked(true);
    // Accepting saves and starts serving before it returns, so the checks below need no wait.
    dialog->accept();
    EXPECT_TRUE(web->isServing());
    EXPECT_TRUE(entry()->isChecked());
    EXPECT_EQ(entry()->toolTip(), QStringLiteral("Served at http://127.0.0.1:%1/").arg(port));
    // A fresh reader on the file shows that the choice was stored and not only held in memory.
    EXPECT_TRUE(QSettings(dir.filePath(QStringLiteral("vqr30-panel.conf")), QSettings::IniFormat)
                    .value(QStringLiteral("web/enabled"))
                    .toBool());

    // Kept to tell the new window from the old one; it is compared as a pointer and not used after
    // the switch.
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
    // The page was let in without a login, as no password is set yet.
    ASSERT_EQ(web->server().connectionCount(), 1u);
    // Address and port stay the same and only the password is new, yet the server must not keep
    // the connections it let in under the old terms.
    web->apply({true, QStringLiteral("127.0.0.1"), port, WebPanelDialog::PasswordChange::Set, QStringLiteral("new")});
    EXPECT_TRUE(web->isServing());
    EXPECT_EQ(web->server().connectionCount(), 0u);
    // Without a login the page is not let in again.
    webtest::SocketClient again(port, "http://127.0.0.1:" + std::to_string(port));
    // handshake() returns an error code, so true here means that the upgrade failed.
    EXPECT_TRUE(WhileServing([&again] { return bool(again.handshake()); }));
}

TEST_F(WebPanelControlTest, APortInUseUnticksTheEntryAndSaysWhy)
{
    // Keeps listening to the end of the test, so the port stays taken.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    ::testing::internal::CaptureStderr();
    // Serving is tried before a window exists, so the reason has to reach standard error as well
    // as the entry's tooltip.
    start(QStringLiteral("127.0.0.1"), taken.serverPort());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(web->isServing());
    EXPECT_FALSE(entry()->isChecked());
    EXPECT_TRUE(entry()->toolTip().contains(QString::number(taken.serverPort()))) << qPrintable(entry()->toolTip());
    EXPECT_NE(err.find(std::to_string(taken.serverPort())), std::string::npos) << err;
    // One line of output: the reason is said once and not repeated when the window picks up the
    // state.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // A port that is taken switches the choice off, unlike the missing password in the next test,
    // which leaves it on.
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
    // The password is turned into its hash on the way into the settings; the check on the file
    // below makes sure that the typed word is nowhere in it.
    EXPECT_TRUE(web->config().passwordHash.startsWith(QStringLiteral("pbkdf2-sha256$")));
    QFile conf(dir.filePath(QStringLiteral("vqr30-panel.conf")));
    ASSERT_TRUE(conf.open(QIODevice::ReadOnly));
    EXPECT_FALSE(conf.readAll().contains("secret"));
}

TEST_F(WebPanelControlTest, LoginsArePasswordCheckedOffTheProgramThreadTwoAtOnce)
{
    // The first check (the page's own login) goes through; the next ones wait for the test,
    // so they stay under way as long as it likes.
    Gate gate;
    // Atomic because checks run on threads of the pool, and shared because the check is copied
    // into the control.
    auto checks = std::make_shared<std::atomic<int>>(0);
    passwordCheck = [opened = gate.opened, checks](const QString& password, const QString& hash) {
        // The count rises first, so the first login sees 1 and passes, while the second and third
        // see 2 and 3 and wait for the gate.
        if (++*checks > 1)
            opened.wait();
        return PasswordMatches(password, hash);
    };
    // The comment marks where a message goes into the page; with nothing to say it vanishes, which
    // the plain form expected below relies on.
    writePage(QStringLiteral("login.html"), "<form><!--message--></form>");
    writePage(QStringLiteral("index.html"), "<title>panel</title>");
    const quint16 port = FreePort();
    start(QStringLiteral("127.0.0.1"), port, false);
    // Started switched off and without a password, then given both in one step, so the server
    // never runs open in this test.
    web->apply(
        {true, QStringLiteral("127.0.0.1"), port, WebPanelDialog::PasswordChange::Set, QStringLiteral("right one")});
    ASSERT_TRUE(web->isServing());

    webtest::HttpClient page(port);
    const auto pageLogin = WhileServing([&page] { return PostLogin(page, "password=right+one"); });
    ASSERT_TRUE(pageLogin);
    // A right password is answered with a redirect, and its headers carry the session's cookie.
    ASSERT_EQ(pageLogin->result_int(), 303u);
    const std::string cookie((*pageLogin)[webtest::http::field::set_cookie]);
    webtest::SocketClient socket(port, "http://127.0.0.1:" + std::to_string(port));
    socket.setCookie(cookie.substr(0, cookie.find(';')));
    // The read is tried only if the handshake succeeded, so true means let in and sent a first
    // state.
    ASSERT_TRUE(WhileServing([&socket] { return !socket.handshake() && socket.read(); }));

    webtest::HttpClient right(port);
    webtest::HttpClient wrong(port);
    // Started without waiting for the answers, since both logins must stay under way while the
    // test goes on.
    auto rightAnswer = std::async(std::launch::async, [&right] { return PostLogin(right, "password=right+one"); });
    auto wrongAnswer = std::async(std::launch::async, [&wrong] { return PostLogin(wrong, "password=guess"); });
    // Three is the page's own login plus these two, so both places for checks are now taken.
    ASSERT_TRUE(QTest::qWaitFor([&checks] { return checks->load() == 3; }, 10000));

    // Both checks under way: a third login is turned away at once, and the program serves on.
    webtest::HttpClient third(port);
    const auto busy = WhileServing([&third] { return PostLogin(third, "password=right+one"); });
    ASSERT_TRUE(busy);
    // 429 is the HTTP status for too many requests: the login is refused rather than queued.
    EXPECT_EQ(busy->result_int(), 429u);
    EXPECT_NE(busy->body().find("try again shortly"), std::string::npos) << busy->body();
    const auto index = WhileServing([&page] { return page.get("/"); });
    ASSERT_TRUE(index);
    EXPECT_EQ(index->result_int(), 200u);
    EXPECT_EQ(index->body(), "<form></form>") << "no cookie on this client: the login page";
    // With both checks still held, a receiver's reply must go through to the open socket, which it
    // could not if a check blocked this thread.
    switcher->current()->driver().receiver().takeReply("VA~FR0", "0145.625000");
    const auto state = WhileServing([&socket] {
        std::optional<std::string> message;
        while ((message = socket.read()) && message->find("0145.625000") == std::string::npos) {
        }
        return message;
    });
    EXPECT_TRUE(state) << "the receiver's reply reaches the page";
    // Still three: the login that was turned away never reached the check.
    EXPECT_EQ(checks->load(), 3);

    gate.open();
    // The client threads wait for answers that are given out on this thread, so their results are
    // fetched while the loop runs.
    const auto rightDone = WhileServing([&rightAnswer] { return rightAnswer.get(); });
    const auto wrongDone = WhileServing([&wrongAnswer] { return wrongAnswer.get(); });
    ASSERT_TRUE(rightDone && wrongDone);
    EXPECT_EQ(rightDone->result_int(), 303u);
    EXPECT_NE((*rightDone)[webtest::http::field::set_cookie].find("vqr30-session="), std::string::npos);
    // The wrong password gets its own answer, 401 with the words on the login page, although it
    // was checked side by side with the right one.
    EXPECT_EQ(wrongDone->result_int(), 401u);
    EXPECT_NE(wrongDone->body().find("Wrong password."), std::string::npos) << wrongDone->body();
}

TEST_F(WebPanelControlTest, AControlGoneWhileALoginIsCheckedLeavesNothingToAnswer)
{
    auto checks = std::make_shared<std::atomic<int>>(0);
    passwordCheck = [checks](const QString& password, const QString& hash) {
        ++*checks;
        return PasswordMatches(password, hash);
    };
    const quint16 port = FreePort();
    start(QStringLiteral("127.0.0.1"), port, false);
    web->apply(
        {true, QStringLiteral("127.0.0.1"), port, WebPanelDialog::PasswordChange::Set, QStringLiteral("right one")});
    webtest::HttpClient client(port);
    auto answer = std::async(std::launch::async, [&client] { return PostLogin(client, "password=right+one"); });
    // The count rises as the check begins, so from here on the login is known to be in the pool's
    // hands.
    ASSERT_TRUE(QTest::qWaitFor([&checks] { return checks->load() == 1; }, 10000));
    // The order of TearDown, done by hand: window, switcher, then the control; TearDown finds both
    // pointers empty afterwards.
    switcher->current()->close();
    switcher.reset();
    web.reset();
    // Delivers whatever was still posted, so an answer meant for the destroyed control would show
    // itself here.
    QCoreApplication::sendPostedEvents();
    // Can be fetched without serving, because the closed connection ends the client's read by
    // itself.
    EXPECT_FALSE(answer.get()) << "the connection closes unanswered";
}

TEST_F(WebPanelControlTest, APresetEditedInTheTablesWindowReachesThePagesAtOnce)
{
    const quint16 port = FreePort();
    start(QStringLiteral("127.0.0.1"), port, true, 2);
    webtest::SocketClient client(port, "http://127.0.0.1:" + std::to_string(port));
    ASSERT_TRUE(WhileServing([&client] { return !client.handshake() && client.read(); }));
    auto* tables = switcher->current();
    // Reads on until a message holds these words, skipping states sent before the change; the
    // result is empty if the socket ends or falls silent first.
    auto stateWith = [&client](const std::string& words) {
        return WhileServing([&client, words] {
            std::optional<std::string> message;
            while ((message = client.read()) && message->find(words) == std::string::npos) {
            }
            return message;
        });
    };

    // The memory dialog's OK: the page is shown the new title and frequency.
    tables->findChild<QCheckBox*>(QStringLiteral("mainMemoryBox"))->setChecked(true);
    // Queued before the click, because the click does not return while the modal dialog is open.
    // The dialog's own event loop runs this, fills in the fields and presses OK.
    QTimer::singleShot(0, tables, [] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Tower"));
        dialog->findChild<QLineEdit*>(QStringLiteral("frequencyEdit"))->setText(QStringLiteral("118.1"));
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
    });
    QTest::mouseClick(tables->findChild<QPushButton*>(QStringLiteral("mainPreset3")), Qt::LeftButton);
    // The text must match to the letter; Qt writes an object's keys in alphabetical order, so
    // frequency, name and slot follow each other.
    const auto edited = stateWith(R"({"frequency":"118.1","name":"Tower","slot":3})");
    EXPECT_TRUE(edited) << "the edit reaches the page";

    // A frequency list row dropped on a preset likewise.
    emit tables->findChild<PresetGrid*>(QStringLiteral("subPresetGrid"))->rowDropped(Side::Sub, 0, "Ground", "121.9");
    // The grid counts from 0 and the pages from 1, so the row dropped on index 0 appears as slot
    // 1.
    EXPECT_TRUE(stateWith(R"({"frequency":"121.9","name":"Ground","slot":1})")) << "the drop reaches the page";
}

}  // namespace
