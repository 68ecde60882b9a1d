// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about box: program title, version and the notes on connecting the receiver.
#include <QDialog>

class QLabel;
class QPushButton;

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // "Version <major>.<minor>.<revision>", decimal, no leading zeros.
    static QString versionLine(int major, int minor, int revision);

    static const char* const kDescriptionEnglish;  // lines joined by CR LF
    static const char* const kDescriptionJapanese;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* picture_;
    QLabel* title_;
    QLabel* version_;
    QLabel* descriptions_[2];  // Japanese, English
    QPushButton* okButton_;
};
