// SPDX-License-Identifier: GPL-3.0-or-later
// The list window's import and export entries: the file layer does the reading and the
// writing, the window asks where and how and tells the counts.
#include "ChirpCsv.h"
#include "CodePage.h"
#include "FileDialogFolder.h"
#include "FrequencyListWindow.h"
#include "ListEdits.h"
#include "NetworkPortConfig.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Import reads the chosen file, asks how to take it, works on a copy of the list and pushes the
// result as one undo step; export turns the shown rows into bytes and hands them to writeFile.
// Both put the first line of their result under the search box and give the whole text to tell, or
// to a message box where tell is unset. chooseFile and chooseImportMode, where set, are called
// instead of the dialogs.
QString Q(const std::string& text) { return QString::fromStdString(text); }

QString FilterOf(ListFileKind kind)
{
    return kind == ListFileKind::Chirp ? QStringLiteral("CHIRP CSV (*.csv);;All files (*)")
                                       : QStringLiteral("gqrx bookmarks (bookmarks.csv *.csv);;All files (*)");
}

const QString kImportQuestion = QStringLiteral("Add the file's rows to the list, or replace the list with them?");

// The import's question with the preset import's "Names in:" box below it; encoding is
// the proposal in and the choice out.
std::optional<ListImportMode> AskModeAndEncoding(QWidget* parent, ChirpFileEncoding& encoding)
{
    QDialog ask(parent);
    ask.setWindowTitle(QStringLiteral("Import"));
    auto* icon = new QLabel(&ask);
    // The style's message box icon and size keep this dialog close in looks to the QMessageBox
    // that importFile shows when no encoding has to be asked.
    const int side = ask.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &ask);
    icon->setPixmap(ask.style()->standardIcon(QStyle::SP_MessageBoxQuestion, nullptr, &ask).pixmap(side, side));
    auto* question = new QLabel(kImportQuestion, &ask);
    question->setWordWrap(true);
    auto* box = new QComboBox(&ask);
    box->setObjectName(QStringLiteral("encoding"));
    for (const ChirpFileEncoding::Choice choice : ChirpFileEncoding::kChoices)
        box->addItem(ChirpFileEncoding(choice).name(), static_cast<int>(choice));
    // Entries are found by the choice stored as their data, both here and when the answer is read,
    // so their order in the box does not matter.
    box->setCurrentIndex(box->findData(static_cast<int>(encoding.choice())));
    auto* boxLabel = new QLabel(QStringLiteral("&Names in:"), &ask);
    boxLabel->setBuddy(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, &ask);
    QPushButton* append = buttons->addButton(QStringLiteral("&Add to the list"), QDialogButtonBox::AcceptRole);
    QPushButton* replace = buttons->addButton(QStringLiteral("&Replace the list"), QDialogButtonBox::DestructiveRole);
    append->setDefault(true);
    // Stays null when the dialog is closed by Escape or its window button, which then counts as
    // Cancel.
    QPushButton* clicked = nullptr;
    // A button of DestructiveRole emits neither accepted() nor rejected(), so clicked() serves all
    // three buttons. The answer is the button itself; the 0 given to done() only ends exec() and
    // says nothing.
    QObject::connect(buttons, &QDialogButtonBox::clicked, &ask, [&](QAbstractButton* button) {
        clicked = qobject_cast<QPushButton*>(button);
        ask.done(0);
    });

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(question, 1);
    auto* names = new QHBoxLayout;
    names->addStretch(1);
    names->addWidget(boxLabel);
    names->addWidget(box);
    auto* layout = new QVBoxLayout(&ask);
    layout->addLayout(top);
    layout->addLayout(names);
    layout->addWidget(buttons);
    ask.exec();
    // On Cancel the caller's encoding is left as proposed.
    if (clicked != append && clicked != replace)
        return std::nullopt;
    encoding = ChirpFileEncoding(static_cast<ChirpFileEncoding::Choice>(box->currentData().toInt()));
    return clicked == append ? ListImportMode::Append : ListImportMode::Replace;
}

