// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The front panel window: the receiver's front as a picture whose keys, knobs and side
// keys can be pressed, with both sides' polled frequencies on its display.
#include "KeyMap.h"
#include "PanelWindow.h"
#include "ReceiverState.h"

#include <array>
#include <string>

class FittingLabel;
class Overlay;
class PanelPicture;
class PortStateLine;
class RefusalNote;

class FrontPanelWindow : public PanelWindow {
    Q_OBJECT
public:
    // store: the program's settings, which the close steps save. services: pieces given by
    // the caller (tests); the rest are the program's defaults.
    FrontPanelWindow(SettingsStore& store, LinkServices services, QWidget* parent = nullptr);
    ~FrontPanelWindow() override;

    // How long the receiver's "NG" to a key stays said over the display.
    static constexpr int kRefusalNoteMs = 5000;

protected:
    // Over a knob's ring (on the picture or a shown overlay), each wheel notch steps the
    // ring as a press on one of its halves.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Digits, the point, Enter and Backspace/Delete press the picture's keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    void load();
    void placeOnScreen();

    void onPicturePressed(QPoint pixel);
    void onPictureMoved(QPoint pixel);
    bool wheelAt(QPoint pixel, int angleDelta);
    void showReply(const ReplyNews& news);
    // Faded digits: the receiver does not answer, what they show may be out of date.
    void showStale(bool stale);

    PanelPicture* picture_ = nullptr;
    std::array<FittingLabel*, 2> frequencyFields_{};  // MAIN, SUB: the display's two lines
    std::array<Overlay*, 12> overlays_{};
    PortStateLine* stateLine_ = nullptr;
    RefusalNote* refusalNote_ = nullptr;  // made at the first refusal

    // Wheel turn short of a notch (smooth-scrolling touchpads), for the ring it began on.
    int wheelRest_ = 0;
    const OverlayPlace* wheelRing_ = nullptr;
};
