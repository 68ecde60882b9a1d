// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyListWindow.h"

#include "AtomicSave.h"

#include "FileDialogFolder.h"
#include "FrequencyText.h"
#include "LinkDriver.h"
#include "ListEdits.h"
#include "ListTerms.h"
#include "NetworkPortConfig.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Changes coalesce: a burst of edits is one write, within a second of the first.
constexpr int kSaveDelayMs = 400;

// Runs the frequency list's window: it loads the list into the model, shows it as a searchable
// table, tunes a side to a chosen row and writes changes back. Cell edits, added rows and
// deletions go through the undo stack, whose index change starts the save timer that leads to
// saveNow; hiding or destroying the window saves as well. attach ties the window to a receiver,
// whose frequency news moves the marks in the table and whose state addCurrent reads. A list that
// failed to load can still be used and changed, but is never written over the file.
QString Q(const std::string& text) { return QString::fromStdString(text); }

const char* SideWord(Side side) { return side == Side::Sub ? "SUB" : "MAIN"; }

}  // namespace

// Widgets and connections come first and the list is loaded last. Loading bypasses the undo stack,
// so a freshly opened list does not count as unsaved.
FrequencyListWindow::FrequencyListWindow(const QString& settingsFolder, QWidget* parent)
    : QMainWindow(parent), path_(FrequencyListPath(settingsFolder.toStdString())),
      configFile_(PanelConfigFile(settingsFolder))
{
    setObjectName(QStringLiteral("FrequencyList"));
    setWindowTitle(QStringLiteral("Frequency list"));
    // As the settings file: a crash leaves the old list whole, a link stays a link.
    writeFile = ReplaceFile;

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(6, 6, 6, 6);
    search_ = new QLineEdit(central);
    search_->setObjectName(QStringLiteral("Search"));
    search_->setPlaceholderText(QStringLiteral("Search name, MHz, tag or comment; Enter tunes MAIN, Shift+Enter SUB"));
    search_->setClearButtonEnabled(true);
    problem_ = new QLabel(central);
    problem_->setObjectName(QStringLiteral("FileProblem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    problem_->hide();
    status_ = new QLabel(central);
    status_->setObjectName(QStringLiteral("Status"));
    status_->setWordWrap(true);
    status_->setTextFormat(Qt::PlainText);
    view_ = new QTableView(central);
    view_->setObjectName(QStringLiteral("Rows"));
    view_->setModel(&model_);
    view_->setSortingEnabled(true);
    view_->horizontalHeader()->setSortIndicatorShown(true);
    // Section -1 is no column, so the list opens in the file's order until a header is clicked.
    view_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Double click is left out of the edit triggers because it tunes MAIN.
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    view_->setWordWrap(false);
    // A row dragged onto a preset button of the tables window becomes that preset.
    view_->setDragEnabled(true);
    view_->setDragDropMode(QAbstractItemView::DragOnly);
    // Fixed row heights: the view never measures 100 000 rows.
    const int rowHeight = view_->fontMetrics().height() + 6;
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(rowHeight);
    // Wide enough for the longest mark, so the header need not change width as the sides are
    // tuned.
    view_->verticalHeader()->setMinimumWidth(view_->fontMetrics().horizontalAdvance(QStringLiteral("MAIN SUB")) + 8);
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    view_->horizontalHeader()->setStretchLastSection(true);
    const int em = view_->fontMetrics().horizontalAdvance(QLatin1Char('M'));
    view_->setColumnWidth(FrequencyListModel::Name, 16 * em);
    view_->setColumnWidth(FrequencyListModel::Frequency,
                          view_->fontMetrics().horizontalAdvance(QStringLiteral("Frequency (MHz)")) + 2 * em);
    view_->setColumnWidth(FrequencyListModel::Mode, 4 * em);
    view_->setColumnWidth(FrequencyListModel::Tone, 6 * em);
    view_->setColumnWidth(FrequencyListModel::Tags, 8 * em);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(search_);
    layout->addWidget(problem_);
    layout->addWidget(status_);
    layout->addWidget(view_, 1);
    setCentralWidget(central);
    setFocusProxy(search_);

    undo_ = new QUndoStack(this);
    buildMenus();

    saveTimer_.setSingleShot(true);
    saveTimer_.setInterval(kSaveDelayMs);
    connect(&saveTimer_, &QTimer::timeout, this, &FrequencyListWindow::saveNow);
    // The index moves on a push, an undo and a redo alike, so none of them has to mark the list as
    // changed itself.
    connect(undo_, &QUndoStack::indexChanged, this, &FrequencyListWindow::changed);
    connect(search_, &QLineEdit::textChanged, &model_, &FrequencyListModel::setSearch);
    // After the filter, so the count is of the rows it shows.
    connect(search_, &QLineEdit::textChanged, this, &FrequencyListWindow::sayRowCount);
    connect(&model_, &FrequencyListModel::editRequested, this,
            [this](std::size_t row, FrequencyListModel::Column column, const std::string& value) {
                // The stack takes ownership of the step and runs its redo at once, so the edit is
                // made within the push.
                undo_->push(new EditFieldStep(model_, row, column, value));
            });
    connect(&model_, &FrequencyListModel::editRefused, this, &FrequencyListWindow::say);
    connect(view_, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { recall(Side::Main, index.row()); });
    connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = view_->indexAt(at);
        if (!index.isValid())
            return;
        QMenu menu(this);
        // The two tuning actions use the row under the pointer, while Delete works on the
        // selection.
        const int row = index.row();
        menu.addAction(QStringLiteral("Tune MAIN here"), this, [this, row] { recall(Side::Main, row); });
        menu.addAction(QStringLiteral("Tune SUB here"), this, [this, row] { recall(Side::Sub, row); });
        menu.addSeparator();
        menu.addAction(QStringLiteral("Delete"), this, &FrequencyListWindow::deleteSelected);
        menu.exec(view_->viewport()->mapToGlobal(at));
    });
    search_->installEventFilter(this);
    view_->installEventFilter(this);

    loaded_ = LoadFrequencyList(path_);
    // loaded_.ok stays false for the life of the window, and saveNow goes by it.
    if (!loaded_.ok) {
        problem_->setText(QStringLiteral("%1 could not be read (%2). It is kept as it is: changes here are not saved.")
                              .arg(QString::fromStdString(path_), Q(loaded_.error)));
        problem_->show();
    }
    model_.setList(std::move(loaded_.list));
    // From here the model alone holds the rows. loaded_ is kept for its ok flag and its code page,
    // both needed when saving.
    loaded_.list = FrequencyList();
    sayRowCount();
    resize(1000, 420);
}

