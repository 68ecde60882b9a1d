// SPDX-License-Identifier: GPL-3.0-or-later
#include "WebPanelControl.h"

#include "AppSettings.h"
#include "FrequencyText.h"
#include "LinkDriver.h"
#include "PasswordHash.h"
#include "PortStatusCaption.h"
#include "Receiver.h"
#include "SettingsStore.h"

#include <QDir>
#include <QMetaObject>

#include <cstdio>
#include <utility>

namespace {

// The settings' slots: MAIN's ten, then SUB's.
std::array<SidePresets, 2> PresetsOf(Settings& settings)
{
    std::array<SidePresets, 2> presets;
    for (int i = 0; i < 2 * kWebPresetSlots; ++i)
        if (const PresetSlot* slot = settings.slot(i))
            presets[static_cast<std::size_t>(i / kWebPresetSlots)][static_cast<std::size_t>(i % kWebPresetSlots)] = {
                slot->title(), slot->frequency()};
    return presets;
}

}  // namespace

WebPanelControl::WebPanelControl(const QString& settingsFolder, SettingsStore& store, QObject* parent,
                                 const QString& pageFolder, PasswordCheckPool::Check passwordCheck)
    : QObject(parent), configPath_(QDir(settingsFolder).filePath(QStringLiteral("vqr30-panel.conf"))), store_(store),
      config_(WebPanelConfig::read(configPath_)), site_(pageFolder), passwordChecks_(std::move(passwordCheck))
{
    site_.setPasswordHash(config_.passwordHash);
    WebHandlers handlers;
    handlers.respondLater = [this](const WebRequest& request, WebReply reply) { respond(request, std::move(reply)); };
    handlers.acceptSocket = [this](const WebRequest& request) { return site_.acceptSocket(request); };
    handlers.socketOpened = [this](WebClientId client) { server_->send(client, stateText()); };
    handlers.socketMessage = [this](WebClientId client, const std::string& text) { takeMessage(client, text); };
    handlers.socketClosed = [](WebClientId) {};
    server_ = std::make_unique<WebServer>(std::move(handlers), [this](std::function<void()> call) {
        QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
    });
    tip_ = QStringLiteral("Off");
}

WebPanelControl::~WebPanelControl()
{
    server_->stop();
    detach();
}

bool WebPanelControl::startFromConfig()
{
    if (!config_.enabled)
        return true;
    serve();
    emit servingChanged(isServing(), tip_);
    return isServing();
}

void WebPanelControl::serve()
{
    if (!IsLoopbackAddress(config_.address) && !config_.hasPassword()) {
        tip_ = QStringLiteral("Not served: on %1 the web panel needs a password").arg(config_.address);
        std::fprintf(stderr, "vqr30-panel: web panel: not served on %s without a password\n",
                     qPrintable(config_.address));
        return;
    }
    if (const auto why = server_->start(config_.address.toStdString(), config_.port)) {
        tip_ = QStringLiteral("Off: %1").arg(QString::fromStdString(*why));
        std::fprintf(stderr, "vqr30-panel: web panel: %s\n", why->c_str());
        // As the network control: a port that is taken turns the switch off.
        config_.enabled = false;
        store();
        return;
    }
    lastState_.clear();
    tip_ = QStringLiteral("Served at %1").arg(WebPanelDialog::addressToOpen(config_.address, server_->port()));
}

void WebPanelControl::store()
{
    const QString why = config_.write(configPath_);
    if (!why.isEmpty())
        std::fprintf(stderr, "vqr30-panel: web panel: %s\n", qPrintable(why));
}

void WebPanelControl::respond(const WebRequest& request, WebReply reply)
{
    SiteAnswer answer = site_.answerOrLogin(request);
    auto* login = std::get_if<LoginAttempt>(&answer);
    if (!login) {
        reply(std::get<WebResponse>(std::move(answer)));
        return;
    }
    const bool started =
        passwordChecks_.start(login->password, login->hash, [this, login = *login, reply](bool matches) {
            reply(site_.finishLogin(login, matches));
        });
    if (!started)
        reply(site_.busyLogin());
}

void WebPanelControl::apply(const WebPanelDialog::Choice& choice)
{
    const bool moved = choice.address != config_.address || choice.port != config_.port;
    // Pages let in under the old password must log in again: their sockets close too.
    const bool passwordChanged = choice.password != WebPanelDialog::PasswordChange::Keep;
    config_.enabled = choice.enabled;
    config_.address = choice.address;
    config_.port = static_cast<quint16>(choice.port);
    if (choice.password == WebPanelDialog::PasswordChange::Set)
        config_.passwordHash = HashPassword(choice.newPassword);
    else if (choice.password == WebPanelDialog::PasswordChange::Clear)
        config_.passwordHash.clear();
    site_.setPasswordHash(config_.passwordHash);
    store();
    // Pages stay connected through any other change.
    if (isServing() && (moved || passwordChanged || !config_.enabled))
        server_->stop();
    if (!config_.enabled)
        tip_ = QStringLiteral("Off");
    else if (!isServing())
        serve();
    emit servingChanged(isServing(), tip_);
}

void WebPanelControl::openDialog(QWidget* over)
{
    WebPanelDialog::Values values;
    values.enabled = config_.enabled;
    values.address = config_.address;
    values.port = config_.port;
    values.hasPassword = config_.hasPassword();
    values.servingState = tip_;
    values.servingProblem = config_.enabled ? !isServing() : tip_.startsWith(QStringLiteral("Off:"));
    auto* dialog = new WebPanelDialog(values, over);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, over] {
        const WebPanelDialog::Choice choice = dialog->choice();
        apply(choice);
        // A port that is taken is only found by trying: the dialog comes back to say so.
        if (choice.enabled && !isServing())
            openDialog(over);
    });
    dialog->open();
}

