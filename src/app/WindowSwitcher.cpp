// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowSwitcher.h"

#include "FrequencyListWindow.h"
#include "FrontPanelWindow.h"
#include "NetworkControl.h"
#include "SettingsStore.h"
#include "TablesWindow.h"
#include "WebPanelControl.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

#include <memory>
#include <utility>

namespace {

bool AnyWindowOpen(const QWidget* besides)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != besides && w->isVisible() && w->windowHandle())
            return true;
    return false;
}

}  // namespace

WindowSwitcher::WindowSwitcher(SettingsStore& store, LinkServices services, NetworkControl* network, QObject* parent)
    : QObject(parent), store_(store), services_(WithSettings(store.settings(), std::move(services))), network_(network)
{
    // One line log for the whole session: it outlives the windows that feed it.
    if (!services_.lineLog)
        services_.lineLog = std::make_shared<LineLog>();
    // The network's frequency sets follow the windows' polling switch.
    if (network_)
        network_->backend().frequencyPolling = services_.frequencyPolling;
}

WindowSwitcher::~WindowSwitcher() = default;

int WindowSwitcher::startMode(WindowKind window) { return window == WindowKind::FrontPanel ? 1 : 2; }

void WindowSwitcher::switchTo(int mode)
{
    // Network requests wait for the next window's link instead of the closing one's.
    if (network_)
        network_->backend().detach();
    // Pages wait for the next window's receiver too.
    if (web_)
        web_->detach();
    Next next{mode, services_};
    // Read before the close steps end the wait: an unplugged receiver is not a lost one.
    if (current_)
        next.services.stillWaitingFor = current_->driver().waitingFor();
    next_ = std::move(next);

    if (PanelWindow* old = current_) {
        if (old->isVisible())
            old->close();  // its close steps run here
        // Gone now: nothing of its link is left on the stack.
        if (current_ && old->testAttribute(Qt::WA_DeleteOnClose))
            delete old;
    }
    openWhenClear();
}

void WindowSwitcher::openWhenClear()
{
    if (!next_ || currentRaw_ || AnyWindowOpen(list_)) {
        if (next_)
            qApp->installEventFilter(this);
        return;
    }
    qApp->removeEventFilter(this);
    const Next next = std::move(*next_);
    next_.reset();
    open(next);
}

bool WindowSwitcher::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
        QTimer::singleShot(0, this, &WindowSwitcher::openWhenClear);
    return QObject::eventFilter(watched, event);
}

void WindowSwitcher::open(const Next& next)
{
    PanelWindow* window = nullptr;
    if (next.mode == 1)
        window = new FrontPanelWindow(store_, next.services);
    else
        window = new TablesWindow(store_, next.services);
    // Queued: the window must not be closed inside its own menu handler.
    connect(
        window, &PanelWindow::switchRequested, this, [this, window](int m) { requestSwitch(window, m); },
        Qt::QueuedConnection);
    attachNetwork(*window);
    attachList(*window);
    attachWebPanel(*window);
    connect(window, &QObject::destroyed, this, &WindowSwitcher::windowGone);
    current_ = window;
    currentRaw_ = window;
    window->show();
    // The old window is gone by now, and with it the program's activation: ask for it, so
    // that the user's next keys and clicks go to the new window as they did to the old.
    window->activateWindow();
}

void WindowSwitcher::attachNetwork(PanelWindow& window)
{
    if (!network_)
        return;
    network_->backend().attach(&window.driver());
    PanelMenus* menus = window.menus();
    menus->showNetworkControl(network_->isEnabled(), network_->config().port);
    connect(menus, &PanelMenus::networkControlToggled, network_, &NetworkControl::setEnabled);
    connect(network_, &NetworkControl::enabledChanged, menus,
            [this, menus](bool on) { menus->showNetworkControl(on, network_->config().port); });
}

void WindowSwitcher::setWebPanel(WebPanelControl* web)
{
    web_ = web;
    if (current_)
        attachWebPanel(*current_);
}

void WindowSwitcher::attachWebPanel(PanelWindow& window)
{
    if (!web_)
        return;
    web_->attach(window.driver(), window.portStatus());
    PanelMenus* menus = window.menus();
    menus->showWebPanel(web_->isServing(), web_->entryTip());
    connect(menus, &PanelMenus::webPanelRequested, web_, [this, &window] { web_->openDialog(&window); });
    connect(menus, &PanelMenus::presetsImported, web_, &WebPanelControl::presetsChanged);
    connect(web_, &WebPanelControl::servingChanged, menus,
            [menus](bool on, const QString& tip) { menus->showWebPanel(on, tip); });
}

void WindowSwitcher::setFrequencyList(FrequencyListWindow* list)
{
    list_ = list;
    if (current_)
        attachList(*current_);
}

void WindowSwitcher::makeFrequencyListOnDemand(std::function<std::unique_ptr<FrequencyListWindow>()> make)
{
    makeList_ = std::move(make);
    if (current_)
        attachList(*current_);
}

FrequencyListWindow* WindowSwitcher::frequencyList()
{
    if (!list_ && makeList_ && !ownList_) {
        ownList_ = makeList_();
        list_ = ownList_.get();
        if (current_)
            list_->attach(&current_->driver());
    }
    return list_;
}

void WindowSwitcher::attachList(PanelWindow& window)
{
    if (!list_ && !makeList_)
        return;
    if (list_)
        list_->attach(&window.driver());
    PanelMenus* menus = window.menus();
    connect(menus, &PanelMenus::frequencyListRequested, this, [this, &window] {
        if (FrequencyListWindow* list = frequencyList())
            list->showBeside(&window);
    });
    connect(menus, &PanelMenus::addToListRequested, this, [this, &window](int side) {
        if (FrequencyListWindow* list = frequencyList()) {
            list->showBeside(&window);
            list->addCurrent(SideAt(side));
        }
    });
}

void WindowSwitcher::requestSwitch(const QObject* from, int mode)
{
    // Requests queued behind the first one come from a window that is closing or gone.
    if (next_ || from != currentRaw_)
        return;
    switchTo(mode);
}

void WindowSwitcher::closeStepsOfCurrent()
{
    if (current_)
        current_->closeSteps();
}

void WindowSwitcher::raiseCurrent()
{
    PanelWindow* window = current_;
    if (!window)
        return;
    // Un-minimized only: a maximized window stays maximized.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    if (QWidget* box = QApplication::activeModalWidget()) {
        box->raise();
        box->activateWindow();
    }
}

void WindowSwitcher::windowGone(QObject* window)
{
    if (window != currentRaw_)
        return;  // a window that a switch already replaced
    currentRaw_ = nullptr;
    if (next_)
        openWhenClear();
    else
        emit lastWindowClosed();
}
