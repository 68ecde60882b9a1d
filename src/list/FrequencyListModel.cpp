// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrequencyListModel.h"

#include "FrequencyRowDrag.h"
#include "FrequencyText.h"
#include "ListSearch.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QMimeData>

#include <algorithm>
#include <numeric>

namespace {

// Turns the frequency list into table rows through two index vectors: order_ holds every list row
// in sort order, shown_ those the table displays, and a view's row reaches list_.rows by way of
// shown_. A new list or sort order runs reorder and then refilter, a new search refilter alone,
// both inside a model reset. A cell edit leaves setData as a signal, and the list changes when
// setField is called. spans_ and notes_ run beside list_.rows once filled, so inserting or
// removing a row shifts them and both index vectors together.
QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Serves as the cell's text and as the sort key of the column, so that column sorts as text. A row
// without squelch gives an empty string, which comes first in ascending order.
QString ToneText(const FrequencyRow& row)
{
    const ListSquelch squelch = row.squelch();
    switch (squelch.kind) {
    case ListSquelchKind::Tone:
        return Q(squelch.value) + QStringLiteral(" Hz");
    case ListSquelchKind::Dcs:
        return QStringLiteral("DCS ") + Q(squelch.value);
    case ListSquelchKind::None:
        break;
    }
    return {};
}

}  // namespace

FrequencyListModel::FrequencyListModel(QObject* parent) : QAbstractTableModel(parent) {}

