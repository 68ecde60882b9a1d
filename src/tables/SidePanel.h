// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything of one receive side: its tab at the top, with the frequency box and the
// volume and squelch bars, and its lower panel with the mode, tone, DCS and train lists,
// the tone squelch type and the side's presets. Only the selected side shows its lower
// panel; both show their tabs.
//
// The panel lies over the whole client area, so its controls keep the window's own
// places, and is masked to what it shows, so that a click anywhere else reaches the other
// side's panel. What the user changes comes out as typed signals; what a reply shows goes in
// through show...() and sends nothing.
#include "ReceiverTerms.h"

#include <QWidget>

#include <array>
#include <string>

class CaptionFrame;
class ClickLabel;
class FrequencyBox;
class PresetGrid;
class QLabel;
class QListWidget;
class QRadioButton;
class QScrollBar;

class SidePanel : public QWidget {
    Q_OBJECT
public:
    SidePanel(Side side, QWidget* client);

    static QColor colourOf(Side side);
    // "main" or "sub": how the panel's object names begin.
    static QString nameOf(Side side);

    Side side() const { return side_; }
    FrequencyBox* frequencyBox() const { return frequencyBox_; }
    QScrollBar* volumeBar() const { return volumeBar_; }
    QScrollBar* squelchBar() const { return squelchBar_; }
    PresetGrid* presetGrid() const { return presetGrid_; }
    // What the first click after the focus has done: 0 no focus, 1 the focus came, 2 the
    // click selected the whole text.
    int focusClicks() const { return focusClicks_; }

    // The selected side's tab stands taller and its lower panel shows.
    void setSelected(bool selected);

    // The receiver's frequency as it came, for Escape to go back to; with show, also into
    // the box, which it enables.
    void takeReportedFrequency(const QString& text, bool show);
    // The link was reset: nothing is known of the frequency, and no typing is under way.
    void forgetFrequency();
    // Grey digits: the receiver does not answer, they may be out of date.
    void showStale(bool stale);

    // Replies: each sets its control without sending it back.
    void showVolume(int volume);
    void showSquelch(int squelch);
    void showMode(Mode mode);  // a mode the side does not take clears the list
    void showTone(int position);
    void showDcs(int position);
    void showTrain(int position);
    // A type other than the one shown is sent back, as a click on its button would be.
    void showSquelchType(SquelchType type);

    int volume() const;
    // Moves the volume bar as the user would: the change is signalled, as muting needs.
    void setVolume(int volume);

signals:
    void selectRequested(Side side);
    void editingStarted(Side side);
    void editingEnded(Side side);
    // Enter on a text that is a frequency.
    void frequencyEntered(Side side, const std::string& typedMHz);
    // The wheel over a digit, to this frequency.
    void frequencyStepped(Side side, long long hz);
    void volumeChanged(Side side, int volume);
    void squelchChanged(Side side, int squelch);
    void modeChosen(Side side, Mode mode);
    void toneChosen(Side side, int position);
    void dcsChosen(Side side, int position);
    void trainChosen(Side side, int position);
    void squelchTypeChosen(Side side, SquelchType type);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout (SidePanelLayout.cpp)
    void buildTab();
    void buildLowerPanel();
    void buildToneFrame();
    void updateMask();

    // Frequency entry (FrequencyEntry.cpp)
    void connectFrequencyEntry();
    void onFrequencyFocusGained();
    void onFrequencyBoxReleased();
    void onFrequencyFocusLost();
    void onFrequencyEnter();
    void onFrequencyEscape();
    void onFrequencyWheel(int character, int notches);

    // Bars, lists and squelch type (SidePanel.cpp)
    void connectControls();
    void onVolumeBarMoved(int volume);
    void onSquelchBarMoved(int squelch);
    void onListSelectionChanged(QListWidget* list);
    void selectFromReply(QListWidget* list, int position);

    const Side side_;
    int focusClicks_ = 0;
    QString reportedFrequency_;

    QLabel* tabJoin_ = nullptr;  // joins the selected tab to the lower panel
    ClickLabel* tab_ = nullptr;
    FrequencyBox* frequencyBox_ = nullptr;
    ClickLabel* sideName_ = nullptr;
    ClickLabel* volumeCaption_ = nullptr;
    ClickLabel* squelchCaption_ = nullptr;
    QScrollBar* volumeBar_ = nullptr;
    QScrollBar* squelchBar_ = nullptr;
    CaptionFrame* lowerPanel_ = nullptr;
    QListWidget* modeList_ = nullptr;
    CaptionFrame* toneFrame_ = nullptr;
    QListWidget* toneList_ = nullptr;
    QListWidget* dcsList_ = nullptr;
    QListWidget* trainList_ = nullptr;
    std::array<QRadioButton*, 5> squelchTypeButtons_{};  // in the order of SquelchType
    PresetGrid* presetGrid_ = nullptr;
};
