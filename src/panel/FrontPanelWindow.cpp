// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrontPanelWindow.h"

#include "AppSettings.h"
#include "FittingLabel.h"
#include "KeyMap.h"
#include "Overlay.h"
#include "PanelPicture.h"
#include "PortStateLine.h"
#include "PortStatusCaption.h"
#include "RefusalNote.h"
#include "SvgPixmap.h"
#include "Twips.h"
#include "UiFonts.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QWheelEvent>

#include <algorithm>
#include <utility>

namespace {

constexpr QSize kClientSize(TwipsToPx(4740), TwipsToPx(9375));     // 316 x 625
constexpr QPoint kClientOnScreen(TwipsToPx(375), TwipsToPx(930));  // 25, 62
// Inside the picture's speaker grille (62, 470, 210 x 124 px): no key or knob there.
constexpr QRect kStateLineArea(68, 476, 198, 112);

QFont FrequencyFont() { return QFont(QString::fromUtf8(kGothicFont), 24); }

// The display's digits: black, faded while the receiver does not answer and they may be
// out of date.
const QColor kFreshDigits(Qt::black);
const QColor kStaleDigits(88, 86, 62);

constexpr int kWheelNotch = 120;  // angleDelta of one notch of a mouse wheel

// The picture's key a keyboard key presses, if any. The decimal point key is also the
// one marked CLR.
std::optional<Key> KeypadKeyFor(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return DigitKey(key - Qt::Key_0);
    switch (key) {
    case Qt::Key_Period:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return Key::Point;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        return Key::Enter;
    default:
        return std::nullopt;
    }
}

}  // namespace

FrontPanelWindow::FrontPanelWindow(SettingsStore& store, LinkServices services, QWidget* parent)
    : PanelWindow(store, LinkProfile::FrontPanel(), std::move(services), parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrontPanelWindow"));
    setWindowTitle(QStringLiteral("VQ-R30"));
    // The application's icon, drawn once in main, serves every window.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(QIcon(SvgPixmap(QStringLiteral(":/assets/icon.svg"), QSize(64, 64))));

    driver_->receiver().observe([this](const ReplyNews& news) { showReply(news); });
    connect(driver_, &LinkDriver::linkReset, this, [this] {
        for (FittingLabel* field : frequencyFields_)
            field->showText(QStringLiteral("."));
    });
    connect(driver_, &LinkDriver::receiverSilenceChanged, this, &FrontPanelWindow::showStale);

    buildControls();
    addMenus(PanelWindowKind::FrontPanel, QStringLiteral("COM port"));
    // The title is cut at this width: the same words go on the picture as well.
    connect(portStatus(), &PortStatusCaption::stateChanged, stateLine_, &PortStateLine::showState);
    placeOnScreen();
    load();
}

FrontPanelWindow::~FrontPanelWindow() = default;

void FrontPanelWindow::buildControls()
{
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientSize);
    setCentralWidget(client);

    picture_ = new PanelPicture(client);
    picture_->setObjectName(QStringLiteral("panelPicture"));
    picture_->setGeometry(TwipsRect(0, 0, 4770, 9435));
    picture_->setPixmap(SvgPixmap(QStringLiteral(":/assets/panel.svg"), picture_->size()));
    connect(picture_, &PanelPicture::pressed, this, &FrontPanelWindow::onPicturePressed);
    connect(picture_, &PanelPicture::moved, this, &FrontPanelWindow::onPictureMoved);
    // A click on the panel takes the keyboard back from a frequency field, whose keys
    // select and copy instead of pressing the panel's keys.
    picture_->setFocusPolicy(Qt::ClickFocus);
    picture_->installEventFilter(this);

    for (std::size_t i = 0; i < kOverlays.size(); ++i) {
        auto* overlay = new Overlay(kOverlays[i], client);
        overlay->setFocusPolicy(Qt::ClickFocus);
        overlay->installEventFilter(this);
        connect(overlay, &Overlay::pressed, this, [this, place = kOverlays[i]] {
            if (place.key)
                driver_->receiver().press(*place.key);
            else
                driver_->receiver().turn(place.step.knob, place.step.ring, place.step.direction);
        });
        overlays_[i] = overlay;
    }

    const QRect fieldRects[2] = {TwipsRect(1320, 2520, 2415, 495), TwipsRect(1320, 3000, 2415, 495)};
    for (int i = 0; i < 2; ++i) {
        // The box is the field as seen; the label in it may reach past its top and bottom.
        const QString side = i == 0 ? QStringLiteral("main") : QStringLiteral("sub");
        auto* box = new QWidget(client);
        box->setObjectName(side + QStringLiteral("FrequencyBox"));
        box->setGeometry(fieldRects[i]);
        box->setAutoFillBackground(true);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, QColor(142, 138, 97));
        palette.setColor(QPalette::WindowText, kFreshDigits);
        box->setPalette(palette);
        auto* field = new FittingLabel(box);
        field->setObjectName(side + QStringLiteral("Frequency"));
        field->setPalette(palette);
        // Whatever the receiver sends is shown as it is, never as markup.
        field->setTextFormat(Qt::PlainText);
        // Read-only text the user can select and copy, as from a text field.
        field->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        field->setFocusPolicy(Qt::ClickFocus);
        field->setBaseFont(FrequencyFont());
        frequencyFields_[i] = field;
    }
    // Fields over overlays over the picture.
    for (FittingLabel* field : frequencyFields_)
        field->parentWidget()->raise();

    stateLine_ = new PortStateLine(kStateLineArea, client);
}