void WebPanelControl::stop()
{
    server_->stop();
    tip_ = QStringLiteral("Off");
}

void WebPanelControl::attach(LinkDriver& driver, PortStatusCaption* portStatus)
{
    detach();
    driver_ = &driver;
    portStatus_ = portStatus;
    observer_ = driver.receiver().observe([this](const ReplyNews& news) { takeNews(news); });
    // The pages' operations take turns with the polls, as the network clients' lines do.
    driver.setPageSource([this] { return runNextOperation(); });
    // The receiver goes with its driver: nothing is left to forget then.
    followed_.push_back(connect(&driver, &QObject::destroyed, this, [this] {
        observer_ = 0;
        detach();
    }));
    followed_.push_back(connect(&driver, &LinkDriver::linkReset, this, [this] {
        set_ = {};
        scheduleState();
    }));
    if (portStatus)
        followed_.push_back(connect(portStatus, &PortStatusCaption::stateChanged, this, [this] { scheduleState(); }));
    scheduleState();
}

void WebPanelControl::detach()
{
    for (const QMetaObject::Connection& c : followed_)
        disconnect(c);
    followed_.clear();
    if (driver_ && observer_)
        driver_->receiver().forget(observer_);
    if (driver_)
        driver_->setPageSource(nullptr);
    // Taps meant for the window that went are not sent to the next one.
    waiting_.clear();
    observer_ = 0;
    driver_ = nullptr;
    portStatus_ = nullptr;
    set_ = {};
    scheduleState();
}

void WebPanelControl::takeNews(const ReplyNews& news)
{
    if (news.refusal && isServing())
        server_->broadcast(RefusalMessage(news.refusal->side, news.refusal->words));
    // A read says what the receiver holds now, whatever a page set before.
    if (news.fact) {
        SetValues& set = set_[static_cast<std::size_t>(SideIndex(news.side))];
        if (*news.fact == Fact::Volume)
            set.volume.reset();
        else if (*news.fact == Fact::Squelch)
            set.squelch.reset();
        else if (*news.fact == Fact::Mode)
            set.mode.reset();
    }
    scheduleState();
}

void WebPanelControl::takeMessage(WebClientId client, const std::string& text)
{
    if (!driver_)
        return;
    const std::optional<PageOp> op = ParsePageOp(text);
    if (!op)
        return;
    // Without an open port a tap does what a click does then, at once.
    if (!driver_->port().isOpen()) {
        apply(client, *op);
        return;
    }
    // A typed frequency the box would refuse is answered at once: it never waits.
    if (const auto* tune = std::get_if<TuneOp>(&*op)) {
        const std::string problem = TypedFrequencyProblem(tune->text);
        if (!problem.empty()) {
            server_->send(client, RefusalMessage(tune->side, problem));
            return;
        }
    }
    // A dragged slider sends a value a step: one still waiting gives way to the newer.
    if (const auto* level = std::get_if<LevelOp>(&*op)) {
        for (WaitingOperation& w : waiting_) {
            auto* older = std::get_if<LevelOp>(&w.op);
            if (older && older->side == level->side && older->level == level->level) {
                *older = *level;
                w.client = client;
                return;
            }
        }
    }
    if (waiting_.size() >= kMostWaiting) {
        server_->send(client, RefusalMessage(std::nullopt, "Too many taps at once: this one was not sent"));
        return;
    }
    waiting_.push_back({client, *op});
}

bool WebPanelControl::runNextOperation()
{
    while (driver_ && !waiting_.empty()) {
        const WaitingOperation next = std::move(waiting_.front());
        waiting_.pop_front();
        const int before = driver_->engine().queuedCount();
        apply(next.client, next.op);
        if (driver_ && driver_->engine().queuedCount() != before)
            return true;
    }
    return false;
}

void WebPanelControl::apply(WebClientId client, const PageOp& op)
{
    const std::array<SidePresets, 2> presets = PresetsOf(store_.settings());
    if (const auto refusal = ApplyPageOp(op, driver_->receiver(), presets, set_)) {
        const auto* tune = std::get_if<TuneOp>(&op);
        server_->send(client, RefusalMessage(tune ? std::optional<Side>(tune->side) : std::nullopt, *refusal));
        return;
    }
    scheduleState();
}

void WebPanelControl::scheduleState()
{
    if (statePending_ || !isServing())
        return;
    statePending_ = true;
    QMetaObject::invokeMethod(this, &WebPanelControl::sendState, Qt::QueuedConnection);
}

void WebPanelControl::sendState()
{
    statePending_ = false;
    if (!isServing())
        return;
    // With nobody connected there is no one to tell; a page that opens is sent the state
    // then, and what was sent last no longer stands for what pages show.
    if (server_->connectionCount() == 0) {
        lastState_.clear();
        return;
    }
    std::string state = stateText();
    // A poll that read what was known already changes nothing a page shows.
    if (state == lastState_)
        return;
    lastState_ = state;
    server_->broadcast(std::move(state));
}

std::string WebPanelControl::stateText()
{
    const std::array<SidePresets, 2> presets = PresetsOf(store_.settings());
    const QString words = portStatus_ ? portStatus_->stateText() : QStringLiteral("no panel window is open");
    return StateMessage({driver_ ? driver_->receiver().state() : nothingRead_, set_, presets, words.toStdString()});
}
