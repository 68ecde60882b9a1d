// SPDX-License-Identifier: GPL-3.0-or-later
// The list window's import and export entries: the file layer does the reading and the
// writing, the window asks where and how and tells the counts.
#include "FileDialogFolder.h"
#include "FrequencyListWindow.h"
#include "ListEdits.h"
#include "NetworkPortConfig.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

QString FilterOf(ListFileKind kind)
{
    return kind == ListFileKind::Chirp ? QStringLiteral("CHIRP CSV (*.csv);;All files (*)")
                                       : QStringLiteral("gqrx bookmarks (bookmarks.csv *.csv);;All files (*)");
}

}  // namespace

void FrequencyListWindow::importFile(ListFileKind kind)
{
    FileDialogFolder folder(configFile_);
    const QString path = chooseFile
        ? chooseFile(kind, false)
        : QFileDialog::getOpenFileName(this, QStringLiteral("Import into the frequency list"), folder.folder(),
                                       FilterOf(kind));
    if (path.isEmpty())
        return;
    folder.remember(path);
    std::optional<ListImportMode> mode;
    if (chooseImportMode) {
        mode = chooseImportMode();
    } else {
        QMessageBox ask(QMessageBox::Question, QStringLiteral("Import"),
                        QStringLiteral("Add the file's rows to the list, or replace the list with them?"),
                        QMessageBox::Cancel, this);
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    FrequencyList list = model_.list();
    const ListImportCounts counts =
        kind == ListFileKind::Chirp ? ImportChirpIntoList(list, text, *mode) : ImportGqrxIntoList(list, text, *mode);
    QString summary;
    if (!counts.ok) {
        summary = QStringLiteral("Nothing imported from %1: %2").arg(path, Q(counts.error));
    } else {
        summary = QStringLiteral("%1 rows imported, %2 already in the list, %3 refused.")
                      .arg(counts.added)
                      .arg(counts.duplicates)
                      .arg(counts.refused);
        for (const std::string& reason : counts.reasons)
            summary += QLatin1Char('\n') + Q(reason);
        undo_->push(new ReplaceListStep(model_, std::move(list), QStringLiteral("import")));
    }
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
    folder.remember(path);
    std::vector<std::size_t> which;
    which.reserve(static_cast<std::size_t>(model_.rowCount()));
    for (int i = 0; i < model_.rowCount(); ++i)
        which.push_back(model_.listRow(i));
    std::string bytes;
    QString summary = QStringLiteral("%1 rows written to %2.").arg(which.size()).arg(path);
    if (kind == ListFileKind::Chirp) {
        bytes = ExportListAsChirp(model_.list(), which);
    } else {
        GqrxExport out = ExportListAsGqrx(model_.list(), which);
        bytes = std::move(out.text);
        if (!out.notes.empty())
            summary = QStringLiteral("%1 rows written to %2, %3 left out.")
                          .arg(which.size() - out.notes.size())
                          .arg(path)
                          .arg(out.notes.size());
        for (const std::string& note : out.notes)
            summary += QLatin1Char('\n') + Q(note);
    }
    std::string why;
    if (!writeFile(path.toStdString(), bytes, why))
        summary = QStringLiteral("%1 could not be written: %2").arg(path, Q(why));
    say(summary.section(QLatin1Char('\n'), 0, 0));
    if (tell)
        tell(QStringLiteral("Export"), summary);
    else
        QMessageBox::information(this, QStringLiteral("Export"), summary);
}
