/*
 * Shows the rows of a memory file in a table and lets the user assign them to the twenty presets,
 * without changing any settings itself. The picks live in the table's model; edits in the Preset
 * column, the two pick buttons and a new encoding all go through it, and its picksChanged signal
 * brings the summary and the Import button up to date. The encoding decides how names are read and
 * which rows are picked by default, so choosing another one rereads the table. The caller takes
 * the picks and the encoding from the dialog once it is accepted.
 */
#include "PresetImportDialog.h"

#include "ChirpRowsModel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The Preset column: "none" or one of the twenty slots. The list opens with the editor, and
// a choice from it is taken at once; arrow keys on the closed box take one step each.
class SlotDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Each entry carries its slot number as data, -1 for none, so that the text shown never has to
    // be read back.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->addItem(QStringLiteral("(none)"), -1);
        for (int slot = 0; slot < 20; ++slot)
            combo->addItem(QString::fromStdString(PresetName(slot)), slot);
        // One line for none and one for each of the twenty slots, so the list opens without
        // scrolling.
        combo->setMaxVisibleItems(21);
        // The activated signal comes only from the user, not from setCurrentIndex() in
        // setEditorData(), so filling the editor does not close it. The value is committed before
        // the editor closes, or the choice would be lost. The const_cast is needed because
        // createEditor() is const and the signals are not.
        connect(combo, &QComboBox::activated, this, [this, combo] {
            auto* self = const_cast<SlotDelegate*>(this);
            emit self->commitData(combo);
            emit self->closeEditor(combo);
        });
        // Put off until the event loop runs again, because the view places and fills the editor
        // only after this method returns. With the combo as context, the call is dropped if the
        // editor is gone by then.
        QTimer::singleShot(0, combo, &QComboBox::showPopup);
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // Looks the slot up by its data, as positions are one off: slot 10 is at position 11, and
        // -1 at position 0.
        combo->setCurrentIndex(combo->findData(index.data(Qt::EditRole).toInt()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Only the number goes to the model, which keeps the picks and tells the dialog about the
        // change.
        model->setData(index, static_cast<QComboBox*>(editor)->currentData(), Qt::EditRole);
    }
};

}  // namespace

