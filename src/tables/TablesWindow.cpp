// SPDX-License-Identifier: GPL-3.0-or-later
// The tables window's life: load, menus, link callbacks and close.
#include "TablesWindow.h"

#include "AppSettings.h"
#include "ClickLabel.h"
#include "FrequencyBox.h"

#include <QPushButton>
#include <QScrollBar>

#include <utility>

TablesWindow::TablesWindow(SettingsStore& store, LinkServices services, QWidget* parent)
    : PanelWindow(store, LinkProfile::Tables(), std::move(services), parent)
{
    setObjectName(QStringLiteral("TablesWindow"));

    buildControls();
    addMenus(PanelWindowKind::Tables, QStringLiteral("COM Port"));
    // Imported presets are in the settings: the buttons show their new titles.
    connect(menus_, &PanelMenus::presetsImported, this, [this] {
        for (int i = 0; i < 20; ++i)
            Command1[i]->setText(QString::fromStdString(settings_.slot(i)->title()));
    });

    driver_->receiver().observe([this](const ReplyNews& news) { showReply(news); });
    // With polling suspended nothing else would read a new frequency back.
    driver_->receiver().tuningReadsFrequencyBack = [this] { return settings_.polling == PollingSwitch::Suspended; };
    connect(driver_, &LinkDriver::echoSeen, this,
            [this] { Label4->setText(Label4->text() == QLatin1String(".") ? QString() : QStringLiteral(".")); });
    // The full read of the receiver's state is done: muting can now restore what it saved.
    connect(driver_, &LinkDriver::fullReadDone, this, [this] { Command2->setText(QStringLiteral("Mute")); });
    connect(driver_, &LinkDriver::receiverSilenceChanged, this, &TablesWindow::showStale);
    connect(driver_, &LinkDriver::linkReset, this, [this] {
        for (int side = 0; side < 2; ++side) {
            reportedFrequency_[side] = QStringLiteral(".");
            Text2[side]->setText(reportedFrequency_[side]);
        }
        resetWindowFields();
    });

    connectFrequencyEntry();
    connectVolumeSquelchMute();
    connectModeToneOutput();
    connectPresets();

    Form_Load();
}

TablesWindow::~TablesWindow() = default;

void TablesWindow::resetWindowFields()
{
    editingSide_ = -1;
    focusClicks_ = {0, 0};
    volFromReply_ = false;
    sqlFromReply_ = false;
}

void TablesWindow::Form_Load()
{
    settings_.windowKind = WindowKind::Tables;
    volFromReply_ = false;
    sqlFromReply_ = false;
    driver_->engine().reset();
    editingSide_ = -1;
    focusClicks_ = {0, 0};
    for (int i = 0; i < 20; ++i)
        Command1[i]->setText(QString::fromStdString(settings_.slot(i)->title()));
    listFromReply_ = false;
    menus_->syncPollingMark();
    driver_->loadPort();
}

bool TablesWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A bar that gains the focus brings its side's panel to the front.
    if (event->type() == QEvent::FocusIn && MovesBetweenControls(static_cast<QFocusEvent*>(event)->reason())) {
        for (int s = 0; s < 2; ++s)
            if (watched == HScrollVOL[s] || watched == HScrollSQL[s])
                Label1_Click(s);
    }
    return QMainWindow::eventFilter(watched, event);
}
