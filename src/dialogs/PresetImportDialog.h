// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rows of a CHIRP file, and which of them go into which of the twenty presets.
#include "ChirpCsv.h"
#include "ChirpNameDecoding.h"

#include <QDialog>

class ChirpRowsModel;
class QLabel;
class QPushButton;
class QTableView;

class PresetImportDialog : public QDialog {
    Q_OBJECT
public:
    // file and names must outlive the dialog. Begins with the default picks.
    PresetImportDialog(const QString& path, const ChirpFile& file, const ChirpNameDecoding& names,
                       QWidget* parent = nullptr);

    const ChirpPicks& picks() const;
    ChirpRowsModel* model() const { return model_; }
    QTableView* table() const { return table_; }

private:
    void showCount();

    const ChirpFile& file_;
    const ChirpNameDecoding& names_;
    ChirpRowsModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* import_ = nullptr;
};