namespace {

// MHzText's form, without its printf: opening 100 000 rows formats each once.
std::string MhzOf(long long hz)
{
    // The digit loops below need a value of zero or more: the remainder of a negative number is
    // negative and would give characters below '0'.
    if (hz < 0)
        return MHzText(hz);
    // Room enough for the largest long long: 13 digits before the point, the point and 6 after it
    // make 20 characters. The text is built backwards from the end, so no digits need counting
    // first.
    char text[24];
    char* end = text + sizeof text;
    char* at = end;
    // For 145500000 the remainder 500000 fills the six places after the point, leading zeros
    // included, and the quotient 145 goes before it: "145.500000".
    long long micro = hz % 1'000'000;
    for (int i = 0; i < 6; ++i, micro /= 10)
        *--at = static_cast<char>('0' + micro % 10);
    *--at = '.';
    long long whole = hz / 1'000'000;
    // Runs at least once, so that a value below 1 MHz keeps its zero: 530000 gives "0.530000".
    do {
        *--at = static_cast<char>('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    return std::string(at, end);
}

}  // namespace

std::string FrequencyListModel::shownFrequency(const std::string& text)
{
    if (const auto hz = FrequencyHz(text))
        return MhzOf(*hz);
    return text;
}

FrequencyListModel::TextSpan FrequencyListModel::appendSearchText(const FrequencyRow& row)
{
    // The span holds an offset and a size, not a pointer, because appending may move the string's
    // storage.
    TextSpan span;
    span.begin = searchTexts_.size();
    const auto hz = FrequencyHz(row.frequency);
    AppendSearchText(searchTexts_, row, hz ? MhzOf(*hz) : std::string());
    span.size = searchTexts_.size() - span.begin;
    return span;
}

// Runs from refilter once a search has words, and returns at once when the texts are there
// already. The spans go in list order, not shown order, since searchText looks them up by list
// row.
void FrequencyListModel::buildSearchTexts()
{
    if (searchTextsBuilt_)
        return;
    spans_.clear();
    spans_.reserve(list_.rows.size());
    searchTexts_.clear();
    std::size_t size = 0;
    for (const FrequencyRow& row : list_.rows)  // the shown frequency and the line ends as well
        size += row.name.size() + 2 * row.frequency.size() + row.tags.size() + row.comment.size() + 16;
    searchTexts_.reserve(size);
    for (const FrequencyRow& row : list_.rows)
        spans_.push_back(appendSearchText(row));
    searchTextsBuilt_ = true;
}

void FrequencyListModel::setList(FrequencyList list)
{
    // The old texts, spans and notes have to go before reorder: with a search typed it refilters
    // straight away, and would otherwise match the new rows against the old list's texts. The
    // search and the sort column are left alone and so apply to the new list.
    beginResetModel();
    list_ = std::move(list);
    spans_.clear();
    searchTexts_.clear();
    searchTextsBuilt_ = false;
    notes_.clear();
    reorder();
    endResetModel();
}

void FrequencyListModel::replaceList(FrequencyList list) { setList(std::move(list)); }

int FrequencyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int FrequencyListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

std::string FrequencyListModel::field(const FrequencyRow& row, Column column)
{
    switch (column) {
    case Name:
        return row.name;
    case Frequency:
        return row.frequency;
    case Mode:
        return row.mode;
    case Tags:
        return row.tags;
    case Comment:
        return row.comment;
    // The tone has no single text field behind it; its cell is filled by ToneText instead.
    case Tone:
    case ColumnCount:
        break;
    }
    return {};
}

FrequencyListModel::Marks FrequencyListModel::marksOf(std::size_t row) const
{
    // With neither side's frequency known no row can be marked, which spares reading the row's
    // text.
    if (tuned_[0] < 0 && tuned_[1] < 0)
        return {};
    // Read for the rows painted only: no row keeps its number for it.
    const auto hz = FrequencyHz(list_.rows[row].frequency);
    // -1 in tuned_ stands for a side whose frequency is not known, so a negative row frequency
    // must not get as far as the comparison, where it could equal that -1.
    if (!hz || *hz < 0)
        return {};
    return {*hz == tuned_[static_cast<std::size_t>(SideIndex(Side::Main))],
            *hz == tuned_[static_cast<std::size_t>(SideIndex(Side::Sub))]};
}

QVariant FrequencyListModel::data(const QModelIndex& index, int role) const
{
    // listRow indexes shown_ without a check, so an index past the shown rows has to stop here.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const std::size_t at = listRow(index.row());
    const FrequencyRow& row = list_.rows[at];
    const QString note = noteOf(at);
    const auto column = static_cast<Column>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        if (column == Frequency)
            return Q(shownFrequency(row.frequency));
        if (column == Tone)
            return ToneText(row);
        // The last recall's refusal stays in view, not only in a tip.
        if (column == Comment && !note.isEmpty())
            return QStringLiteral("⚠ ") + note
                + (row.comment.empty() ? QString() : QStringLiteral(" · ") + Q(row.comment));
        return Q(field(row, column));
    // The editor gets the text as the file holds it: a cell showing 145.500000 may open as 145.5,
    // and leaving it untouched then changes nothing.
    case Qt::EditRole:
        return Q(field(row, column));
    case Qt::ToolTipRole:
        if (!note.isEmpty())
            return note;
        return {};
    case Qt::TextAlignmentRole:
        if (column == Frequency)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (column == Comment && !note.isEmpty())
            return QBrush(QColor(0xb0, 0x00, 0x00));
        return {};
    case Qt::BackgroundRole: {
        // Both sides on one frequency has a colour of its own, pale yellow, and is tested first;
        // otherwise MAIN's blue would hide that SUB is there too.
        const auto [main, sub] = marksOf(at);
        if (main && sub)
            return QBrush(QColor(0xff, 0xf0, 0xb0));
        if (main)
            return QBrush(QColor(0xc8, 0xe0, 0xff));
        if (sub)
            return QBrush(QColor(0xcc, 0xf0, 0xcc));
        return {};
    }
    case Qt::FontRole:
        if (const Marks marks = marksOf(at); marks.main || marks.sub) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant FrequencyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal) {
        // The captions stand in the order of the Column enum, which indexes them; a column added
        // there needs its caption at the same place here.
        static const char* const captions[ColumnCount] = {"Name", "Frequency (MHz)", "Mode", "Tone/DCS",
                                                          "Tags", "Comment"};
        return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
    }
    if (section < 0 || section >= rowCount())
        return {};
    // The sides' marks; a row number would tell nothing the order does not.
    const std::size_t at = listRow(section);
    const auto [main, sub] = marksOf(at);
    if (main && sub)
        return QStringLiteral("MAIN SUB");
    if (main)
        return QStringLiteral("MAIN");
    if (sub)
        return QStringLiteral("SUB");
    return QString();
}

Qt::ItemFlags FrequencyListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
    const int column = index.column();
    // Mode and Tone are left out, and setData relies on these flags to turn down edits of them.
    if (column == Name || column == Frequency || column == Tags || column == Comment)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QStringList FrequencyListModel::mimeTypes() const
{
    return {QString::fromLatin1(kFrequencyRowMimeType), QStringLiteral("text/plain")};
}

QMimeData* FrequencyListModel::mimeData(const QModelIndexList& indexes) const
{
    if (indexes.isEmpty() || !indexes.first().isValid())
        return nullptr;
    // The frequency travels as the file holds it, not in the form the cell shows.
    const FrequencyRow& row = list_.rows[listRow(indexes.first().row())];
    return FrequencyRowMimeData({field(row, Name), field(row, Frequency)});
}

// Writes nothing to the list itself: true means that the edit was asked for. The window answers
// editRequested by pushing an undo step, and the view hears of the new value from setField.
bool FrequencyListModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const auto column = static_cast<Column>(index.column());
    std::string text = value.toString().toStdString();
    if (column == Frequency) {
        const std::string problem = TypedFrequencyProblem(text);
        if (!problem.empty()) {
            emit editRefused(QStringLiteral("“%1” is no frequency: %2").arg(value.toString(), Q(problem)));
            return false;
        }
        // Kept as typed, blanks aside: the file holds the user's text.
        const auto begin = text.find_first_not_of(" \t");
        text =
            begin == std::string::npos ? std::string() : text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
    }
    const std::size_t at = listRow(index.row());
    // Closing an editor without a change ends here, so it leaves no empty step on the undo stack.
    if (field(list_.rows[at], column) == text)
        return false;
    emit editRequested(at, column, text);
    return true;
}

