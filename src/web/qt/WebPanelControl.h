// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The web panel at the program's level: it owns the server, outlives window switches, and
// reaches the receiver through whichever panel window is open, as a click there would.
// Every page is sent the whole state when it connects and again after each change, at
// most once per turn of the event loop. Its settings live in the [web] group of
// vqr30-panel.conf beside the settings file.
#include "WebPanelConfig.h"
#include "WebPanelDialog.h"
#include "WebPanelMessages.h"
#include "WebPanelSite.h"
#include "WebServer.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <memory>
#include <string>

class LinkDriver;
class PortStatusCaption;
class QWidget;
class SettingsStore;

class WebPanelControl : public QObject {
    Q_OBJECT
public:
    // pageFolder: where the page's files are, the program's resources but in tests.
    WebPanelControl(const QString& settingsFolder, SettingsStore& store, QObject* parent = nullptr,
                    const QString& pageFolder = QStringLiteral(":/web"));
    ~WebPanelControl() override;

    const WebPanelConfig& config() const { return config_; }
    bool isServing() const { return server_->isListening(); }
    WebServer& server() { return *server_; }
    // What the menu entry's tip says: where the panel is served, or why it is not.
    QString entryTip() const { return tip_; }

    // Serves the panel when the file says so. False (and a line on stderr) when it is on
    // but cannot be served.
    bool startFromConfig();
    // The dialog's OK: stores the choice, serves or stops accordingly. A new or cleared
    // password logs every page out.
    void apply(const WebPanelDialog::Choice& choice);
    // Opens the dialog over the window and applies its OK; returns at once.
    void openDialog(QWidget* over);
    void stop();

    // Follows the receiver and the port's words of the window open now; detach before it
    // closes. A window that goes away detaches itself.
    void attach(LinkDriver& driver, PortStatusCaption* portStatus);
    void detach();
    // The presets changed: pages are shown them.
    void presetsChanged() { scheduleState(); }

signals:
    void servingChanged(bool on, const QString& tip);

private:
    void serve();
    void store();
    void scheduleState();
    void sendState();
    std::string stateText();
    void takeMessage(WebClientId client, const std::string& text);
    void takeNews(const ReplyNews& news);

    QString configPath_;
    SettingsStore& store_;
    WebPanelConfig config_;
    WebPanelSite site_;
    QString tip_;
    QPointer<LinkDriver> driver_;
    QPointer<PortStatusCaption> portStatus_;
    int observer_ = 0;
    std::array<SetValues, 2> set_{};
    ReceiverState nothingRead_;  // what a page is shown while no window is open
    bool statePending_ = false;
    std::string lastState_;
    std::vector<QMetaObject::Connection> followed_;
    // Last: stopped and joined before anything its handlers use goes.
    std::unique_ptr<WebServer> server_;
};
