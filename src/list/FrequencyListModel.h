// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frequency list as a table: the rows the search finds, in the order chosen, as an
// index vector over the list (no proxy model: at 100 000 rows a keystroke refilters the
// vector only). Rows a side is tuned to are marked, and a recall's refusal stays on its row.
#include "FrequencyList.h"
#include "ReceiverTerms.h"

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FrequencyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Name, Frequency, Mode, Tone, Tags, Comment, ColumnCount };

    explicit FrequencyListModel(QObject* parent = nullptr);

    void setList(FrequencyList list);
    const FrequencyList& list() const { return list_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Asks for the edit through editRequested (the window makes it undoable); a frequency
    // the frequency box would refuse is refused with the reason.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    // A row dragged out carries its name and frequency (FrequencyRowDrag.h): the first
    // row of the indexes, onto one preset.
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    void sort(int column, Qt::SortOrder order) override;

    // The row of the list a shown row is, and back (-1: not shown).
    std::size_t listRow(int shownRow) const { return shown_[static_cast<std::size_t>(shownRow)]; }
    int shownRow(std::size_t listRow) const;

    void setSearch(const QString& typed);
    QString search() const { return search_; }

    // The text of a row's field as the file holds it.
    static std::string field(const FrequencyRow& row, Column column);
    void setField(std::size_t listRow, Column column, const std::string& value);
    // A row into the list at `at`; shown (at the end) whatever the search.
    void insertListRow(std::size_t at, FrequencyRow row);
    FrequencyRow removeListRow(std::size_t at);
    // The whole list anew (an import), the search and order kept.
    void replaceList(FrequencyList list);

    // The frequencies the sides are on, in Hz.
    void setTunedTo(Side side, std::optional<long long> hz);
    // The result of recalling the row, shown on it until the next recall of it.
    void setNote(std::size_t listRow, const QString& note);

    // The frequency as the receiver shows it ("145.500000"), or the text as it is.
    static std::string shownFrequency(const std::string& text);

signals:
    void editRequested(std::size_t listRow, Column column, const std::string& value);
    void editRefused(const QString& why);

private:
    struct TextSpan {
        std::size_t begin = 0;  // in searchTexts_
        std::size_t size = 0;
    };
    // The row's search text appended to searchTexts_.
    TextSpan appendSearchText(const FrequencyRow& row);
    std::string_view searchText(std::size_t listRow) const
    {
        return std::string_view(searchTexts_).substr(spans_[listRow].begin, spans_[listRow].size);
    }
    // Every row's search text, at the first search: a list opened and only looked at
    // never pays for them.
    void buildSearchTexts();
    QString noteOf(std::size_t listRow) const { return listRow < notes_.size() ? notes_[listRow] : QString(); }
    // The order anew from the sort key, then the search over it.
    void reorder();
    void refilter();
    // Whether a side is tuned to the row's frequency.
    struct Marks {
        bool main = false, sub = false;
    };
    Marks marksOf(std::size_t listRow) const;

    FrequencyList list_;
    // Beside list_.rows once built; empty before the first search.
    std::vector<TextSpan> spans_;
    // Every row's search text in one string, so that a large list does not make a string
    // for each row; an edited row's text is added at the end, the old left unused.
    std::string searchTexts_;
    bool searchTextsBuilt_ = false;
    // Beside list_.rows once a row has a note; empty before.
    std::vector<QString> notes_;
    std::vector<std::size_t> order_;  // every list row, in the order shown
    std::vector<std::size_t> shown_;  // the ones the search finds
    QString search_;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    std::array<std::int64_t, 2> tuned_{-1, -1};
};