// Takes any valid list row, shown or not, and checks no value. It neither sorts nor filters again:
// an edited row keeps its place, even if it no longer fits the search, until the next sort or
// search.
void FrequencyListModel::setField(std::size_t at, Column column, const std::string& value)
{
    FrequencyRow& row = list_.rows[at];
    switch (column) {
    case Name:
        row.name = value;
        break;
    case Frequency:
        row.frequency = value;
        break;
    case Tags:
        row.tags = value;
        break;
    case Comment:
        row.comment = value;
        break;
    case Mode:
        row.mode = value;
        break;
    case Tone:
    case ColumnCount:
        return;
    }
    // Before the first search there are no texts to renew; buildSearchTexts will read the new
    // value then.
    if (searchTextsBuilt_)
        spans_[at] = appendSearchText(row);
    const int shown = shownRow(at);
    if (shown >= 0) {
        emit dataChanged(index(shown, 0), index(shown, ColumnCount - 1));
        // The row header carries the MAIN and SUB marks, and a changed frequency can set or clear
        // them.
        emit headerDataChanged(Qt::Vertical, shown, shown);
    }
}

// A linear search through the shown rows, fit for single edits and not for a loop over a large
// list.
int FrequencyListModel::shownRow(std::size_t at) const
{
    const auto it = std::find(shown_.begin(), shown_.end(), at);
    return it == shown_.end() ? -1 : static_cast<int>(it - shown_.begin());
}

void FrequencyListModel::insertListRow(std::size_t at, FrequencyRow row)
{
    // A place beyond the end means the end.
    at = std::min(at, list_.rows.size());
    // List rows from `at` on move down by one, so indexes to them must follow. With at = 1, an
    // order of 2, 0, 1 becomes 3, 0, 2, and the new row's 1 is put at the end below.
    for (std::size_t& i : order_)
        if (i >= at)
            ++i;
    for (std::size_t& i : shown_)
        if (i >= at)
            ++i;
    // Has to read the row before it is moved into the list further down.
    if (searchTextsBuilt_)
        spans_.insert(spans_.begin() + static_cast<std::ptrdiff_t>(at), appendSearchText(row));
    // An empty notes_ means that no row has a note yet, and stays empty; a filled one must keep
    // one entry for each list row.
    if (!notes_.empty())
        notes_.insert(notes_.begin() + static_cast<std::ptrdiff_t>(at), QString());
    list_.rows.insert(list_.rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(row));
    order_.push_back(at);
    const int place = static_cast<int>(shown_.size());
    // The list and the shifted indexes agree again by now, so the rows already in view read as
    // before. The row count grows between begin and end, as Qt requires.
    beginInsertRows({}, place, place);
    shown_.push_back(at);
    endInsertRows();
}

