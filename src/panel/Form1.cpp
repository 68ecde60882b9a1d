/*
 * Shows the receiver's front panel as a clickable picture and passes what the user presses to the
 * link. A press on the picture is looked up by position in the key map, a press on an overlay
 * carries that overlay's own command, and both end in the driver's addCommand. Replies come back
 * through the engine's onReply into showReply, which fills the two frequency fields. Construction
 * runs in a fixed order, since the menus register with the driver and the last step uses the
 * polling action; closing shuts the link down and saves the settings.
 */
#include "Form1.h"

#include "AppSettings.h"
#include "KeyMap.h"
#include "Overlay.h"
#include "PanelPicture.h"
#include "SvgPixmap.h"
#include "TextFit.h"
#include "Twips.h"
#include "UiFonts.h"
#include "frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>

#include <utility>

namespace {

constexpr QSize kClientSize(TwipsToPx(4740), TwipsToPx(9375));     // 316 x 625
constexpr QPoint kClientOnScreen(TwipsToPx(375), TwipsToPx(930));  // 25, 62

QFont FrequencyFont() { return QFont(QString::fromUtf8(kGothicFont), 24); }

QAction* NamedAction(QAction* action, const char* name)
{
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

}  // namespace

Form1::Form1(LinkServices services, std::string settingsPath, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      settingsPath_(std::move(settingsPath))
{
    setObjectName(QStringLiteral("Form1"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("VQ-R30"));
    // The application's icon, drawn once in main, serves every window.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(QIcon(SvgPixmap(QStringLiteral(":/assets/icon.svg"), QSize(64, 64))));

    // COMn links live beside the settings file, in the settings folder.
    const QString programFolder = QFileInfo(QString::fromStdString(settingsPath_)).absolutePath();
    driver_ = new LinkDriver(WindowKind::FrontPanel, LinkServices::defaults(programFolder, std::move(services)), this);
    driver_->engine().onReply = [this](const std::string& command, const std::string& reply) {
        showReply(command, reply);
    };
    // The dot also takes the old text away, so the first frequency after a reset is drawn even
    // when it equals the one shown before; showReply skips a text that is already there.
    driver_->onReset = [this] {
        for (QLabel* field : Text2)
            field->setText(QStringLiteral("."));
    };

    // The driver must exist before this point, because buildMenus hands it the COM entries. load()
    // comes last: it needs the Poling action, and it brings up the port only when the fields for
    // the replies are there.
    buildControls();
    buildMenus();
    placeOnScreen();
    load();
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientSize);
    setCentralWidget(client);

    Image1 = new PanelPicture(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    // Slightly larger than the client area (318 x 629 pixels against 316 x 625), so the right and
    // bottom edges are cut off. Its origin is the client's origin, which lets mouse positions on
    // the picture be compared directly with overlay places.
    Image1->setGeometry(TwipsRect(0, 0, 4770, 9435));
    Image1->setPixmap(SvgPixmap(QStringLiteral(":/assets/panel.svg"), Image1->size()));
    connect(Image1, &PanelPicture::pressed, this, &Form1::Image1_MouseDown);
    connect(Image1, &PanelPicture::moved, this, &Form1::Image1_MouseMove);

    for (std::size_t i = 0; i < kOverlays.size(); ++i) {
        auto* overlay = new Overlay(kOverlays[i], client);
        // Captured by value, since the press comes long after this loop's variables are gone.
        const std::string command = kOverlays[i].command;
        connect(overlay, &Overlay::pressed, this, [this, command] { driver_->addCommand(command); });
        overlays_[i] = overlay;
    }

    // The fields are 495 twips high but start only 480 apart, so they share one pixel row; the
    // second, raised last, covers it.
    const QRect fieldRects[2] = {TwipsRect(1320, 2520, 2415, 495), TwipsRect(1320, 3000, 2415, 495)};
    for (int i = 0; i < 2; ++i) {
        auto* field = new QLabel(client);
        field->setObjectName(QStringLiteral("Text2_%1").arg(i));
        field->setGeometry(fieldRects[i]);
        // Whatever the receiver sends is shown as it is, never as markup.
        field->setTextFormat(Qt::PlainText);
        // Read-only text the user can select and copy, as from a text field.
        field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        field->setFocusPolicy(Qt::ClickFocus);
        field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setContentsMargins(2, 0, 0, 0);
        field->setFont(FrequencyFont());
        // A label paints no background of its own by default; without this the picture would show
        // through behind the digits.
        field->setAutoFillBackground(true);
        QPalette palette = field->palette();
        palette.setColor(QPalette::Window, QColor(142, 138, 97));
        palette.setColor(QPalette::WindowText, Qt::black);
        field->setPalette(palette);
        Text2[i] = field;
    }
    // Fields over overlays over the picture.
    for (QLabel* field : Text2)
        field->raise();
}

void Form1::buildMenus()
{
    QMenuBar* bar = menuBar();

    QAction* frontPanel = NamedAction(bar->addAction(QStringLiteral("Panel operation")), "FrontPanel");
    frontPanel->setEnabled(false);  // this window itself

    QAction* detail = NamedAction(bar->addAction(QStringLiteral("Tables")), "Detail");
    // The window only announces the wish; whoever is connected to the signal does the switch.
    connect(detail, &QAction::triggered, this, [this] { emit switchRequested(2); });

    QMenu* settings = bar->addMenu(QStringLiteral("Settings"));
    settings->setObjectName(QStringLiteral("SettingsMenu"));
    NamedAction(settings->menuAction(), "Settings");

    QMenu* port = settings->addMenu(QStringLiteral("COM port"));
    port->setObjectName(QStringLiteral("PortMenu"));
    NamedAction(port->menuAction(), "Port");
    // The index is the port number, so COM[0] is not filled here.
    for (int i = 1; i <= 16; ++i) {
        QAction* entry = port->addAction(QStringLiteral("COM%1").arg(i));
        entry->setObjectName(QStringLiteral("COM_%1").arg(i));
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, [this, i] { driver_->comClick(i); });
        COM[i] = entry;
    }
    driver_->setComMenu(COM);

    Poling = NamedAction(settings->addAction(QStringLiteral("Freq. Read suspend")), "Poling");
    // Qt flips the mark of a checkable action before it emits triggered, so togglePolling finds
    // the new state already in the action.
    Poling->setCheckable(true);
    connect(Poling, &QAction::triggered, this, [this] { LinkDriver::togglePolling(Poling); });

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("HelpMenu"));
    NamedAction(help->menuAction(), "Help");
    QAction* version = NamedAction(help->addAction(QStringLiteral("Version")), "Version");
    connect(version, &QAction::triggered, this, [this] {
        frmAbout box(this);
        box.exec();
    });
}

// The client area, not the frame, goes to its fixed place on the screen.
void Form1::placeOnScreen()
{
    // Fixed at the size the client area and the menu bar need: every resize is undone.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Lays the window out now; otherwise the client's offset below the menu bar, read next, would
    // not be settled yet.
    layout()->activate();
    // With a menu bar 22 pixels high, for example, the client sits at (0, 22), so the window goes
    // to (25, 40) and the client lands on (25, 62).
    const QPoint clientInWindow = centralWidget()->mapTo(this, QPoint(0, 0));
    setGeometry(QRect(kClientOnScreen - clientInWindow, size()));
}

void Form1::load()
{
    AppSettings.WinMode.assign(1, '1');  // assign(): GCC 12 warns falsely on operator=(const char*)
    driver_->engine().reset();
    LinkDriver::syncPollingMark(Poling);
    driver_->loadPort();
}

void Form1::closeEvent(QCloseEvent* event)
{
    closeSteps();
    driver_->deleteWindowWhenSettled(this);
    event->accept();
}

// Saving comes after the shutdown, so that any setting the shutdown still changes is written too.
void Form1::closeSteps()
{
    driver_->shutdown();
    SaveSettings(settingsPath_);
}

// The key map is in twips: pixel (100, 200) is looked up as (1500, 3000). A position that belongs
// to no key gives null, and the press does nothing.
void Form1::Image1_MouseDown(QPoint pixel)
{
    if (const char* command = KeyCommandAt(PxToTwips(pixel.x()), PxToTwips(pixel.y())))
        driver_->addCommand(command);
}

// Each move sets every overlay afresh, so one the pointer has left is hidden in the same step that
// shows the one it entered.
void Form1::Image1_MouseMove(QPoint pixel)
{
    const int x = PxToTwips(pixel.x());
    const int y = PxToTwips(pixel.y());
    for (Overlay* overlay : overlays_)
        overlay->setVisible(OverlayCovers(overlay->place(), x, y));
}

// Gets the replies to all commands and picks out the two frequency reads, "VA~FR0" for the upper
// field and "VA~FR1" for the lower; the rest leave side at -1 and are ignored.
void Form1::showReply(const std::string& command, const std::string& reply)
{
    int side = -1;
    if (command == "VA~FR0")
        side = 0;
    else if (command == "VA~FR1")
        side = 1;
    if (side < 0)
        return;
    // Latin-1 maps every byte to a character, so nothing the receiver sends is lost.
    const QString text = QString::fromLatin1(reply.data(), static_cast<qsizetype>(reply.size()));
    // The same text again would only clear a selection the user is about to copy.
    if (Text2[side]->text() == text)
        return;
    // Wider than the field (1 GHz and more): a smaller size shows every digit.
    QLabel* field = Text2[side];
    // Fitting starts from the full-size font each time, so a shorter text after a long one grows
    // back.
    field->setFont(FontFitting(FrequencyFont(), text, field->contentsRect().width(), TextFit::Ink));
    field->setText(text);
}
