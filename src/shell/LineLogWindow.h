// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The line log window: the link's recent events, one line each with its time to the
// millisecond, and the buttons to pause the view, clear the log, copy and save it. The
// view catches up with the log 100 ms after a new event, so a burst of events costs one
// repaint of the lines that came, and a quiet link or a hidden window costs nothing.
#include "FileDialogFolder.h"
#include "LineLog.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QPlainTextEdit;
class QPushButton;

// One event as the log shows it: "hh:mm:ss.zzz  kind  text", local time.
QString FormatLineEvent(const LineEvent& event);

class LineLogWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int RefreshMs = 100;

    explicit LineLogWindow(std::shared_ptr<LineLog> log, QWidget* parent = nullptr);
    ~LineLogWindow() override;

    // Brings the view up to date with the log now, unless paused.
    void refresh();
    // The text the view shows, as copy and save give it.
    QString shownText() const;
    // Writes the shown text to path, all or nothing; false with a reason on failure.
    bool saveTo(const QString& path, QString* error = nullptr);

    // Asks for the file to save to, in saveFolder; empty when the user cancels. Tests
    // replace it.
    std::function<QString(QWidget* parent)> chooseSaveFile;
    FileDialogFolder saveFolder;
    // Tells of a failed save. Tests replace it.
    std::function<void(QWidget* parent, const QString& reason)> showSaveError;

    QTimer& refreshTimer() { return timer_; }
    QPlainTextEdit* view() const { return view_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void trimView();
    void setPaused(bool paused);
    void clearLog();
    void copy();
    void save();

    std::shared_ptr<LineLog> log_;
    QPlainTextEdit* view_ = nullptr;
    QPushButton* pause_ = nullptr;
    QTimer timer_;
    int watchKey_ = -1;
    std::uint64_t shownSeq_ = 0;  // newest event in the view
    bool paused_ = false;
    bool follow_ = true;  // the view keeps its newest line in sight
};