// ImportChirpIntoList reads a file that is no UTF-8 in the code page given where that
// reads all of it, else in Latin-1. UTF-8, an unknown system code page, or one that fails
// on some byte would so read as Latin-1; such files come to it already read, U+FFFD for
// what is no text, as the preset import reads their names.
ListImportCounts ImportChirpReadIn(FrequencyList& list, std::string_view csv, ListImportMode mode,
                                   const ChirpFileEncoding& encoding)
{
    const unsigned codePage = encoding.codePage();
    // The conversion here is only a trial and its result is dropped: when it succeeds, the
    // original bytes go on with the code page, and the import converts them itself.
    if (codePage != 0 && codePage != codepage::kUtf8 && codepage::ToUtf8(codePage, csv))
        return ImportChirpIntoList(list, csv, mode, codePage);
    // The text is UTF-8 after this, whatever it was read from, so the import below is told kUtf8
    // and must not be given the code page again.
    const std::string read = codepage::ToUtf8BestEffort(codePage != 0 ? codePage : codepage::kUtf8, csv);
    return ImportChirpIntoList(list, read, mode, codepage::kUtf8);
}

}  // namespace

// The list changes only at the push near the end. Leaving either question unanswered, a file that
// does not open and an import that fails all return or report with the list as it was.
void FrequencyListWindow::importFile(ListFileKind kind)
{
    FileDialogFolder folder(configFile_);
    const QString path = chooseFile
        ? chooseFile(kind, false)
        : QFileDialog::getOpenFileName(this, QStringLiteral("Import into the frequency list"), folder.folder(),
                                       FilterOf(kind));
    if (path.isEmpty())
        return;
    // Remembered as soon as a file is chosen, even if the import is cancelled afterwards.
    folder.remember(path);
    // Read before asking, so the question can offer the names' encoding; a file that
    // cannot be read is told of after it, as ever.
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
    // One byte past the bound is enough for the import to refuse the file as too large.
    const QByteArray bytes = opened ? file.read(static_cast<qint64>(kChirpCsvMaxBytes) + 1) : QByteArray();
    // The view borrows from bytes, which must stay alive and unchanged until the import below is
    // done.
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    std::optional<ChirpFileEncoding> encoding;  // asked only where some name is no UTF-8
    if (opened && kind == ListFileKind::Chirp) {
        // A trial read, to count the names that are not UTF-8; its rows are not used. If it fails
        // no encoding is asked, and the import reads the same text again and gives its own result.
        const ChirpFile names = ReadChirpCsv(text);
        if (names.ok && names.notUtf8 > 0)
            encoding = ChirpFileEncoding::forFile(names);
    }
    std::optional<ListImportMode> mode;
    // With chooseImportMode set no dialog opens; without chooseImportEncoding beside it, the
    // proposed encoding is used as it stands.
    if (chooseImportMode) {
        if (encoding && chooseImportEncoding)
            encoding = chooseImportEncoding(*encoding);
        mode = chooseImportMode();
    } else if (encoding) {
        // The box's choice comes back through the reference, so encoding holds the user's answer
        // from here on.
        mode = AskModeAndEncoding(this, *encoding);
    } else {
        // Cancel and Escape match neither button below and leave mode empty, which ends the
        // import.
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Import"), kImportQuestion, QMessageBox::Cancel, this);
        QPushButton* append = ask.addButton(QStringLiteral("&Add to the list"), QMessageBox::AcceptRole);
        QPushButton* replace = ask.addButton(QStringLiteral("&Replace the list"), QMessageBox::DestructiveRole);
        ask.setDefaultButton(append);
        ask.exec();
        if (ask.clickedButton() == append)
            mode = ListImportMode::Append;
        else if (ask.clickedButton() == replace)
            mode = ListImportMode::Replace;
    }
    if (!mode)
        return;
    if (!opened) {
        say(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
        return;
    }
    // A copy, so that a failed import cannot leave the model half changed.
    FrequencyList list = model_.list();
    // A set encoding means a CHIRP file with some name that is not UTF-8; other CHIRP files go
    // straight to the import without a code page.
    const ListImportCounts counts = kind == ListFileKind::Gqrx ? ImportGqrxIntoList(list, text, *mode)
        : encoding                                             ? ImportChirpReadIn(list, text, *mode, *encoding)
                                                               : ImportChirpIntoList(list, text, *mode);
    QString summary;
    if (!counts.ok) {
        summary = QStringLiteral("Nothing imported from %1: %2").arg(path, Q(counts.error));
    } else {
        // For example "12 rows imported, 3 already in the list, 1 refused.", followed by the
        // reasons, one on each line.
        summary = QStringLiteral("%1 rows imported, %2 already in the list, %3 refused.")
                      .arg(counts.added)
                      .arg(counts.duplicates)
                      .arg(counts.refused);
        for (const std::string& reason : counts.reasons)
            summary += QLatin1Char('\n') + Q(reason);
        // The step takes the present list from the model as its undo state, and the push runs
        // redo(), which puts the new list in. Appending goes this way too: list then holds the old
        // rows and the new ones, and a single undo takes the whole import back.
        undo_->push(new ReplaceListStep(model_, std::move(list), QStringLiteral("import")));
    }
    // Only the counts or the error fit under the search box; the reasons go to the message.
    say(summary.section(QLatin1Char('\n'), 0, 0));
    if (tell)
        tell(QStringLiteral("Import"), summary);
    else
        QMessageBox::information(this, QStringLiteral("Import"), summary);
}

void FrequencyListWindow::exportFile(ListFileKind kind)
{
    FileDialogFolder folder(configFile_);
    const QString proposal = folder.proposal(kind == ListFileKind::Chirp ? QStringLiteral("frequencies-chirp.csv")
                                                                         : QStringLiteral("bookmarks.csv"));
    const QString path = chooseFile
        ? chooseFile(kind, true)
        : QFileDialog::getSaveFileName(this, QStringLiteral("Export the shown rows"), proposal, FilterOf(kind));
    if (path.isEmpty())
        return;
    // Kept even when the writing below fails.
    folder.remember(path);
    std::vector<std::size_t> which;
    which.reserve(static_cast<std::size_t>(model_.rowCount()));
    // The model's rows are the shown ones, so rows hidden by a search are not exported and the
    // rest are handed over in the order shown. listRow turns a shown position into the list's own
    // row number, which the export functions take.
    for (int i = 0; i < model_.rowCount(); ++i)
        which.push_back(model_.listRow(i));
    std::string bytes;
    // Written as if all went well; rows left out or a failed write replace it below.
    QString summary = QStringLiteral("%1 rows written to %2.").arg(which.size()).arg(path);
    if (kind == ListFileKind::Chirp) {
        bytes = ExportListAsChirp(model_.list(), which);
    } else {
        GqrxExport out = ExportListAsGqrx(model_.list(), which);
        bytes = std::move(out.text);
        // One note is counted as one row left out: 10 shown rows with 2 notes read "8 rows
        // written" and "2 left out", with the notes on the lines after.
        if (!out.notes.empty())
            summary = QStringLiteral("%1 rows written to %2, %3 left out.")
                          .arg(which.size() - out.notes.size())
                          .arg(path)
                          .arg(out.notes.size());
        for (const std::string& note : out.notes)
            summary += QLatin1Char('\n') + Q(note);
    }
    std::string why;
    // A failed write replaces the whole summary, notes included, since none of its counts would
    // hold.
    if (!writeFile(path.toStdString(), bytes, why))
        summary = QStringLiteral("%1 could not be written: %2").arg(path, Q(why));
    say(summary.section(QLatin1Char('\n'), 0, 0));
    if (tell)
        tell(QStringLiteral("Export"), summary);
    else
        QMessageBox::information(this, QStringLiteral("Export"), summary);
}
