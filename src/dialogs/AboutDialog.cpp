// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDialog.h"

#include "SvgPixmap.h"
#include "Twips.h"
#include "WindowPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

#ifndef VQ_VERSION_MAJOR
#error "VQ_VERSION_MAJOR/MINOR/PATCH come from the project version"
#endif

namespace {

constexpr const char* kTitle = "VARIMO VQ-R30 Control Panel";

// Texts are long for their boxes in some fonts; step the font down until the text fits:
// wrapped within the height, or on one line within the width.
bool Fits(const QLabel* label)
{
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height();
    const QFontMetrics metrics(label->font());
    return metrics.horizontalAdvance(label->text()) <= label->contentsRect().width()
        && metrics.height() <= label->contentsRect().height();
}

void FitText(QLabel* label)
{
    QFont font = label->font();
    for (qreal pt = font.pointSizeF(); pt >= 6.0 && !Fits(label); pt -= 0.5) {
        font.setPointSizeF(pt);
        label->setFont(font);
    }
}

QFrame* EtchedLine(QWidget* parent, QRect rect, const QColor& colour)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    line->setGeometry(rect);
    return line;
}

}  // namespace

const char* const AboutDialog::kDescriptionEnglish =
    "An optional MKC-3 cable is required for use with VQ-R30. Please be sure to set the correct COM port "
    "assigned to MKC-3 and select\r\n"
    "\"enable\" at the remote COM port setting under the <KEY ASSIGNMENT> menu in the set mode in advance to "
    "use this program. To enter frequencies other than AUTO step-setting orders, please select 50Hz-step "
    "manually in advance.";

const char* const AboutDialog::kDescriptionJapanese =
    "VQ-R30をMKC-3でパソコンにつないで使用します。MKC-3に割り当てられたCOMポート番号をツールバーのSettings "
    "で設定してからお使い下さい。また、VQ-R30のセットモード、＜キー操作設定＞でリモート通信ポート設定を「有効」"
    "にして下さい。AUTO設定以外のステップで周波数を入力したいときは、予めVQ-R30のステップ変更設定で50Hzを選んで"
    "からお使いください。";

QString AboutDialog::versionLine(int major, int minor, int revision)
{
    return QStringLiteral("Version %1.%2.%3").arg(major).arg(minor).arg(revision);
}

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutDialog"));
    setModal(true);
    setFixedSize(TwipsToPx(7695), TwipsToPx(4860));

    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("picture"));
    picture_->setGeometry(TwipsRect(240, 120, 1185, 2205));
    picture_->setPixmap(SvgPixmap(QStringLiteral(":/assets/about.svg"), picture_->size()));

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setGeometry(TwipsRect(1800, 240, 3885, 480));
    QFont titleFont = title_->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title_->setFont(titleFont);

    version_ = new QLabel(this);
    version_->setObjectName(QStringLiteral("version"));
    version_->setGeometry(TwipsRect(1800, 780, 3885, 225));

    const QRect descriptionRects[2] = {TwipsRect(1800, 2640, 5685, 1170), TwipsRect(1800, 1200, 5685, 1365)};
    const QString descriptions[2] = {QString::fromUtf8(kDescriptionJapanese), QString::fromUtf8(kDescriptionEnglish)};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(i == 0 ? QStringLiteral("japaneseDescription") : QStringLiteral("englishDescription"));
        // Plain text: "<KEY ASSIGNMENT>" must not be taken for markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(descriptionRects[i]);
        // A label breaks lines at LF; the CR of the CR LF pair would show as a stray glyph.
        label->setText(QString(descriptions[i]).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        FitText(label);
        descriptions_[i] = label;
    }

    // Etched separator: a grey line with a white one just below it.
    EtchedLine(this, QRect(TwipsToPx(75), TwipsToPx(3885), TwipsToPx(7560) - TwipsToPx(75), 1), QColor(128, 128, 128))
        ->setObjectName(QStringLiteral("etchedShadow"));
    EtchedLine(this, QRect(TwipsToPx(105), TwipsToPx(3900), TwipsToPx(7560) - TwipsToPx(105), 2), Qt::white)
        ->setObjectName(QStringLiteral("etchedHighlight"));

    okButton_ = new QPushButton(QStringLiteral("OK"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(TwipsRect(6045, 4065, 1380, 345));
    okButton_->setDefault(true);
    okButton_->setAutoDefault(true);
    // OK is also the cancel button: Esc lands in reject(), which closes just the same.
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);

    setWindowTitle(QString::fromUtf8(kTitle) + QStringLiteral(" Version information"));
    version_->setText(versionLine(VQ_VERSION_MAJOR, VQ_VERSION_MINOR, VQ_VERSION_PATCH));
    title_->setText(QString::fromUtf8(kTitle));
    FitText(title_);
}

void AboutDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Centred on the window that opened it, but never pushed off the screen: the front
    // panel window is narrower than the box and sits near the left edge.
    if (QWidget* opener = parentWidget()) {
        const QWidget* top = opener->window();
        CentreWindow(this, top->frameGeometry(), top);
    }
    okButton_->setFocus();
}
