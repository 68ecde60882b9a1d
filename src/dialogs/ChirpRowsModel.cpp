/*
 * Shows the rows of a file as a table and lets the user assign them to the twenty preset slots
 * through the first column. The assignment is held twice, as the row of each slot in picks_ and as
 * the slot of each row in slotOfRow_, and setRowSlot() is the one place that changes both after
 * construction. setData() and setPicks() go through it and then emit picksChanged(). Names and
 * refusals are worked out anew on each data() call from the encoding the model refers to, so after
 * changing that encoding the owner calls reread() to make views ask again.
 */
#include "ChirpRowsModel.h"

#include <QBrush>
#include <QColor>
#include <QFont>

// slotOfRow_ is sized once here, so the file must not gain rows while the model exists.
ChirpRowsModel::ChirpRowsModel(const ChirpFile& file, const ChirpFileEncoding& encoding, QObject* parent)
    : QAbstractTableModel(parent), file_(file), encoding_(encoding), slotOfRow_(file.rows.size(), -1)
{
    // -1 means no row; a zero would claim row 0 for the slot.
    picks_.fill(-1);
}

int ChirpRowsModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so below a valid parent the table is empty.
    return parent.isValid() ? 0 : static_cast<int>(file_.rows.size());
}

int ChirpRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ChirpRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ChirpRow& row = file_.rows[static_cast<std::size_t>(index.row())];
    const int slot = slotOfRow_[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case Preset:
            return slot >= 0 ? QString::fromStdString(PresetName(slot)) : QString();
        case Location:
            return QString::fromStdString(row.locationText);
        case Name:
            return encoding_.text(row);
        case Frequency:
            return QString::fromStdString(row.frequency);
        case Note: {
            // The refusal depends on how the name reads, so the same row can be refused in one
            // encoding and accepted in another.
            const std::string refusal = ChirpRowRefusal(row, encoding_.nameText());
            if (!refusal.empty())
                return QStringLiteral("Cannot be a preset: %1").arg(QString::fromStdString(refusal));
            return QString();
        }
        default:
            return {};
        }
    case Qt::EditRole:
        // The editor gets the slot number, -1 for none, where the display shows the preset's name.
        return index.column() == Preset ? QVariant(slot) : data(index, Qt::DisplayRole);
    case Qt::ToolTipRole:
        return index.column() == Note ? data(index, Qt::DisplayRole) : QVariant();
    case Qt::FontRole:
        // The whole row turns bold, not just the Preset cell, which is why setRowSlot() reports
        // every column as changed.
        if (slot >= 0) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == Note && !ChirpRowRefusal(row, encoding_.nameText()).empty())
            return QBrush(QColor(192, 0, 0));
        return {};
    default:
        return {};
    }
}

QVariant ChirpRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)  // the row's line in the file
        return section >= 0 && section < rowCount() ? QVariant(file_.rows[static_cast<std::size_t>(section)].line)
                                                    : QVariant();
    switch (section) {
    case Preset:
        return QStringLiteral("Preset");
    case Location:
        return QStringLiteral("Location");
    case Name:
        return QStringLiteral("Name");
    case Frequency:
        return QStringLiteral("Frequency (MHz)");
    case Note:
        return QStringLiteral("Note");
    default:
        return {};
    }
}

Qt::ItemFlags ChirpRowsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == Preset)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ChirpRowsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() != Preset)
        return false;
    bool ok = false;
    const int slot = value.toInt(&ok);
    // The range also guards what follows: slot indexes picks_ and is narrowed to eight bits.
    if (!ok || slot < -1 || slot > 19)
        return false;
    setRowSlot(index.row(), slot);
    emit picksChanged();
    return true;
}

// Keeps both directions in step and a slot with one row at most. With row 5 in slot 2 and row 9 in
// slot 7, setRowSlot(9, 2) frees slot 7, sets row 5 to -1 and puts row 9 in slot 2; rows 5 and 9
// are repainted. It leaves picksChanged() to the caller.
void ChirpRowsModel::setRowSlot(int row, int slot)
{
    auto changed = [this](int r) { emit dataChanged(index(r, 0), index(r, ColumnCount - 1)); };
    const int old = slotOfRow_[static_cast<std::size_t>(row)];
    if (old == slot)
        return;
    // The row's old slot is freed first, else picks_ would list the row twice.
    if (old >= 0)
        picks_[old] = -1;
    if (slot >= 0) {
        if (const int holder = picks_[slot]; holder >= 0) {
            slotOfRow_[static_cast<std::size_t>(holder)] = -1;
            changed(holder);
        }
        picks_[slot] = row;
    }
    slotOfRow_[static_cast<std::size_t>(row)] = static_cast<std::int8_t>(slot);
    changed(row);
}

void ChirpRowsModel::setPicks(const ChirpPicks& picks)
{
    // Everything is cleared first, so slots the new picks leave empty do not keep their old row.
    // picks must therefore not be the model's own picks(), which this loop empties.
    for (int slot = 0; slot < 20; ++slot)
        if (picks_[slot] >= 0)
            setRowSlot(picks_[slot], -1);
    // Rows beyond the file are skipped. A row named for slots 3 and 8 ends in 8, as the later call
    // frees 3.
    for (int slot = 0; slot < 20; ++slot)
        if (picks[slot] >= 0 && picks[slot] < rowCount())
            setRowSlot(picks[slot], slot);
    emit picksChanged();
}

int ChirpRowsModel::picked() const
{
    int n = 0;
    for (const int row : picks_)
        n += row >= 0 ? 1 : 0;
    return n;
}

void ChirpRowsModel::reread()
{
    // Without rows there is no last index to report. The picks stay as they are, even for rows the
    // new encoding refuses.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}
