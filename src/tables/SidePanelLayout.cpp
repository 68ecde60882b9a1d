// SPDX-License-Identifier: GPL-3.0-or-later
// Where every control of a side panel sits, what it says and what colour it has. Places
// are the window's twips: the SUB controls repeat the MAIN ones 5400 to the right.
#include "CaptionFrame.h"
#include "ClickLabel.h"
#include "ControlPlacing.h"
#include "FrequencyBox.h"
#include "PresetGrid.h"
#include "ReceiverWords.h"
#include "SidePanel.h"
#include "ToneLists.h"

#include <QListWidget>
#include <QRadioButton>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>

namespace {

// A short list shows every entry without a scroll bar: rows are made no taller than
// the box holds, whatever line spacing the substituted font brings.
void FitRows(QListWidget* list, int rows)
{
    const int inner = list->height() - 2 * list->frameWidth();
    const int rowHeight = std::min(QFontMetrics(list->font()).height(), inner / rows);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(0, rowHeight));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

template <std::size_t N> QListWidget* MakeList(QWidget* parent, const std::array<std::string_view, N>& entries)
{
    auto* list = new QListWidget(parent);
    for (auto e : entries)
        list->addItem(QString::fromLatin1(e.data(), static_cast<int>(e.size())));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

constexpr int kSelectedTabHeight = 2295;
constexpr int kOtherTabHeight = 2175;

}  // namespace

QColor SidePanel::colourOf(Side side) { return side == Side::Main ? QColor(223, 130, 2) : QColor(91, 203, 31); }

QString SidePanel::nameOf(Side side) { return side == Side::Main ? QStringLiteral("main") : QStringLiteral("sub"); }

SidePanel::SidePanel(Side side, QWidget* client) : QWidget(client), side_(side)
{
    setObjectName(nameOf(side) + QStringLiteral("SidePanel"));
    setGeometry(QRect(QPoint(0, 0), client->size()));
    buildTab();
    buildLowerPanel();
    connectFrequencyEntry();
    connectControls();
}

void SidePanel::buildTab()
{
    const QString name = nameOf(side_);
    const bool main = side_ == Side::Main;
    // The tab's colour runs on under it, down to the lower panel, while its side is selected.
    tabJoin_ = main ? Place(new QLabel(this), name + QStringLiteral("TabJoin"), 140, 2160, 5190, 255)
                    : Place(new QLabel(this), name + QStringLiteral("TabJoin"), 5560, 2160, 5170, 290);
    Fill(tabJoin_, colourOf(side_));
    tab_ = main ? Place(new ClickLabel(QStringLiteral(" MAIN"), this), name + QStringLiteral("Tab"), 120, 0, 5250,
                        kSelectedTabHeight)
                : Place(new ClickLabel(QStringLiteral(" SUB"), this), name + QStringLiteral("Tab"), 5520, 0, 5250,
                        kOtherTabHeight);
    Fill(tab_, colourOf(side_));
    tab_->setFont(SizedFont(24));
    tab_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    const int x = main ? 0 : 5400;
    frequencyBox_ = Place(new FrequencyBox(main ? QStringLiteral("  -MAIN-") : QStringLiteral("   -SUB-"), this),
                          name + QStringLiteral("FrequencyBox"), 240 + x, 120, 4935, 975);
    frequencyBox_->setBaseFont(SizedFont(48));
    frequencyBox_->setEnabled(false);

    sideName_ = Place(new ClickLabel(main ? QStringLiteral("MAIN") : QStringLiteral("SUB"), this),
                      name + QStringLiteral("SideName"), 240 + x, 1080, 1335, 495);
    sideName_->setFont(SizedFont(24, kConsoleFont));
    QPalette p = sideName_->palette();
    p.setColor(QPalette::WindowText, QColor(64, 64, 64));
    sideName_->setPalette(p);

    volumeCaption_ = Place(new ClickLabel(QStringLiteral("VOL"), this), name + QStringLiteral("VolumeCaption"),
                           1920 + x, 1440, 735, 255);
    squelchCaption_ = Place(new ClickLabel(QStringLiteral("SQL"), this), name + QStringLiteral("SquelchCaption"),
                            4440 + x, 1440, 735, 255);

    volumeBar_ =
        Place(new QScrollBar(Qt::Horizontal, this), name + QStringLiteral("VolumeBar"), 240 + x, 1680, 2415, 375);
    volumeBar_->setRange(0, rx::kVolumeMax);
    volumeBar_->setPageStep(5);
    squelchBar_ =
        Place(new QScrollBar(Qt::Horizontal, this), name + QStringLiteral("SquelchBar"), 2760 + x, 1680, 2415, 375);
    squelchBar_->setRange(0, rx::kSquelchMax);
    squelchBar_->setPageStep(1);
    for (QScrollBar* bar : {volumeBar_, squelchBar_}) {
        bar->setValue(0);
        bar->setSingleStep(1);
        // Like the original bars: a drag reports its value when the thumb is let go,
        // not at every pixel on the way, which would flood the send queue.
        bar->setTracking(false);
        bar->setFocusPolicy(Qt::StrongFocus);
        // A scroll bar's keys and wheel run "down the page"; these are level controls:
        // Left/Down lower the value, Right/Up and the wheel turned up raise it.
        bar->setInvertedControls(false);
        bar->installEventFilter(this);
    }
}

void SidePanel::buildLowerPanel()
{
    const QString name = nameOf(side_);
    lowerPanel_ = Place(new CaptionFrame(QString(), this), name + QStringLiteral("LowerPanel"), 360, 2400, 10335, 2775);
    Fill(lowerPanel_, colourOf(side_));

    auto* modeCaption =
        Place(new QLabel(QStringLiteral("MODE"), lowerPanel_), name + QStringLiteral("ModeCaption"), 0, 0, 735, 255);
    Fill(modeCaption, colourOf(side_));  // it sits on the frame's corner: the line must not cross it

    if (side_ == Side::Main)
        modeList_ =
            Place(MakeList(lowerPanel_, lists::MainModes), name + QStringLiteral("ModeList"), 0, 240, 735, 2220);
    else
        modeList_ = Place(MakeList(lowerPanel_, lists::SubModes), name + QStringLiteral("ModeList"), 0, 240, 735, 780);
    modeList_->setFont(SizedFont(18));
    FitRows(modeList_, modeList_->count());

    buildToneFrame();

    presetGrid_ = new PresetGrid(side_, lowerPanel_);
}

void SidePanel::buildToneFrame()
{
    const QString name = nameOf(side_);
    toneFrame_ = Place(new CaptionFrame(QStringLiteral("TSQ/DCS"), lowerPanel_), name + QStringLiteral("ToneFrame"),
                       1080, 0, 5055, 2535);
    Fill(toneFrame_, colourOf(side_));

    const char* captions[3] = {"TSQ", "DCS", "TRAIN"};
    const char* captionNames[3] = {"ToneCaption", "DcsCaption", "TrainCaption"};
    const int lefts[3] = {120, 1680, 3000};
    for (int k = 0; k < 3; ++k)
        Place(new QLabel(QString::fromLatin1(captions[k]), toneFrame_), name + QLatin1String(captionNames[k]), lefts[k],
              240, 735, 255);

    toneList_ = Place(MakeList(toneFrame_, lists::Tones), name + QStringLiteral("ToneList"), 120, 480, 1215, 1485);
    dcsList_ = Place(MakeList(toneFrame_, lists::DcsCodes), name + QStringLiteral("DcsList"), 1680, 480, 975, 1485);
    trainList_ =
        Place(MakeList(toneFrame_, lists::TrainTones), name + QStringLiteral("TrainList"), 3000, 480, 1815, 1485);

    const char* buttonNames[5] = {"SquelchTsq", "SquelchRtsq", "SquelchDcs", "SquelchTrain", "SquelchOff"};
    const int optionLeft[5] = {120, 840, 1800, 3000, 4080};
    const int optionWidth[5] = {735, 855, 735, 855, 735};
    for (int k = 0; k < 5; ++k) {
        const auto caption = lists::SquelchTypeCaptions[k];
        squelchTypeButtons_[k] =
            Place(new QRadioButton(QString::fromLatin1(caption.data(), int(caption.size())), toneFrame_),
                  name + QLatin1String(buttonNames[k]), optionLeft[k], 2040, optionWidth[k], 375);
    }
}

void SidePanel::setSelected(bool selected)
{
    tab_->resize(tab_->width(), TwipsToPx(selected ? kSelectedTabHeight : kOtherTabHeight));
    tabJoin_->setVisible(selected);
    lowerPanel_->setVisible(selected);
    updateMask();
}

void SidePanel::updateMask()
{
    QRegion shown(tab_->geometry());
    for (QWidget* part : {static_cast<QWidget*>(tabJoin_), static_cast<QWidget*>(lowerPanel_)})
        if (!part->isHidden())
            shown += part->geometry();
    setMask(shown);
}
