// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables window: both receive sides side by side, each with its frequency box,
// volume and squelch bars, and a lower panel with mode, tone squelch and preset controls.
// Control arrays carry their element index in the object name ("Text2_1", "List2_7").
#include "PanelWindow.h"
#include "ReceiverState.h"

#include <array>
#include <memory>
#include <string>

class CaptionFrame;
class ClickLabel;
class FrequencyBox;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class RefusalNote;

class TablesWindow : public PanelWindow {
    Q_OBJECT
public:
    // As FrontPanelWindow's.
    TablesWindow(SettingsStore& store, LinkServices services, QWidget* parent = nullptr);
    ~TablesWindow() override;

    // Window fields, read by tests and by nothing else outside.
    int editingSide() const { return editingSide_; }
    int focusClicks(int side) const { return focusClicks_.at(side); }
    bool volFromReply() const { return volFromReply_; }
    bool sqlFromReply() const { return sqlFromReply_; }
    bool listFromReply() const { return listFromReply_; }
    int savedVolume(int side) const { return savedVolume_.at(side); }

    // Colours of the two sides.
    static QColor sideColour(int side);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout (TablesWindowLayout.cpp)
    void buildControls();
    void buildSidePanel(int side);
    void buildToneFrame(int side);

    // Lifecycle (TablesWindow.cpp)
    void Form_Load();
    void resetWindowFields();

    // Receiver state display (ReplyDisplay.cpp)
    void showReply(const ReplyNews& news);
    void selectListFromReply(int index, int position);
    void markRefusal();
    // Grey frequencies: the receiver does not answer, they may be out of date.
    void showStale(bool stale);

    // Frequency entry (FrequencyEntry.cpp)
    void connectFrequencyEntry();
    void Text2_GotFocus(int side);
    void Text2_MouseUp(int side);
    void Text2_LostFocus(int side);
    void Text2_Enter(int side);
    void Text2_Escape(int side);
    void Text2_Wheel(int side, int character, int notches);
    void queueTuning(int side, const std::string& text);

    // Volume, squelch and mute (VolumeSquelchMute.cpp)
    void connectVolumeSquelchMute();
    void HScrollVOL_Change(int side, int value);
    void HScrollSQL_Change(int side, int value);
    void Command2_Click();

    // Mode, tone squelch, output and side tabs (ModeToneOutput.cpp)
    void connectModeToneOutput();
    void List2_Click(int index);
    void Option1_Click(int index);
    void Option2_Click(int index);
    void Label1_Click(int side);

    // Presets (Presets.cpp)
    void connectPresets();
    void Command1_Click(int index);
    void editPreset(int index);
    void recallPreset(int index);

    // Window fields
    bool volFromReply_ = false;
    bool sqlFromReply_ = false;
    bool listFromReply_ = false;
    int editingSide_ = -1;
    std::array<int, 2> focusClicks_{};
    std::array<int, 2> savedVolume_{};
    // Each side's frequency as the receiver last reported it, shown or not.
    std::array<QString, 2> reportedFrequency_{};
    RefusalNote* refusalNote_ = nullptr;  // a refusal no frequency box shows, made at the first

    // Controls, indexed as their arrays
    std::array<ClickLabel*, 2> Label1{};
    std::array<QLabel*, 2> Label2{};
    std::array<ClickLabel*, 2> Label3{};
    std::array<FrequencyBox*, 2> Text2{};
    std::array<ClickLabel*, 2> LabelVol{};
    std::array<ClickLabel*, 2> LabelSql{};
    std::array<QScrollBar*, 2> HScrollVOL{};
    std::array<QScrollBar*, 2> HScrollSQL{};
    QLabel* Label6 = nullptr;
    std::array<CaptionFrame*, 2> Frame3{};
    std::array<CaptionFrame*, 2> Frame2{};
    std::array<QListWidget*, 10> List2{};  // 1 and 6 unused
    std::array<QRadioButton*, 10> Option2{};
    std::array<QPushButton*, 20> Command1{};
    std::array<QCheckBox*, 2> Check1{};
    std::array<QLabel*, 9> Label5{};  // 1 unused
    QLabel* Label4 = nullptr;
    QPushButton* Command2 = nullptr;
    CaptionFrame* Frame1 = nullptr;
    std::array<QRadioButton*, 3> Option1{};
};
