// SPDX-License-Identifier: GPL-3.0-or-later
#include "LineLogWindow.h"
#include "BandedScrollBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

QString FormatLineEvent(const LineEvent& event)
{
    const QString time = QDateTime::fromMSecsSinceEpoch(event.msSinceEpoch).toString(QStringLiteral("HH:mm:ss.zzz"));
    QString line = time + QStringLiteral("  ") + QString::fromLatin1(LineKindName(event.kind)).leftJustified(13);
    if (!event.text.empty())
        line += QStringLiteral("  ")
            + (LineKindCarriesLineBytes(event.kind) ? QString::fromLatin1(EscapeLineBytes(event.text))
                                                    : QString::fromUtf8(EscapeControlBytes(event.text)));
    if (event.cut > 0)
        line += QStringLiteral(" … (%1 more bytes)").arg(event.cut);
    return line.trimmed();
}

LineLogWindow::LineLogWindow(std::shared_ptr<LineLog> log, QWidget* parent)
    : QWidget(parent, Qt::Window), log_(std::move(log))
{
    setObjectName(QStringLiteral("LineLogWindow"));
    setWindowTitle(QStringLiteral("Line log"));
    resize(640, 420);

    view_ = new QPlainTextEdit(this);
    view_->setObjectName(QStringLiteral("view"));
    view_->setReadOnly(true);
    view_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The newest line stays in sight unless the user scrolled back to read; scrolling to
    // the end again resumes following.
    // The bar repaints at each line, as its range grows: in bands, so that no paint wakes
    // other threads; and all of itself, so that what lies under it is not painted again.
    QScrollBar* bar = new BandedScrollBar(Qt::Vertical, view_);
    bar->setAttribute(Qt::WA_OpaquePaintEvent);
    view_->setVerticalScrollBar(bar);
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { follow_ = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (follow_)
            bar->setValue(bar->maximum());
    });

    pause_ = new QPushButton(QStringLiteral("Pause"), this);
    pause_->setObjectName(QStringLiteral("pause"));
    pause_->setCheckable(true);
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    clear->setObjectName(QStringLiteral("clear"));
    auto* copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("copy"));
    auto* save = new QPushButton(QStringLiteral("Save…"), this);
    save->setObjectName(QStringLiteral("save"));
    connect(pause_, &QPushButton::toggled, this, &LineLogWindow::setPaused);
    connect(clear, &QPushButton::clicked, this, &LineLogWindow::clearLog);
    connect(copy, &QPushButton::clicked, this, &LineLogWindow::copy);
    connect(save, &QPushButton::clicked, this, &LineLogWindow::save);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(pause_);
    buttons->addWidget(clear);
    buttons->addWidget(copy);
    buttons->addWidget(save);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
    layout->addLayout(buttons);

    chooseSaveFile = [this](QWidget* p) {
        const QString path = QFileDialog::getSaveFileName(p, QStringLiteral("Save line log"),
                                                          saveFolder.proposal(QStringLiteral("line-log.txt")),
                                                          QStringLiteral("Text files (*.txt);;All files (*)"));
        saveFolder.remember(path);
        return path;
    };
    showSaveError = [](QWidget* p, const QString& reason) {
        QMessageBox::warning(p, QStringLiteral("Line log"), QStringLiteral("The log was not saved: %1").arg(reason));
    };

    // The view never runs behind by more than a refresh period, and the link never waits
    // for the view: recording only starts the timer. A hidden window catches up when shown.
    timer_.setInterval(RefreshMs);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &LineLogWindow::refresh);
    watchKey_ = log_->watch([this] {
        if (isVisible() && !timer_.isActive())
            timer_.start();
    });
    refresh();
}

LineLogWindow::~LineLogWindow() { log_->unwatch(watchKey_); }

void LineLogWindow::refresh()
{
    if (paused_ || log_->lastSeq() == shownSeq_)
        return;
    const std::size_t size = log_->size();
    std::size_t first = 0;
    // Only the events the view lacks are formatted; when the log moved on by more than it
    // holds, the view starts afresh.
    if (size > 0 && log_->at(0).seq <= shownSeq_)
        first = static_cast<std::size_t>(shownSeq_ - log_->at(0).seq + 1);
    else
        view_->clear();
    if (first == 0) {
        QStringList lines;
        lines.reserve(static_cast<qsizetype>(size));
        for (std::size_t i = 0; i < size; ++i)
            lines << FormatLineEvent(log_->at(i));
        if (!lines.isEmpty())
            view_->appendPlainText(lines.join(QLatin1Char('\n')));
    } else {
        // One line at a time: the view then scrolls by a copy and paints only the lines that
        // come into sight, where a text of several lines repaints all of it.
        for (std::size_t i = first; i < size; ++i)
            view_->appendPlainText(FormatLineEvent(log_->at(i)));
    }
    shownSeq_ = log_->lastSeq();
    trimView();
}

void LineLogWindow::trimView()
{
    // A view that drops its oldest line at each new one repaints all of itself each time: it
    // drops them a tenth of the log at a time, and shows and gives the newest ones only.
    const int extra = view_->blockCount() - static_cast<int>(LineLog::Capacity);
    if (extra <= static_cast<int>(LineLog::Capacity) / 10)
        return;
    QTextCursor oldest(view_->document());
    oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, extra);
    oldest.removeSelectedText();
    QScrollBar* bar = view_->verticalScrollBar();
    if (!follow_)
        bar->setValue(bar->value() - extra);
}

void LineLogWindow::showEvent(QShowEvent* event)
{
    refresh();
    QWidget::showEvent(event);
}

void LineLogWindow::hideEvent(QHideEvent* event)
{
    timer_.stop();
    QWidget::hideEvent(event);
}

QString LineLogWindow::shownText() const
{
    QStringList lines = view_->toPlainText().split(QLatin1Char('\n'));
    if (lines.size() == 1 && lines.front().isEmpty())
        return {};
    // The view may hold a few more lines than the log until it trims.
    const qsizetype extra = lines.size() - static_cast<qsizetype>(LineLog::Capacity);
    if (extra > 0)
        lines.remove(0, extra);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool LineLogWindow::saveTo(const QString& path, QString* error)
{
    QSaveFile file(path);
    const QByteArray bytes = shownText().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void LineLogWindow::setPaused(bool paused)
{
    paused_ = paused;
    pause_->setText(paused ? QStringLiteral("Resume") : QStringLiteral("Pause"));
    refresh();
}

void LineLogWindow::clearLog()
{
    log_->clear();
    view_->clear();
    shownSeq_ = log_->lastSeq();
}

void LineLogWindow::copy() { QApplication::clipboard()->setText(shownText()); }

void LineLogWindow::save()
{
    const QString path = chooseSaveFile(this);
    if (path.isEmpty())
        return;
    QString reason;
    if (!saveTo(path, &reason))
        showSaveError(this, reason);
}
