// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One side's ten preset buttons, P1 to P10 in two columns, and its Memory box: a click
// recalls the preset, or, with the box ticked, asks to edit it. A frequency list row dropped
// on a button asks to become that preset.
#include "ReceiverTerms.h"

#include <QWidget>

#include <array>
#include <string>

class QCheckBox;
class QPushButton;

class PresetGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPresets = 10;

    // Placed in the side's lower panel, whose corner its controls' places count from.
    PresetGrid(Side side, QWidget* lowerPanel);

    // preset: 0 for P1 to 9 for P10.
    QPushButton* button(int preset) const { return buttons_.at(static_cast<std::size_t>(preset)); }
    QCheckBox* memoryBox() const { return memoryBox_; }
    void setTitle(int preset, const QString& title);

signals:
    void recallRequested(Side side, int preset);
    void editRequested(Side side, int preset);
    void rowDropped(Side side, int preset, const std::string& name, const std::string& frequency);

protected:
    // The buttons' drags and drops.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onPresetClicked(int preset);

    const Side side_;
    std::array<QPushButton*, kPresets> buttons_{};
    QCheckBox* memoryBox_ = nullptr;
};