void FrequencyListWindow::sayRowCount()
{
    const auto all = static_cast<int>(model_.list().rows.size());
    const int shown = model_.rowCount();
    say(shown == all ? QStringLiteral("%1 rows").arg(all) : QStringLiteral("%1 of %2 rows").arg(shown).arg(all));
}

FrequencyListWindow::~FrequencyListWindow()
{
    // Comes first, while the timer, the model and the path are all still there: a change younger
    // than the save delay would otherwise be lost.
    saveNow();
    // The observer calls back into this window, so the receiver must let go of it before the
    // window is gone.
    if (driver_ && observer_)
        driver_->receiver().forget(observer_);
    // The children go after the members: the undo stack's clearing and the view must not
    // reach the timer and the model then.
    undo_->disconnect(this);
    view_->setModel(nullptr);
}

void FrequencyListWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&List"));
    file->addAction(QStringLiteral("Import &CHIRP CSV…"), this, [this] { importFile(ListFileKind::Chirp); });
    file->addAction(QStringLiteral("Import &gqrx bookmarks…"), this, [this] { importFile(ListFileKind::Gqrx); });
    file->addSeparator();
    file->addAction(QStringLiteral("&Export shown rows as CHIRP CSV…"), this,
                    [this] { exportFile(ListFileKind::Chirp); });
    file->addAction(QStringLiteral("Export shown rows as g&qrx bookmarks…"), this,
                    [this] { exportFile(ListFileKind::Gqrx); });
    file->addSeparator();
    file->addAction(QStringLiteral("C&lose"), QKeySequence::Close, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* undo = undo_->createUndoAction(this, QStringLiteral("&Undo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_->createRedoAction(this, QStringLiteral("&Redo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    QAction* addMain = edit->addAction(QStringLiteral("&Add MAIN's frequency (Ctrl+D in a panel window)"), this,
                                       [this] { addCurrent(Side::Main); });
    addMain->setShortcut(Qt::Key_Insert);
    QAction* addSub = edit->addAction(QStringLiteral("Add &SUB's frequency (Ctrl+Shift+D there)"), this,
                                      [this] { addCurrent(Side::Sub); });
    addSub->setShortcut(Qt::SHIFT | Qt::Key_Insert);
    QAction* remove = edit->addAction(QStringLiteral("&Delete rows"), this, &FrequencyListWindow::deleteSelected);
    // Delete in the search box deletes a character.
    remove->setShortcut(Qt::Key_Delete);
    remove->setShortcutContext(Qt::WidgetShortcut);
    // A widget shortcut works while a widget that holds the action has the focus, so the table
    // needs the action too, not just the menu.
    view_->addAction(remove);
    edit->addSeparator();
    // The label names Enter but no shortcut is set: eventFilter handles the key, since it means
    // different rows in the search box and in the table.
    edit->addAction(QStringLiteral("Tune &MAIN (Enter)"), this, [this] {
        if (const auto row = rowForKeys())
            recall(Side::Main, *row);
    });
    edit->addAction(QStringLiteral("Tune S&UB (Shift+Enter)"), this, [this] {
        if (const auto row = rowForKeys())
            recall(Side::Sub, *row);
    });
}

// Gives a shown row, not a list row, and nothing when the table is empty. Without a current row in
// the table the first one stands in.
std::optional<int> FrequencyListWindow::rowForKeys() const
{
    if (model_.rowCount() == 0)
        return std::nullopt;
    // From the search box: the first row it finds.
    if (search_->hasFocus() || !view_->currentIndex().isValid())
        return 0;
    return view_->currentIndex().row();
}

// Gives the search box and the table their keys. With 3 of 120 rows found, Shift+Enter in the
// search box recalls shown row 0 on SUB, whichever row is current in the table.
bool FrequencyListWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && (watched == search_ || watched == view_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // An Enter that ends the typing in a cell comes up from its editor.
        const bool fromEditor = watched == view_ && QApplication::focusWidget() != view_;
        // Enter with Ctrl or Alt is passed on. A plain or shifted Enter is used up even when there
        // is no row to tune, so nothing else acts on it.
        if (enter && !fromEditor && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (const auto row = watched == search_ ? std::optional<int>(model_.rowCount() ? 0 : -1) : rowForKeys();
                row && *row >= 0)
                recall(key->modifiers() & Qt::ShiftModifier ? Side::Sub : Side::Main, *row);
            return true;
        }
        // Down leads from the search into the results, starting at the first row; with no rows the
        // key goes on to the box.
        if (watched == search_ && key->key() == Qt::Key_Down && model_.rowCount() > 0) {
            view_->setFocus(Qt::TabFocusReason);
            view_->setCurrentIndex(model_.index(0, FrequencyListModel::Name));
            return true;
        }
        // Escape is taken just while there is text to clear; in an empty box it passes on.
        if (watched == search_ && key->key() == Qt::Key_Escape && !search_->text().isEmpty()) {
            search_->clear();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrequencyListWindow::say(const QString& text) { status_->setText(text); }

QString FrequencyListWindow::statusText() const { return status_->text(); }

QString FrequencyListWindow::fileProblem() const
{
    // A label in a hidden window is not visible, so a failed load is told by its flag and can be
    // read before the window is first shown.
    return problem_->isVisible() || !loaded_.ok ? problem_->text() : QString();
}

// Null detaches. The observer number belongs to the old receiver, so it has to be handed back
// before driver_ changes.
void FrequencyListWindow::attach(LinkDriver* driver)
{
    if (driver_ && observer_)
        driver_->receiver().forget(observer_);
    observer_ = 0;
    driver_ = driver;
    if (driver_)
        observer_ = driver_->receiver().observe([this](const ReplyNews& news) { followNews(news); });
    // Reads the frequencies at once, without waiting for news; after a detach this clears both
    // marks.
    showTuned();
}

void FrequencyListWindow::followNews(const ReplyNews& news)
{
    if (news.fact == Fact::Frequency)
        showTuned();
}

void FrequencyListWindow::showTuned()
{
    // Without a driver both sides are unknown, which takes the marks off the rows.
    for (Side side : kSides)
        model_.setTunedTo(side, driver_ ? driver_->receiver().state().side(side).frequencyHz : std::nullopt);
}

// Plans first and sends second, so a row that cannot be tuned is refused with its reason even when
// no panel window is open. The row number is a shown one and is turned into a list row here.
void FrequencyListWindow::recall(Side side, int shownRow)
{
    if (shownRow < 0 || shownRow >= model_.rowCount())
        return;
    const std::size_t row = model_.listRow(shownRow);
    const FrequencyRow& entry = model_.list().rows[row];
    const ListRecall plan = PlanRecall(entry, side);
    const QString name = entry.name.empty() ? Q(entry.frequency) : Q(entry.name);
    // Set on every recall that gets this far, so the note of an earlier one never outlasts it: an
    // empty note wipes the old text.
    model_.setNote(row, Q(plan.note()));
    if (!plan.refused.empty()) {
        say(QStringLiteral("%1 not tuned to %2: %3").arg(QLatin1String(SideWord(side)), name, Q(plan.refused)));
        return;
    }
    if (!driver_) {
        say(QStringLiteral("No panel window is open to tune."));
        return;
    }
    SendRecall(driver_->receiver(), side, plan);
    QString text = QStringLiteral("%1 tuned to %2 (%3 MHz)")
                       .arg(QLatin1String(SideWord(side)), name, Q(FrequencyListModel::shownFrequency(plan.mhz)));
    // The side is tuned although part of the row was left out; the message names what was skipped,
    // and the same note stays on the row.
    if (!plan.skipped.empty())
        text += QStringLiteral("; ") + Q(plan.note());
    say(text);
}

void FrequencyListWindow::addCurrent(Side side)
{
    // Two things can be missing: a driver, or a frequency the receiver has yet to report. Either
    // way no row is made.
    const SideState* state = driver_ ? &driver_->receiver().state().side(side) : nullptr;
    if (!state || !state->frequencyHz) {
        say(QStringLiteral("%1's frequency is not known yet: nothing added.").arg(QLatin1String(SideWord(side))));
        return;
    }
    FrequencyRow row;
    row.frequency = MHzText(*state->frequencyHz);
    // An unknown mode leaves the field empty and does not hold up the row.
    if (state->mode)
        row.mode = ChirpModeOf(ListModeOf(*state->mode));
    row.side = SideWord(side);
    auto* step = new AddRowStep(model_, std::move(row));
    // Asked before the push: from then on the stack owns the step and is free to delete it.
    const std::size_t at = step->row();
    undo_->push(step);
    const int shown = model_.shownRow(at);
    if (shown < 0)
        return;
    const QModelIndex name = model_.index(shown, FrequencyListModel::Name);
    // The new row is made current and scrolled into view before its name cell opens for typing.
    view_->setFocus(Qt::OtherFocusReason);
    view_->setCurrentIndex(name);
    view_->scrollTo(name);
    view_->edit(name);
    say(QStringLiteral("Added %1's %2 MHz: type its name.")
            .arg(QLatin1String(SideWord(side)), QString::fromStdString(MHzText(*state->frequencyHz))));
}

// Deletes the selected rows as one undo step, or the current row when none is selected.
void FrequencyListWindow::deleteSelected()
{
    // Rows are noted as list rows before anything is removed, since shown rows move as soon as the
    // first one goes.
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : view_->selectionModel()->selectedRows())
        rows.push_back(model_.listRow(index.row()));
    if (rows.empty() && view_->currentIndex().isValid())
        rows.push_back(model_.listRow(view_->currentIndex().row()));
    if (rows.empty())
        return;
    // Taken before the push, which moves the current index.
    const int place = view_->currentIndex().row();
    undo_->push(new DeleteRowsStep(model_, rows));
    say(QStringLiteral("Deleted %1 row(s); Ctrl+Z brings them back.").arg(rows.size()));
    // Keeps the cursor where the deletion was. With 10 rows and the last one deleted, place 9 is
    // held to 8; a place of -1, no current row, becomes 0.
    if (model_.rowCount() > 0)
        view_->setCurrentIndex(model_.index(std::clamp(place, 0, model_.rowCount() - 1), FrequencyListModel::Name));
}

// A running timer is not started again, so steady editing cannot put the write off: changes at 0,
// 100 and 300 ms are written together at about 400 ms.
void FrequencyListWindow::changed()
{
    unsaved_ = true;
    if (!saveTimer_.isActive())
        saveTimer_.start();
}

// Reached from the timer, from hiding and from the destructor; without a change since the last
// call it writes nothing.
void FrequencyListWindow::saveNow()
{
    saveTimer_.stop();
    if (!unsaved_)
        return;
    unsaved_ = false;
    if (!loaded_.ok)
        return;  // the file on disk stays as the user has it
    // The rows come from the model and the code page from the load, so the file's code page is
    // handed back with the new rows.
    FrequencyListRead toSave;
    toSave.ok = true;
    toSave.codePage = loaded_.codePage;
    toSave.list = model_.list();
    std::string why;
    if (!SaveFrequencyList(path_, toSave, writeFile, why)) {
        problem_->setText(QStringLiteral("%1 could not be saved: %2").arg(QString::fromStdString(path_), Q(why)));
        problem_->show();
    } else if (problem_->isVisible()) {
        // What is hidden here can only be the message of an earlier failed save: after a failed
        // load the function has returned above.
        problem_->hide();
    }
}

// Brings the window up with the cursor in the search. A window already visible stays where it is,
// and a stored place goes before one worked out from the panel.
void FrequencyListWindow::showBeside(const QWidget* panel)
{
    if (!isVisible() && !restorePlace() && panel) {
        const QRect frame = panel->frameGeometry();
        QPoint at(frame.right() + 8, frame.top());
        if (const QScreen* screen = panel->screen()) {
            const QRect area = screen->availableGeometry();
            // Room on either side of the panel, past a gap of 8 pixels. On a screen from 0 to 1919
            // with a panel from 400 to 999, the right has 912 and the left 392: a window 1000 wide
            // fits neither, so it is narrowed to 912 and put on the right.
            const int right = area.right() - at.x();
            const int left = frame.left() - 8 - area.left();
            // Beside the panel where it fits, narrowed to the room there if need be; only a
            // screen too small for both puts it over the panel, at the screen's edge.
            constexpr int kNarrowest = 480;
            if (width() > right && width() <= left)
                at.setX(frame.left() - 8 - width());
            else if (width() > right && right >= kNarrowest && right >= left)
                resize(right, height());
            else if (width() > right && left >= kNarrowest) {
                resize(left, height());
                at.setX(area.left());
            } else if (width() > right)
                at.setX(std::max(area.left(), area.right() - width()));
            // The inner max keeps the upper bound from falling below the lower one when the window
            // is taller than the screen; std::clamp is undefined for such bounds.
            at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - height())));
        }
        move(at);
    }
    const bool first = !shownOnce_;
    shownOnce_ = true;
    show();
    // Names as wide as the rows in view need, within reason; the comment takes the rest.
    if (first) {
        // Done once, after show, as the width depends on the rows in view. Later calls leave a
        // width the user has dragged.
        view_->resizeColumnToContents(FrequencyListModel::Name);
        const int em = view_->fontMetrics().horizontalAdvance(QLatin1Char('M'));
        view_->setColumnWidth(FrequencyListModel::Name,
                              std::clamp(view_->columnWidth(FrequencyListModel::Name), 10 * em, 36 * em));
    }
    raise();
    activateWindow();
    // Once the window is active: focus that moves before then (a cell's editor closing)
    // would take the selection away again.
    searchOnActivation_ = !isActiveWindow();
    // Covers a window that is active already, for which no activation event will follow; otherwise
    // changeEvent does it again.
    focusSearch();
}

