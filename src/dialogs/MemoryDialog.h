// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The memory setting dialog: a new title and frequency for the preset slot it is given
// (slot number index of settings, see Settings::slot). OK stores both in the slot (the caller recaptions the preset
// button when exec() returns Accepted); Cancel, Esc and the close box store nothing. A number outside the twenty shows
// empty texts and stores nothing.
#include "AppSettings.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

class MemoryDialog : public QDialog {
    Q_OBJECT
public:
    MemoryDialog(Settings& settings, int index, QWidget* parent = nullptr);

    // Shown without an owner, the dialog is still kept above `window` (the window
    // manager's transient hint) and centred on that window's screen.
    void keepAbove(QWidget* window);

    // A settings line is key=title|frequency: "|", "=" or a line break inside a field
    // would come back cut or split at the next load; and the frequency must be one the
    // frequency box would take. Returns the hint saying what is wrong, empty when the
    // texts can be stored.
    static QString refusal(const QString& title, const QString& frequency);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showSlot();
    void onOkClicked();
    void checkTexts();

    PresetSlot* slot_;  // null outside the twenty
    QLineEdit* titleEdit_ = nullptr;
    QLineEdit* frequencyEdit_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QLabel* hint_ = nullptr;

    // What the slot held and how it was shown: an untouched box keeps the slot's own
    // bytes, even where they are no valid UTF-8.
    std::string loadedTitle_, loadedFrequency_;
    QString shownTitle_, shownFrequency_;
    QPointer<QWidget> above_;
};
