// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables window end to end: a settings file in a scratch program folder, the real
// serial port on a pseudo-terminal linked there as COM3, the receiver model at the other
// end, the real event loop in between.
#include "AppSettings.h"
#include "FaultyReceiver.h"
#include "LinkMessages.h"
#include "SerialPort.h"
#include "SettingsStore.h"
#include "SidePanel.h"
#include "TablesWindow.h"
#include "TickWatch.h"

#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

constexpr int kPort = 3;
constexpr int kDeadlineMs = 8000;

// What the user saved before: a port, polling on, and presets of their own.
inline std::string SavedSettingsText()
{
    std::string text = "ComPort=3\r\nFrqPoling=1\r\nWinMode=4\r\n";
    for (int i = 0; i < 10; ++i)
        text += "pm_" + std::to_string(i) + "=Tower " + std::to_string(i) + "|118." + std::to_string(i) + "\r\n";
    for (int i = 0; i < 10; ++i)
        text += "ps_" + std::to_string(i) + "=Marine " + std::to_string(i) + "|156." + std::to_string(i) + "\r\n";
    return text;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Members are public: the fault tables reach them from their rows.
class TablesWindowRig : public ::testing::Test {
public:
    QTemporaryDir dir;
    // The settings store that main would own, fresh for each test.
    SettingsStore store{dir.path().toStdString()};
    Settings& AppSettings = store.settings();

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        folder = dir.path().toStdString();
        settingsPath = SettingsPath(folder);
        {
            std::ofstream out(settingsPath, std::ios::binary);
            out << SavedSettingsText();
        }
        LoadSettings(settingsPath, AppSettings);
        receiver = std::make_unique<FaultyReceiver>(folder, kPort);
        ASSERT_TRUE(receiver->ok()) << receiver->error();
    }

    void TearDown() override
    {
        closeWindow();
        receiver.reset();
    }

    // Opens the window as the program does; its load opens COM3 of the scratch folder.
    void openWindow()
    {
        LinkServices services;
        const QString programFolder = dir.path();
        services.makePort = [programFolder] { return std::make_unique<SerialPort>(programFolder); };
        services.notify = [this](LinkMessage message) { notes.push_back(LinkMessageText(message)); };
        services.settleMs = 0;
        form = new TablesWindow(store, std::move(services));
        form->show();
        // The log sees every reply the window handles.
        QObject::connect(
            &form->driver(), &LinkDriver::replyReceived, form,
            [this](const std::string& command, const std::string& reply) { replies.emplace_back(command, reply); });
        watch = std::make_unique<TickWatch>(form->driver().tickTimer());
    }

    void closeWindow()
    {
        watch.reset();
        if (!form)
            return;
        form->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete form.data();
    }

    QString shown(int side) const
    {
        return form->findChild<QLineEdit*>(SidePanel::nameOf(SideAt(side)) + QStringLiteral("FrequencyBox"))->text();
    }

    static QString asShown(long long hz) { return QString::fromStdString(ReceiverModel::formatFrequency(hz)); }

    // The MAIN frequency shows what the receiver holds, and the polls go round the two
    // frequencies. The rest of the full read (sixteen polls, eight seconds) is skipped:
    // the faults here meet the link alike in either phase.
    bool waitForSteadyLink()
    {
        const QString expected = asShown(receiver->model().side(0).frequencyHz);
        if (!QTest::qWaitFor([&] { return shown(0) == expected; }, kDeadlineMs))
            return false;
        PanelLink& link = form->driver().engine().link();
        link.pollStep = std::max(link.pollStep, 14);
        return true;
    }

    std::string replyTo(const std::string& command) const
    {
        for (auto it = replies.rbegin(); it != replies.rend(); ++it)
            if (it->first == command)
                return it->second;
        return "(none)";
    }

    std::string folder;
    std::string settingsPath;
    std::unique_ptr<FaultyReceiver> receiver;
    QPointer<TablesWindow> form;
    std::unique_ptr<TickWatch> watch;
    std::vector<QString> notes;
    std::vector<std::pair<std::string, std::string>> replies;
};

}  // namespace e2e
