// SPDX-License-Identifier: GPL-3.0-or-later
// Where every control of the tables window sits, what it says and what colour it has.
#include "CaptionFrame.h"
#include "ClickLabel.h"
#include "ElidingButton.h"
#include "FrequencyBox.h"
#include "ReceiverWords.h"
#include "TablesWindow.h"
#include "ToneLists.h"
#include "Twips.h"
#include "UiFonts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kClientWidth = 10875;
constexpr int kClientHeight = 6120;

QString indexed(const char* name, int index) { return QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index); }

void fill(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

template <class W> W* place(W* w, const QString& name, int left, int top, int width, int height)
{
    w->setObjectName(name);
    w->setGeometry(TwipsRect(left, top, width, height));
    return w;
}

QFont sized(int points, const char* family = kGothicFont)
{
    QFont f(QString::fromUtf8(family));
    f.setPointSize(points);
    return f;
}

// A short list shows every entry without a scroll bar: rows are made no taller than
// the box holds, whatever line spacing the substituted font brings.
void fitRows(QListWidget* list, int rows)
{
    const int inner = list->height() - 2 * list->frameWidth();
    const int rowHeight = std::min(QFontMetrics(list->font()).height(), inner / rows);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSizeHint(QSize(0, rowHeight));
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

template <std::size_t N> QListWidget* makeList(QWidget* parent, const std::array<std::string_view, N>& entries)
{
    auto* list = new QListWidget(parent);
    for (auto e : entries)
        list->addItem(QString::fromLatin1(e.data(), static_cast<int>(e.size())));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

}  // namespace

QColor TablesWindow::sideColour(int side) { return side == 0 ? QColor(223, 130, 2) : QColor(91, 203, 31); }

void TablesWindow::buildControls()
{
    setWindowTitle(QStringLiteral("VQ-R30"));
    setFont(sized(9));

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(TwipsToPx(kClientWidth), TwipsToPx(kClientHeight));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Backgrounds first, so that everything else lies on top of them.
    Label6 = place(new QLabel(client), QStringLiteral("Label6"), 120, 2280, 10650, 3015);
    fill(Label6, sideColour(0));
    Label2[0] = place(new QLabel(client), indexed("Label2", 0), 140, 2160, 5190, 255);
    Label2[1] = place(new QLabel(client), indexed("Label2", 1), 5560, 2160, 5170, 290);
    Label1[0] = place(new ClickLabel(QStringLiteral(" MAIN"), client), indexed("Label1", 0), 120, 0, 5250, 2295);
    Label1[1] = place(new ClickLabel(QStringLiteral(" SUB"), client), indexed("Label1", 1), 5520, 0, 5250, 2175);
    for (int s = 0; s < 2; ++s) {
        fill(Label2[s], sideColour(s));
        fill(Label1[s], sideColour(s));
        Label1[s]->setFont(sized(24));
        Label1[s]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    Label2[1]->hide();

    const QString placeholder[2] = {QStringLiteral("  -MAIN-"), QStringLiteral("   -SUB-")};
    const char* sideName[2] = {"MAIN", "SUB"};
    for (int s = 0; s < 2; ++s) {
        const int x = s == 0 ? 0 : 5400;  // the SUB controls repeat the MAIN ones 5400 to the right
        Text2[s] = place(new FrequencyBox(placeholder[s], client), indexed("Text2", s), 240 + x, 120, 4935, 975);
        Text2[s]->setBaseFont(sized(48));
        Text2[s]->setEnabled(false);

        Label3[s] = place(new ClickLabel(QString::fromLatin1(sideName[s]), client), indexed("Label3", s), 240 + x, 1080,
                          1335, 495);
        Label3[s]->setFont(sized(24, kConsoleFont));
        QPalette p = Label3[s]->palette();
        p.setColor(QPalette::WindowText, QColor(64, 64, 64));
        Label3[s]->setPalette(p);

        LabelVol[s] =
            place(new ClickLabel(QStringLiteral("VOL"), client), indexed("LabelVol", s), 1920 + x, 1440, 735, 255);
        LabelSql[s] =
            place(new ClickLabel(QStringLiteral("SQL"), client), indexed("LabelSql", s), 4440 + x, 1440, 735, 255);

        HScrollVOL[s] =
            place(new QScrollBar(Qt::Horizontal, client), indexed("HScrollVOL", s), 240 + x, 1680, 2415, 375);
        HScrollVOL[s]->setRange(0, rx::kVolumeMax);
        HScrollVOL[s]->setPageStep(5);
        HScrollSQL[s] =
            place(new QScrollBar(Qt::Horizontal, client), indexed("HScrollSQL", s), 2760 + x, 1680, 2415, 375);
        HScrollSQL[s]->setRange(0, rx::kSquelchMax);
        HScrollSQL[s]->setPageStep(1);
        for (QScrollBar* bar : {HScrollVOL[s], HScrollSQL[s]}) {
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

    for (int s = 0; s < 2; ++s)
        buildSidePanel(s);
    Frame3[1]->hide();

    Label4 = place(new QLabel(QStringLiteral("."), client), QStringLiteral("Label4"), 240, 5400, 255, 255);
    // A face with a small ascent: in this 17-pixel box the dot (or X) must stay in sight.
    Label4->setFont(sized(14, kConsoleFont));

    Command2 = place(new QPushButton(QStringLiteral("-"), client), QStringLiteral("Command2"), 4560, 5520, 1815, 375);

    Frame1 = place(new CaptionFrame(QStringLiteral("Output"), client), QStringLiteral("Frame1"), 8040, 5400, 2655, 615);
    Option1[0] = place(new QRadioButton(QStringLiteral("Audio"), Frame1), indexed("Option1", 0), 240, 240, 735, 255);
    Option1[1] = place(new QRadioButton(QStringLiteral("DET"), Frame1), indexed("Option1", 1), 1200, 240, 735, 255);
    Option1[2] = place(new QRadioButton(QStringLiteral("IQ"), Frame1), indexed("Option1", 2), 2040, 240, 495, 255);

    // The mute button holds the focus when the window opens, so no box is being edited.
    Command2->setFocus(Qt::OtherFocusReason);
}

void TablesWindow::buildSidePanel(int side)
{
    QWidget* client = centralWidget();
    auto* frame = place(new CaptionFrame(QString(), client), indexed("Frame3", side), 360, 2400, 10335, 2775);
    fill(frame, sideColour(side));
    Frame3[side] = frame;

    const int modeLabel = side == 0 ? 0 : 8;
    Label5[modeLabel] = place(new QLabel(QStringLiteral("MODE"), frame), indexed("Label5", modeLabel), 0, 0, 735, 255);
    fill(Label5[modeLabel], sideColour(side));  // it sits on the frame's corner: the line must not cross it

    const int mode = side * 5;
    if (side == 0)
        List2[mode] = place(makeList(frame, lists::MainModes), indexed("List2", mode), 0, 240, 735, 2220);
    else
        List2[mode] = place(makeList(frame, lists::SubModes), indexed("List2", mode), 0, 240, 735, 780);
    List2[mode]->setFont(sized(18));
    fitRows(List2[mode], List2[mode]->count());

    buildToneFrame(side);

    for (int k = 0; k < 10; ++k) {
        const int i = side * 10 + k;
        const int left = k < 5 ? 6360 : 8400;
        const int top = 120 + (k % 5) * 480;
        // A long title shows its beginning, and whole as the tip.
        Command1[i] = place(new ElidingButton(QStringLiteral("P%1").arg(k + 1), frame), indexed("Command1", i), left,
                            top, 1815, 375);
        Command1[i]->setFont(sized(9));
    }

    Check1[side] = place(new QCheckBox(QStringLiteral("Memory"), frame), indexed("Check1", side), 9360, 2520, 975, 255);
}

void TablesWindow::buildToneFrame(int side)
{
    auto* frame =
        place(new CaptionFrame(QStringLiteral("TSQ/DCS"), Frame3[side]), indexed("Frame2", side), 1080, 0, 5055, 2535);
    fill(frame, sideColour(side));
    Frame2[side] = frame;

    // Label5 indexes: MAIN 2, 3, 4; SUB 5, 6, 7.
    const int labelBase = side == 0 ? 2 : 5;
    const char* captions[3] = {"TSQ", "DCS", "TRAIN"};
    const int lefts[3] = {120, 1680, 3000};
    for (int k = 0; k < 3; ++k)
        Label5[labelBase + k] = place(new QLabel(QString::fromLatin1(captions[k]), frame),
                                      indexed("Label5", labelBase + k), lefts[k], 240, 735, 255);

    const int base = side * 5;
    List2[base + 2] = place(makeList(frame, lists::Tones), indexed("List2", base + 2), 120, 480, 1215, 1485);
    List2[base + 3] = place(makeList(frame, lists::DcsCodes), indexed("List2", base + 3), 1680, 480, 975, 1485);
    List2[base + 4] = place(makeList(frame, lists::TrainTones), indexed("List2", base + 4), 3000, 480, 1815, 1485);

    const int optionLeft[5] = {120, 840, 1800, 3000, 4080};
    const int optionWidth[5] = {735, 855, 735, 855, 735};
    for (int k = 0; k < 5; ++k) {
        const auto caption = lists::SquelchTypeCaptions[k];
        Option2[base + k] = place(new QRadioButton(QString::fromLatin1(caption.data(), int(caption.size())), frame),
                                  indexed("Option2", base + k), optionLeft[k], 2040, optionWidth[k], 375);
    }
}