void FrequencyListWindow::focusSearch()
{
    search_->setFocus(Qt::ShortcutFocusReason);
    search_->selectAll();
}

void FrequencyListWindow::changeEvent(QEvent* event)
{
    // The flag is used up by one activation, so coming back to the window later leaves the focus
    // where it was.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && searchOnActivation_) {
        searchOnActivation_ = false;
        focusSearch();
    }
    QMainWindow::changeEvent(event);
}

void FrequencyListWindow::hideEvent(QHideEvent* event)
{
    // Closing hides the window as well, so the place and any waiting changes are written then too.
    storePlace();
    saveNow();
    QMainWindow::hideEvent(event);
}

void FrequencyListWindow::storePlace() const
{
    if (configFile_.isEmpty())
        return;
    QSettings file(configFile_, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("list"));
    // The geometry without the frame, matching setGeometry in restorePlace; with the frame's
    // measures the window would shift at each reopening.
    const QRect place = geometry();
    file.setValue(QStringLiteral("x"), place.x());
    file.setValue(QStringLiteral("y"), place.y());
    file.setValue(QStringLiteral("width"), place.width());
    file.setValue(QStringLiteral("height"), place.height());
    file.endGroup();
}

// Moves the window if it can and returns true; on false nothing has been moved, and showBeside
// finds a place by the panel.
bool FrequencyListWindow::restorePlace()
{
    QSettings file(configFile_, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("list"));
    // The width stands for the whole entry: without it no place has been stored yet.
    if (!file.contains(QStringLiteral("width")))
        return false;
    const QRect place(file.value(QStringLiteral("x")).toInt(), file.value(QStringLiteral("y")).toInt(),
                      file.value(QStringLiteral("width")).toInt(), file.value(QStringLiteral("height")).toInt());
    // Text that is no number reads as 0, so a damaged entry fails here and cannot give a window
    // too small to use.
    if (place.width() < 100 || place.height() < 80)
        return false;
    // A place on a screen that is gone is no place.
    if (!QGuiApplication::screenAt(place.center()))
        return false;
    setGeometry(place);
    return true;
}