// The signals are connected before the first picks are set, so that the summary and the Import
// button are right when the dialog opens. file is kept by reference, encoding as a copy that
// changes with the box.
PresetImportDialog::PresetImportDialog(const QString& path, const ChirpFile& file, const ChirpFileEncoding& encoding,
                                       QWidget* parent)
    : QDialog(parent), file_(file), encoding_(encoding)
{
    setObjectName(QStringLiteral("PresetImport"));
    setWindowTitle(QStringLiteral("Import presets"));

    auto* intro = new QLabel(
        QStringLiteral("%1: %2 rows. In the Preset column, choose the preset each row goes into; rows without a "
                       "preset are not imported, and presets without a row keep what they hold.")
            .arg(QFileInfo(path).fileName())
            .arg(file.rows.size()),
        this);
    intro->setWordWrap(true);

    model_ = new ChirpRowsModel(file, encoding_, this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("rows"));
    table_->setModel(model_);
    table_->setItemDelegateForColumn(ChirpRowsModel::Preset, new SlotDelegate(table_));
    // One click on a Preset cell opens its list; the dialog's opening does not.
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Editing starts here for a single click, and only in the Preset column; clicks elsewhere just
    // select the row.
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == ChirpRowsModel::Preset)
            table_->edit(index);
    });
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setWordWrap(false);
    // Fixed sizes: sizing to contents would read every row of a large file.
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Widths are counted in the letter M of the dialog's font, so they grow with the font size.
    const int em = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // Wide enough for the header and for "MAIN P10" in bold.
    const int widths[] = {9 * em, 6 * em, 14 * em, 9 * em};
    // Each column gets the larger of its set width and its header text plus two M of margin. The
    // columns after these four keep their default width, and the last takes up the rest.
    for (int column = 0; column < 4; ++column)
        table_->setColumnWidth(column,
                               std::max(widths[column],
                                        table_->horizontalHeader()->fontMetrics().horizontalAdvance(
                                            model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString())
                                            + 2 * em));
    table_->horizontalHeader()->setStretchLastSection(true);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("count"));
    count_->setWordWrap(true);

    // The file's encoding: a file that is not UTF-8 says nothing of its own.
    encodingBox_ = new QComboBox(this);
    encodingBox_->setObjectName(QStringLiteral("encoding"));
    // The choice is stored as a number with each entry, both to find the entry for the present
    // encoding and to turn the user's choice back into an encoding.
    for (const ChirpFileEncoding::Choice choice : ChirpFileEncoding::kChoices)
        encodingBox_->addItem(ChirpFileEncoding(choice).name(), static_cast<int>(choice));
    encodingBox_->setCurrentIndex(encodingBox_->findData(static_cast<int>(encoding_.choice())));
    auto* encodingLabel = new QLabel(QStringLiteral("&Names in:"), this);
    encodingLabel->setBuddy(encodingBox_);
    // Only a choice by the user arrives here; setting the index from code does not emit activated.
    connect(encodingBox_, &QComboBox::activated, this, [this] {
        readNamesIn(ChirpFileEncoding(static_cast<ChirpFileEncoding::Choice>(encodingBox_->currentData().toInt())));
    });

    auto* defaults = new QPushButton(QStringLiteral("&Locations 0–19"), this);
    defaults->setObjectName(QStringLiteral("defaults"));
    defaults->setToolTip(QStringLiteral("Locations 0–9 into MAIN P1–P10, 10–19 into SUB P1–P10"));
    auto* none = new QPushButton(QStringLiteral("&No rows"), this);
    none->setObjectName(QStringLiteral("none"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    import_ = buttons->addButton(QStringLiteral("&Import"), QDialogButtonBox::AcceptRole);
    import_->setObjectName(QStringLiteral("import"));
    import_->setDefault(true);

    // The defaults are worked out at the click, so they follow the encoding chosen by then and not
    // the one the dialog opened with.
    connect(defaults, &QPushButton::clicked, this,
            [this] { model_->setPicks(DefaultChirpPicks(file_, encoding_.nameText())); });
    connect(none, &QPushButton::clicked, this, [this] {
        ChirpPicks empty;
        // Picks are indexed by preset and hold a row number; -1 means that the preset takes no
        // row.
        empty.fill(-1);
        model_->setPicks(empty);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(model_, &ChirpRowsModel::picksChanged, this, &PresetImportDialog::showCount);

    auto* lower = new QHBoxLayout;
    lower->addWidget(encodingLabel);
    lower->addWidget(encodingBox_);
    lower->addSpacing(em);
    lower->addWidget(defaults);
    lower->addWidget(none);
    lower->addStretch();
    lower->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(table_, 1);
    layout->addWidget(count_);
    layout->addLayout(lower);
    resize(68 * em, 36 * fontMetrics().height());

    // The default picks go in first, because readNamesIn() compares the model's picks with the
    // defaults to tell whether the user has changed them. The call after it counts the unreadable
    // names for the first time.
    model_->setPicks(DefaultChirpPicks(file_, encoding_.nameText()));
    readNamesIn(encoding_);
    // Brings the row picked for the first preset into view, as it may be far down in a long file.
    if (const int first = model_->picks()[0]; first >= 0)
        table_->scrollTo(model_->index(first, 0));
}

// Refers to the picks inside the model, so a caller that needs them after the dialog is gone must
// copy them.
const ChirpPicks& PresetImportDialog::picks() const { return model_->picks(); }

void PresetImportDialog::readNamesIn(const ChirpFileEncoding& encoding)
{
    // Picks the user has not changed follow the encoding: rows it now reads become
    // presets by their location, rows it cannot read stop being picked.
    const bool defaultPicks = model_->picks() == DefaultChirpPicks(file_, encoding_.nameText());
    encoding_ = encoding;
    // Counted afresh over all rows, picked or not, since the summary warns about the file as a
    // whole.
    unreadNames_ = 0;
    for (const ChirpRow& row : file_.rows)
        unreadNames_ += encoding_.reads(row) ? 0 : 1;
    // Comes after the new encoding is in place, so that the table is read with it.
    model_->reread();
    if (defaultPicks)
        model_->setPicks(DefaultChirpPicks(file_, encoding_.nameText()));
    else
        showCount();
}

// Writes the summary under the table. Refused rows stay in the number picked: with five picks of
// which two cannot be a preset, it says 5 of the 20 and then mentions the 2.
void PresetImportDialog::showCount()
{
    const int picked = model_->picked();
    QStringList lines;
    int refused = 0;
    // The test for -1 must come before the row is used as an index. A refusal depends on how the
    // name is read, so it is checked again for each encoding.
    for (const int row : model_->picks())
        if (row >= 0 && !ChirpRowRefusal(file_.rows[static_cast<std::size_t>(row)], encoding_.nameText()).empty())
            ++refused;
    lines << QStringLiteral("%1 of the 20 presets picked.").arg(picked)
            + (refused > 0
                   ? QStringLiteral(" %1 of these rows cannot be a preset (see Note); their presets stay.").arg(refused)
                   : QString());
    if (unreadNames_ > 0)
        lines << QStringLiteral("The names of %1 rows are no %2 text (they show \uFFFD): choose the file's encoding.")
                     .arg(unreadNames_)
                     .arg(encoding_.name());
    if (!file_.unread.empty())
        lines << QStringLiteral("Rows with too few columns are left out (%1).")
                     .arg(QString::fromStdString(file_.unread.front()));
    count_->setText(lines.join(QLatin1Char('\n')));
    // One pick is enough, even of a row that will be refused; importPresets() then reports what
    // was skipped.
    import_->setEnabled(picked > 0);
}