FrequencyRow FrequencyListModel::removeListRow(std::size_t at)
{
    // The place must be looked up, and the view told, while the row is still there. A row the
    // search hides is removed without a word to the view.
    const int place = shownRow(at);
    if (place >= 0)
        beginRemoveRows({}, place, place);
    // The reverse of the shift in insertListRow: with at = 1, the order 3, 0, 2, 1 loses its 1 and
    // becomes 2, 0, 1.
    auto drop = [at](std::vector<std::size_t>& v) {
        v.erase(std::remove(v.begin(), v.end(), at), v.end());
        for (std::size_t& i : v)
            if (i > at)
                --i;
    };
    drop(order_);
    drop(shown_);
    FrequencyRow row = std::move(list_.rows[at]);
    list_.rows.erase(list_.rows.begin() + static_cast<std::ptrdiff_t>(at));
    // Just the span goes; the row's characters stay unused in searchTexts_.
    if (searchTextsBuilt_)
        spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(at));
    if (!notes_.empty())
        notes_.erase(notes_.begin() + static_cast<std::ptrdiff_t>(at));
    if (place >= 0)
        endRemoveRows();
    return row;
}

// A column outside the table, such as -1, brings back the list's own order. Being a reset, a sort
// makes the view drop its selection and current cell.
void FrequencyListModel::sort(int column, Qt::SortOrder order)
{
    beginResetModel();
    sortColumn_ = column;
    sortOrder_ = order;
    reorder();
    endResetModel();
}

void FrequencyListModel::reorder()
{
    // Each sort starts from list order, not from the last sort, and is stable, so rows with equal
    // keys stay in list order when ascending.
    order_.resize(list_.rows.size());
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    if (sortColumn_ >= 0 && sortColumn_ < ColumnCount) {
        const auto column = static_cast<Column>(sortColumn_);
        const auto& rows = list_.rows;
        if (column == Frequency) {
            // Rows with no frequency go last either way.
            std::vector<std::int64_t> keys(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const auto hz = FrequencyHz(rows[i].frequency);
                keys[i] = hz && *hz >= 0 ? *hz : INT64_MAX;
            }
            std::stable_sort(order_.begin(), order_.end(),
                             [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        } else if (column == Tone) {
            std::vector<std::string> keys(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
                keys[i] = ToneText(rows[i]).toStdString();
            std::stable_sort(order_.begin(), order_.end(),
                             [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        } else {
            // Folded once per row: a comparison is then a byte compare.
            std::vector<std::string> keys(rows.size());
            for (std::size_t i = 0; i < rows.size(); ++i)
                keys[i] = FoldedForSearch(field(rows[i], column));
            std::stable_sort(order_.begin(), order_.end(),
                             [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        }
        if (sortOrder_ == Qt::DescendingOrder)
            std::reverse(order_.begin(), order_.end());
    }
    // shown_ is drawn from order_, so a new order is not seen until the filter has run again.
    refilter();
}

// Sends no signals, so the caller must hold a model reset open around it.
void FrequencyListModel::refilter()
{
    const std::vector<std::string> words = SearchWords(search_.toStdString());
    shown_.clear();
    if (words.empty()) {
        shown_ = order_;
        return;
    }
    buildSearchTexts();
    // Walking order_ keeps the sort: if the order is 2, 0, 1 and the search finds rows 0 and 1,
    // shown_ becomes 0, 1.
    for (std::size_t i : order_)
        if (SearchFinds(searchText(i), words))
            shown_.push_back(i);
}

void FrequencyListModel::setSearch(const QString& typed)
{
    // The same text again would cost a reset, and with it the view's selection.
    if (typed == search_)
        return;
    beginResetModel();
    search_ = typed;
    refilter();
    endResetModel();
}

void FrequencyListModel::setTunedTo(Side side, std::optional<long long> hz)
{
    std::int64_t& tuned = tuned_[static_cast<std::size_t>(SideIndex(side))];
    const std::int64_t now = hz ? *hz : -1;
    if (tuned == now)
        return;
    tuned = now;
    if (shown_.empty())
        return;
    const int last = static_cast<int>(shown_.size()) - 1;
    // Rows do not keep their frequency as a number, so finding those that gain or lose the mark
    // would mean reading every one. The whole range is announced instead, limited to the two roles
    // the mark affects.
    emit dataChanged(index(0, 0), index(last, ColumnCount - 1), {Qt::BackgroundRole, Qt::FontRole});
    emit headerDataChanged(Qt::Vertical, 0, last);
}

void FrequencyListModel::setNote(std::size_t at, const QString& note)
{
    // Clearing a row that has no note also ends here, so recalls without anything to report never
    // allocate notes_.
    if (at >= list_.rows.size() || noteOf(at) == note)
        return;
    if (notes_.empty())
        notes_.resize(list_.rows.size());
    notes_[at] = note;
    const int shown = shownRow(at);
    if (shown >= 0)
        emit dataChanged(index(shown, 0), index(shown, ColumnCount - 1));
}
