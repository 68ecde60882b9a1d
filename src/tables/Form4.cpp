// The tables window's life: load, menus, link callbacks and close.
#include "Form4.h"

#include "AppSettings.h"
#include "ClickLabel.h"
#include "FrequencyBox.h"
#include "SettingsFolderQt.h"
#include "frmAbout.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>

#include <utility>

// Builds the window around one LinkDriver, wires the menus, controls and engine callbacks to it,
// and ends in Form_Load, which resets the engine and has the driver load its port. From then on
// replies, echoes and resets come back through the callbacks, which capture this window. Closing
// shuts the driver down, saves the settings and hands the window's deletion to the driver; the
// destructor then clears the callbacks.
Form4::Form4(LinkServices services, std::string settingsPath, QWidget* parent)
    : QMainWindow(parent), settingsPath_(std::move(settingsPath))
{
    setObjectName(QStringLiteral("Form4"));
    setAttribute(Qt::WA_DeleteOnClose);

    driver_ =
        std::make_unique<LinkDriver>(WindowKind::Tables, LinkServices::defaults(SettingsFolder(), std::move(services)));

    buildControls();
    buildMenus();

    connect(FrontPanel, &QAction::triggered, this, [this] { emit switchRequested(1); });
    connect(Version, &QAction::triggered, this, [this] { frmAbout(this).exec(); });
    // The COM actions count from 1, and each lambda copies i, so an action passes on its own
    // number.
    for (int i = 1; i <= 16; ++i)
        connect(COM[i], &QAction::triggered, this, [this, i] { driver_->comClick(i); });
    connect(Poling, &QAction::triggered, this, [this] { LinkDriver::togglePolling(Poling); });
    driver_->setComMenu(COM);

    LinkEngine& engine = driver_->engine();
    engine.onReply = [this](const std::string& command, const std::string& reply) { showReply(command, reply); };
    // Each echo flips Label4 between a dot and nothing; any other text becomes the dot first.
    engine.onEcho = [this] { Label4->setText(Label4->text() == QLatin1String(".") ? QString() : QStringLiteral(".")); };
    // The full read of the receiver's state is done: muting can now restore what it saved.
    engine.onFullReadDone = [this] { Command2->setText(QStringLiteral("Mute")); };
    driver_->onReset = [this] {
        for (auto* box : Text2)
            box->setText(QStringLiteral("."));
        resetWindowFields();
    };

    connectFrequencyEntry();
    connectVolumeSquelchMute();
    connectModeToneOutput();
    connectPresets();

    // Comes last, so the callbacks and connections above are in place before the engine is reset.
    Form_Load();
}

Form4::~Form4()
{
    // The driver outlives nothing it calls back into.
    LinkEngine& engine = driver_->engine();
    engine.onReply = nullptr;
    engine.onEcho = nullptr;
    engine.onFullReadDone = nullptr;
    driver_->onReset = nullptr;
}

void Form4::resetWindowFields()
{
    // -1 means that neither side, 0 or 1, is being edited.
    editingSide_ = -1;
    focusClicks_ = {0, 0};
    volFromReply_ = false;
    sqlFromReply_ = false;
}

void Form4::Form_Load()
{
    AppSettings.WinMode = std::string("4");  // (a literal assign trips a gcc 12 false -Wrestrict)
    volFromReply_ = false;
    sqlFromReply_ = false;
    LinkEngine& engine = driver_->engine();
    engine.link().pollStep = LinkEngine::pollStartStep(WindowKind::Tables);
    engine.reset();
    editingSide_ = -1;
    focusClicks_ = {0, 0};
    // Slot i titles button i, so buttons and settings slots must keep the same order.
    for (int i = 0; i < 20; ++i)
        Command1[i]->setText(QString::fromStdString(AppSettings.slot(i)->title()));
    listFromReply_ = false;
    LinkDriver::syncPollingMark(Poling);
    driver_->loadPort();
}

void Form4::closeEvent(QCloseEvent* event)
{
    closeSteps();
    driver_->deleteWindowWhenSettled(this);
    event->accept();
}

void Form4::closeSteps()
{
    driver_->shutdown();
    SaveSettings(settingsPath_);
}

// Focus that returns with the window's activation or after a popup is left out, so coming back to
// the window does not switch panels. The event still goes on to the base class.
bool Form4::eventFilter(QObject* watched, QEvent* event)
{
    // A bar that gains the focus brings its side's panel to the front.
    if (event->type() == QEvent::FocusIn && MovesBetweenControls(static_cast<QFocusEvent*>(event)->reason())) {
        for (int s = 0; s < 2; ++s)
            if (watched == HScrollVOL[s] || watched == HScrollSQL[s])
                Label1_Click(s);
    }
    return QMainWindow::eventFilter(watched, event);
}