// The client area, not the frame, goes to its fixed place on the screen.
void FrontPanelWindow::placeOnScreen()
{
    // Fixed at the size the client area and the menu bar need: every resize is undone.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();
    const QPoint clientInWindow = centralWidget()->mapTo(this, QPoint(0, 0));
    setGeometry(QRect(kClientOnScreen - clientInWindow, size()));
}

void FrontPanelWindow::load()
{
    settings_.windowKind = WindowKind::FrontPanel;
    driver_->engine().reset();
    menus_->syncPollingMark();
    driver_->loadPort();
}

bool FrontPanelWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        const QPointF inClient = widget->mapTo(centralWidget(), wheel->position());
        // The picture fills the client area from its corner: client pixels are picture pixels.
        if (wheelAt(PixelOf(inClient), wheel->angleDelta().y())) {
            wheel->accept();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool FrontPanelWindow::wheelAt(QPoint pixel, int angleDelta)
{
    const OverlayPlace* half = RingHalfAt(PxToTwips(pixel.x()), PxToTwips(pixel.y()));
    const auto sameRing = [](const OverlayPlace* a, const OverlayPlace* b) {
        return a && b && a->step.knob == b->step.knob && a->step.ring == b->step.ring;
    };
    if (!sameRing(half, wheelRing_))
        wheelRest_ = 0;
    wheelRing_ = half;
    if (!half)
        return false;
    wheelRest_ += angleDelta;
    const auto turn = [this](RingStep step) { driver_->receiver().turn(step.knob, step.ring, step.direction); };
    for (; wheelRest_ >= kWheelNotch; wheelRest_ -= kWheelNotch)
        turn(WheelStep(*half, true));
    for (; wheelRest_ <= -kWheelNotch; wheelRest_ += kWheelNotch)
        turn(WheelStep(*half, false));
    return true;
}

void FrontPanelWindow::keyPressEvent(QKeyEvent* event)
{
    // A frequency field with the keyboard keeps its keys to itself, and so does an open
    // menu: both pass the keys they do not use on to the window.
    // Ctrl, Alt and the like belong to shortcuts; Shift and the keypad are still keys.
    const Qt::KeyboardModifiers other = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool inField =
        std::find(frequencyFields_.begin(), frequencyFields_.end(), focusWidget()) != frequencyFields_.end();
    const bool menuOpen = QApplication::activePopupWidget() != nullptr;
    const std::optional<Key> key = other || inField || menuOpen ? std::nullopt : KeypadKeyFor(event->key());
    if (!key) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    event->accept();
    driver_->receiver().press(*key);
}

void FrontPanelWindow::onPicturePressed(QPoint pixel)
{
    if (const auto key = KeyAt(PxToTwips(pixel.x()), PxToTwips(pixel.y())))
        driver_->receiver().press(*key);
}

void FrontPanelWindow::onPictureMoved(QPoint pixel)
{
    const int x = PxToTwips(pixel.x());
    const int y = PxToTwips(pixel.y());
    for (Overlay* overlay : overlays_)
        overlay->setVisible(OverlayCovers(overlay->place(), x, y));
}

void FrontPanelWindow::showStale(bool stale)
{
    for (FittingLabel* field : frequencyFields_) {
        QPalette palette = field->palette();
        palette.setColor(QPalette::WindowText, stale ? kStaleDigits : kFreshDigits);
        field->setPalette(palette);
    }
}

void FrontPanelWindow::showReply(const ReplyNews& news)
{
    // A key the receiver turned down is said over the display, where the eye is.
    if (news.refusal) {
        if (!refusalNote_)
            refusalNote_ = new RefusalNote(this);
        refusalNote_->showAt(
            frequencyFields_[1]->parentWidget(),
            QStringLiteral("The receiver refused %1 (NG)").arg(QString::fromStdString(news.refusal->words)),
            kRefusalNoteMs);
        return;
    }
    if (news.fact != Fact::Frequency)
        return;
    const int side = SideIndex(news.side);
    const std::string& reply = driver_->receiver().state().side(news.side).frequencyText;
    // Latin-1 maps every byte to a character, so nothing the receiver sends is lost.
    const QString text = QString::fromLatin1(reply.data(), static_cast<qsizetype>(reply.size()));
    // The same text again would only clear a selection the user is about to copy.
    if (frequencyFields_[side]->text() == text)
        return;
    // Wider than the field (1 GHz and more), or a font taller than it: a smaller size
    // shows every glyph.
    frequencyFields_[side]->showText(text);
}
