#include "WindowSwitcher.h"

#include "Form1.h"
#include "Form4.h"
#include "NetworkControl.h"
#include "PanelMenus.h"
#include "TextValue.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Visible windows, oldest first: the order in which their native windows were made.
std::vector<QWidget*> OpenWindows()
{
    const QWindowList order = QGuiApplication::topLevelWindows();
    std::vector<QWidget*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowHandle())
            open.push_back(w);
    std::sort(open.begin(), open.end(), [&order](QWidget* a, QWidget* b) {
        return order.indexOf(a->windowHandle()) < order.indexOf(b->windowHandle());
    });
    return open;
}

}  // namespace

WindowSwitcher::WindowSwitcher(std::string settingsPath, LinkServices services, NetworkControl* network,
                               QObject* parent)
    : QObject(parent), settingsPath_(std::move(settingsPath)), services_(std::move(services)), network_(network)
{
    // One line log for the whole session: it outlives the windows that feed it.
    if (!services_.lineLog)
        services_.lineLog = std::make_shared<LineLog>();
}

int WindowSwitcher::startMode(const std::string& winMode) { return NumberValue(winMode) == 1 ? 1 : 2; }

void WindowSwitcher::SwitchWindow(int mode)
{
    switching_ = true;

    // Network requests wait for the next window's link instead of the closing one's.
    if (network_)
        network_->backend().detach();
    // Read before the close steps end the wait: an unplugged receiver is not a lost one.
    LinkServices services = services_;
    services.stillWaitingFor = waitingForOfCurrent();
    std::vector<QWidget*> open = OpenWindows();
    if (!open.empty()) {
        const QString first = open.front()->objectName();
        if (first == QLatin1String("Form1") || first == QLatin1String("Form4"))
            open.front()->close();  // its close steps run here
    }

    // Wait for every window to go, without spinning: each pass sleeps until an event
    // comes or the wake-up timer fires.
    while (!OpenWindows().empty()) {
        QTimer wake;
        wake.setSingleShot(true);
        wake.start(50);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QMainWindow* window = nullptr;
    if (mode == 1) {
        auto* form = new Form1(services, settingsPath_);
        // Queued: the window must not be closed inside its own menu handler.
        connect(
            form, &Form1::switchRequested, this, [this, form](int m) { requestSwitch(form, m); }, Qt::QueuedConnection);
        attachNetwork(form, form->driver());
        window = form;
    } else {
        auto* form = new Form4(services, settingsPath_);
        connect(
            form, &Form4::switchRequested, this, [this, form](int m) { requestSwitch(form, m); }, Qt::QueuedConnection);
        attachNetwork(form, form->driver());
        window = form;
    }
    connect(window, &QObject::destroyed, this, &WindowSwitcher::windowGone);
    current_ = window;
    currentRaw_ = window;
    switching_ = false;
    window->show();
}

void WindowSwitcher::attachNetwork(QMainWindow* window, LinkDriver& driver)
{
    if (!network_)
        return;
    network_->backend().attach(&driver);
    auto* menus = window->findChild<PanelMenus*>();
    if (!menus)
        return;
    menus->showNetworkControl(network_->isEnabled(), network_->config().port);
    connect(menus, &PanelMenus::networkControlToggled, network_, &NetworkControl::setEnabled);
    connect(network_, &NetworkControl::enabledChanged, menus,
            [this, menus](bool on) { menus->showNetworkControl(on, network_->config().port); });
}

void WindowSwitcher::requestSwitch(const QObject* from, int mode)
{
    // Requests queued behind the first one come from a window that is closing or gone.
    if (switching_ || from != currentRaw_)
        return;
    SwitchWindow(mode);
}

void WindowSwitcher::closeStepsOfCurrent()
{
    if (auto* form = qobject_cast<Form1*>(current_.data()))
        form->closeSteps();
    else if (auto* tables = qobject_cast<Form4*>(current_.data()))
        tables->closeSteps();
}

int WindowSwitcher::waitingForOfCurrent() const
{
    if (auto* form = qobject_cast<Form1*>(current_.data()))
        return form->driver().waitingFor();
    if (auto* tables = qobject_cast<Form4*>(current_.data()))
        return tables->driver().waitingFor();
    return 0;
}

void WindowSwitcher::raiseCurrent()
{
    QMainWindow* window = current_;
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
    if (!switching_)
        emit lastWindowClosed();
}
