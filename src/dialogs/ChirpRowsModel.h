#pragma once
// The rows of a CHIRP file as a table, with the preset slot each row goes into. Only the
// rows in view are asked for, so a file of hundreds of thousands of rows stays quick.
#include "ChirpCsv.h"
#include "ChirpFileEncoding.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

class ChirpRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Preset, Location, Name, Frequency, Note, ColumnCount };

    // file and encoding must outlive the model.
    ChirpRowsModel(const ChirpFile& file, const ChirpFileEncoding& encoding, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Preset column, EditRole: the slot 0..19, or -1 for none. A slot holds one row: the
    // row that had it loses it.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const ChirpPicks& picks() const { return picks_; }
    void setPicks(const ChirpPicks& picks);
    int picked() const;
    // The encoding changed: every row is read again.
    void reread();

signals:
    void picksChanged();

private:
    void setRowSlot(int row, int slot);

    const ChirpFile& file_;
    const ChirpFileEncoding& encoding_;
    ChirpPicks picks_;
    std::vector<std::int8_t> slotOfRow_;
};
