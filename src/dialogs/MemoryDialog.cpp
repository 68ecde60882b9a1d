// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryDialog.h"

#include "FrequencyText.h"
#include "PresetText.h"
#include "Twips.h"
#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QWindow>

#include <limits>

namespace {

constexpr int kClientWidth = 3750;
constexpr int kClientHeight = 1530;

template <class W> W* place(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(TwipsRect(left, top, width, height));
    return w;
}

}  // namespace

MemoryDialog::MemoryDialog(Settings& settings, int index, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint),
      slot_(settings.slot(index))
{
    setObjectName(QStringLiteral("MemoryDialog"));
    setWindowTitle(QStringLiteral("Memory Setting"));
    setFixedSize(TwipsToPx(kClientWidth), TwipsToPx(kClientHeight));

    // Created in tab order: the focus starts in the title box.
    lblLabels[0] = place(new QLabel(QStringLiteral("Title"), this), QStringLiteral("lblLabels_0"), 105, 150, 1080, 270);
    Text1 = place(new QLineEdit(this), QStringLiteral("Text1"), 1290, 135, 2325, 345);
    lblLabels[1] =
        place(new QLabel(QStringLiteral("Frequency"), this), QStringLiteral("lblLabels_1"), 105, 540, 1080, 270);
    Text2 = place(new QLineEdit(this), QStringLiteral("Text2"), 1290, 525, 1845, 345);
    cmdOK = place(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("cmdOK"), 495, 1020, 1140, 390);
    cmdCancel =
        place(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cmdCancel"), 2100, 1020, 1140, 390);
    lblLabels[2] = place(new QLabel(QStringLiteral("MHz"), this), QStringLiteral("lblLabels_2"), 3240, 720, 360, 270);

    // Below the buttons; the dialog grows to show it only while there is something to say.
    lblHint = place(new QLabel(this), QStringLiteral("lblHint"), 105, kClientHeight, kClientWidth - 210, 0);
    lblHint->setWordWrap(true);
    QPalette p = lblHint->palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    lblHint->setPalette(p);
    lblHint->hide();

    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Cancel, Esc and the close box all reject: nothing is stored.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Text1, &QLineEdit::textChanged, this, [this] { checkTexts(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { checkTexts(); });

    // No length limit: an untouched long title must come back whole from OK.
    Text1->setMaxLength(std::numeric_limits<int>::max());
    Text2->setMaxLength(std::numeric_limits<int>::max());

    Form_Load();
    Text1->setFocus(Qt::OtherFocusReason);
}

void MemoryDialog::keepAbove(QWidget* window)
{
    above_ = window;
    winId();  // the native window, to tie it to the one it must stay above
    if (window && window->window()->windowHandle())
        windowHandle()->setTransientParent(window->window()->windowHandle());
}

void MemoryDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the screen, not on the window that opened it.
    const QWidget* like = above_ ? above_->window() : nullptr;
    const QScreen* screen = like ? like->screen() : QGuiApplication::primaryScreen();
    if (screen)
        CentreWindow(this, screen->availableGeometry(), like);
}

void MemoryDialog::Form_Load()
{
    if (slot_) {
        loadedTitle_ = slot_->title();
        loadedFrequency_ = slot_->frequency();
    }
    shownTitle_ = QString::fromStdString(loadedTitle_);
    shownFrequency_ = QString::fromStdString(loadedFrequency_);
    Text1->setText(shownTitle_);
    Text2->setText(shownFrequency_);
    checkTexts();
}

QString MemoryDialog::refusal(const QString& title, const QString& frequency)
{
    QStringList lines;
    const std::string inTitle = PresetTextSeparators(title.toStdString());
    const std::string inFrequency = PresetTextSeparators(frequency.toStdString());
    if (!inTitle.empty())
        lines << QStringLiteral("The title cannot contain %1.").arg(QString::fromStdString(inTitle));
    if (!inFrequency.empty())
        lines << QStringLiteral("The frequency cannot contain %1.").arg(QString::fromStdString(inFrequency));
    // A recall would tune another frequency than the one typed ("118,1" to 118 MHz). An
    // empty frequency stays allowed: it is how a preset is cleared.
    else if (const std::string problem = TypedFrequencyProblem(frequency.toStdString());
             !frequency.isEmpty() && !problem.empty())
        lines << QString::fromStdString(problem);
    return lines.join(QLatin1Char('\n'));
}

// Text the settings file cannot keep is not stored cut short, nor a frequency a recall
// would misread: OK waits until it is changed.
void MemoryDialog::checkTexts()
{
    const QString hint = refusal(Text1->text(), Text2->text());
    cmdOK->setEnabled(hint.isEmpty());
    lblHint->setText(hint);
    const int hintHeight = hint.isEmpty() ? 0 : lblHint->heightForWidth(lblHint->width()) + TwipsToPx(120);
    lblHint->resize(lblHint->width(), hintHeight);
    lblHint->setVisible(!hint.isEmpty());
    setFixedSize(TwipsToPx(kClientWidth), TwipsToPx(kClientHeight) + hintHeight);
}

void MemoryDialog::cmdOK_Click()
{
    if (!refusal(Text1->text(), Text2->text()).isEmpty())
        return;
    if (slot_) {
        const std::string title = Text1->text() == shownTitle_ ? loadedTitle_ : Text1->text().toStdString();
        const std::string frequency = Text2->text() == shownFrequency_ ? loadedFrequency_ : Text2->text().toStdString();
        slot_->set(title, frequency);
    }
    accept();
}
