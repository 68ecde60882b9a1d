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
    place(new QLabel(QStringLiteral("Title"), this), QStringLiteral("titleLabel"), 105, 150, 1080, 270);
    titleEdit_ = place(new QLineEdit(this), QStringLiteral("titleEdit"), 1290, 135, 2325, 345);
    place(new QLabel(QStringLiteral("Frequency"), this), QStringLiteral("frequencyLabel"), 105, 540, 1080, 270);
    frequencyEdit_ = place(new QLineEdit(this), QStringLiteral("frequencyEdit"), 1290, 525, 1845, 345);
    okButton_ = place(new QPushButton(QStringLiteral("OK"), this), QStringLiteral("okButton"), 495, 1020, 1140, 390);
    cancelButton_ =
        place(new QPushButton(QStringLiteral("Cancel"), this), QStringLiteral("cancelButton"), 2100, 1020, 1140, 390);
    place(new QLabel(QStringLiteral("MHz"), this), QStringLiteral("unitLabel"), 3240, 720, 360, 270);

    // Below the buttons; the dialog grows to show it only while there is something to say.
    hint_ = place(new QLabel(this), QStringLiteral("hint"), 105, kClientHeight, kClientWidth - 210, 0);
    hint_->setWordWrap(true);
    QPalette p = hint_->palette();
    p.setColor(QPalette::WindowText, QColor(192, 0, 0));
    hint_->setPalette(p);
    hint_->hide();

    okButton_->setDefault(true);
    connect(okButton_, &QPushButton::clicked, this, [this] { onOkClicked(); });
    // Cancel, Esc and the close box all reject: nothing is stored.
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    connect(titleEdit_, &QLineEdit::textChanged, this, [this] { checkTexts(); });
    connect(frequencyEdit_, &QLineEdit::textChanged, this, [this] { checkTexts(); });

    // No length limit: an untouched long title must come back whole from OK.
    titleEdit_->setMaxLength(std::numeric_limits<int>::max());
    frequencyEdit_->setMaxLength(std::numeric_limits<int>::max());

    showSlot();
    titleEdit_->setFocus(Qt::OtherFocusReason);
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

void MemoryDialog::showSlot()
{
    if (slot_) {
        loadedTitle_ = slot_->title();
        loadedFrequency_ = slot_->frequency();
    }
    shownTitle_ = QString::fromStdString(loadedTitle_);
    shownFrequency_ = QString::fromStdString(loadedFrequency_);
    titleEdit_->setText(shownTitle_);
    frequencyEdit_->setText(shownFrequency_);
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
    const QString hint = refusal(titleEdit_->text(), frequencyEdit_->text());
    okButton_->setEnabled(hint.isEmpty());
    hint_->setText(hint);
    const int hintHeight = hint.isEmpty() ? 0 : hint_->heightForWidth(hint_->width()) + TwipsToPx(120);
    hint_->resize(hint_->width(), hintHeight);
    hint_->setVisible(!hint.isEmpty());
    setFixedSize(TwipsToPx(kClientWidth), TwipsToPx(kClientHeight) + hintHeight);
}

void MemoryDialog::onOkClicked()
{
    if (!refusal(titleEdit_->text(), frequencyEdit_->text()).isEmpty())
        return;
    if (slot_) {
        const std::string title = titleEdit_->text() == shownTitle_ ? loadedTitle_ : titleEdit_->text().toStdString();
        const std::string frequency =
            frequencyEdit_->text() == shownFrequency_ ? loadedFrequency_ : frequencyEdit_->text().toStdString();
        slot_->set(title, frequency);
    }
    accept();
}
