// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequency list window: frequencies.csv of the settings folder as a table with a
// search box, beside whichever panel window is open. It lives as long as the program and
// works on the receiver of the panel window it was last attached to. Enter tunes MAIN to
// the row, Shift+Enter SUB; Insert adds the side's frequency; edits save within a second.
#include "ChirpFileEncoding.h"
#include "FrequencyList.h"
#include "FrequencyListImport.h"
#include "FrequencyListModel.h"
#include "ReceiverTerms.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

class LinkDriver;
class QLabel;
class QLineEdit;
class QTableView;
class QUndoStack;
struct ReplyNews;

enum class ListFileKind { Chirp, Gqrx };

class FrequencyListWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit FrequencyListWindow(const QString& settingsFolder, QWidget* parent = nullptr);
    ~FrequencyListWindow() override;

    // The open panel window's link; null: none. The marks follow its receiver.
    void attach(LinkDriver* driver);
    // Shown, in front, its search box ready; where it was last, or else beside panel.
    void showBeside(const QWidget* panel);

    // Tunes the side to the row shown at shownRow: the plan's operations, or the reason
    // it is not sent, on the row and under the search box.
    void recall(Side side, int shownRow);
    // The side's frequency and mode as last read, as a new row whose name is being typed.
    void addCurrent(Side side);
    void deleteSelected();

    FrequencyListModel& model() { return model_; }
    QTableView* view() const { return view_; }
    QLineEdit* searchBox() const { return search_; }
    QUndoStack* undoStack() const { return undo_; }
    QTimer& saveTimer() { return saveTimer_; }
    // What the window last said under the search box, and why the file is not saved.
    QString statusText() const;
    QString fileProblem() const;
    QString filePath() const { return QString::fromStdString(path_); }

    // Writes the list now when a change waits.
    void saveNow();

    // Tests replace these: writing a file whole, choosing a file, asking append or
    // replace (and the names' encoding), and telling the user an import's counts or an export's result.
    WholeFileWriter writeFile;
    std::function<QString(ListFileKind kind, bool forSaving)> chooseFile;
    std::function<std::optional<ListImportMode>()> chooseImportMode;
    // With chooseImportMode: the encoding of a CHIRP file whose names are not all UTF-8,
    // proposed as the preset import proposes it. Unset: the proposal.
    std::function<ChirpFileEncoding(const ChirpFileEncoding& proposed)> chooseImportEncoding;
    std::function<void(const QString& title, const QString& text)> tell;

    void importFile(ListFileKind kind);
    void exportFile(ListFileKind kind);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void focusSearch();
    void changed();
    void say(const QString& text);
    // "N rows", or "n of N rows" while a search hides some.
    void sayRowCount();
    void followNews(const ReplyNews& news);
    void showTuned();
    void storePlace() const;
    bool restorePlace();
    std::optional<int> rowForKeys() const;

    std::string path_;
    QString configFile_;
    FrequencyListRead loaded_;  // its list is the model's at each save
    FrequencyListModel model_;
    QUndoStack* undo_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* problem_ = nullptr;
    QLabel* status_ = nullptr;
    QTableView* view_ = nullptr;
    QTimer saveTimer_;
    bool unsaved_ = false;
    bool shownOnce_ = false;
    bool searchOnActivation_ = false;
    QPointer<LinkDriver> driver_;
    int observer_ = 0;
    QString lastFolder_;
};
