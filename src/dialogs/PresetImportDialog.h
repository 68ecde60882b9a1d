#pragma once
// The rows of a CHIRP file, and which of them go into which of the twenty presets.
#include "ChirpCsv.h"
#include "ChirpFileEncoding.h"

#include <QDialog>

class ChirpRowsModel;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

class PresetImportDialog : public QDialog {
    Q_OBJECT
public:
    // file must outlive the dialog. Begins with the default picks, the names read in
    // `encoding`, which the user may change.
    PresetImportDialog(const QString& path, const ChirpFile& file, const ChirpFileEncoding& encoding,
                       QWidget* parent = nullptr);

    const ChirpPicks& picks() const;
    const ChirpFileEncoding& encoding() const { return encoding_; }
    ChirpRowsModel* model() const { return model_; }
    QTableView* table() const { return table_; }

private:
    void showCount();
    void readNamesIn(const ChirpFileEncoding& encoding);

    const ChirpFile& file_;
    ChirpFileEncoding encoding_;
    std::size_t unreadNames_ = 0;  // rows whose name is no text in the encoding
    ChirpRowsModel* model_ = nullptr;
    QTableView* table_ = nullptr;
    QLabel* count_ = nullptr;
    QPushButton* import_ = nullptr;
    QComboBox* encodingBox_ = nullptr;
};
