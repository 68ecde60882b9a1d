// SPDX-License-Identifier: GPL-3.0-or-later
#include "PresetTransfer.h"

#include "AppSettings.h"
#include "ChirpCsv.h"
#include "FittedMessageBox.h"
#include "PresetImportDialog.h"
#include "SettingsStore.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QStringList>

#include <cmath>
#include <memory>

namespace {

// Moves the twenty presets between the settings and a CHIRP CSV file, asking and telling the user
// through the callbacks of a PresetFileDialogs, so both directions also run without real windows.
// Export turns the slots into CSV bytes, writes them and reports. Import reads and parses the
// file, proposes picks, lets the user change them and works out the new slots before it touches
// the store; each return ahead of SetPresetSlots leaves the settings as they were. The encoding
// the user settles on both decodes the names and is named in the final report.
const QString kFilter = QStringLiteral("CHIRP CSV (*.csv);;All files (*)");

QStringList lines(const std::vector<std::string>& items)
{
    QStringList out;
    for (const std::string& item : items)
        out << QString::fromStdString(item);
    return out;
}

}  // namespace

PresetFileDialogs StandardPresetFileDialogs(FileDialogFolder folder)
{
    PresetFileDialogs d;
    // Export and import share the folder: a file written is found again.
    auto shared = std::make_shared<FileDialogFolder>(std::move(folder));
    // Captured by value, the shared pointer keeps the folder alive after this function returns,
    // and copies of the returned struct go on using the same one.
    d.saveFileName = [shared](QWidget* parent) {
        QFileDialog dialog(parent, QStringLiteral("Export presets"),
                           shared->proposal(QStringLiteral("vqr30-presets.csv")), kFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // Added before the overwrite question, so the question is about the file written.
        dialog.setDefaultSuffix(QStringLiteral("csv"));
        // value(0) gives an empty string for an empty list, so a cancel and an empty selection
        // look the same to the caller.
        const QString path = dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        shared->remember(path);
        return path;
    };
    d.openFileName = [shared](QWidget* parent) {
        const QString path =
            QFileDialog::getOpenFileName(parent, QStringLiteral("Import presets"), shared->folder(), kFilter);
        shared->remember(path);
        return path;
    };
    d.message = [](QWidget* parent, const QString& title, const QString& text, bool problem) {
        FittedMessageBox box(problem ? QMessageBox::Warning : QMessageBox::Information, title, text, parent);
        box.exec();
    };
    d.pickRows = [](QWidget* parent, const QString& path, const ChirpFile& file, ChirpFileEncoding& encoding,
                    ChirpPicks& picks) {
        PresetImportDialog dialog(path, file, encoding, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Written only after OK, so a cancel leaves the caller's picks and encoding untouched.
        picks = dialog.picks();
        encoding = dialog.encoding();
        return true;
    };
    return d;
}

// False means cancelled or not written; only a failed write shows a message, a cancel stays
// silent.
bool exportPresets(QWidget* parent, const Settings& settings, const PresetFileDialogs& dialogs)
{
    const QString path = dialogs.saveFileName(parent);
    if (path.isEmpty())
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    const PresetSlots presets = PresetSlotsOf(settings);
    const ChirpExport out = ExportChirpCsv(presets, dialogs.names.nameText());
    // Written whole or not at all: an old file of that name stays until the new one is complete.
    QSaveFile file(path);
    // The order matters: write needs the open file, and commit, which puts the finished file in
    // place of the old one, runs only if write took the data. An error that shows up as late as
    // flushing makes commit return false, so success may be reported only after it.
    if (!file.open(QIODevice::WriteOnly) || file.write(out.csv.data(), static_cast<qint64>(out.csv.size())) < 0
        || !file.commit()) {
        dialogs.message(parent, QStringLiteral("Export presets"),
                        QStringLiteral("The presets could not be written to %1:\n%2").arg(shown, file.errorString()),
                        true);
        return false;
    }
    QString text = QStringLiteral("20 presets written to %1.").arg(shown);
    if (!out.notes.empty())
        text += QStringLiteral("\n\n") + lines(out.notes).join(QLatin1Char('\n'));
    // CHIRP reads UTF-8 only: titles kept in another code page went out as text.
    QStringList decoded;
    for (int slot = 0; slot < 20; ++slot) {
        // A row made up just to carry the title, because decodingOf takes a ChirpRow; its utf8
        // flag is set here as no reader has filled it in.
        ChirpRow title;
        title.name = presets[slot].title();
        title.utf8 = IsUtf8(title.name);
        if (!title.utf8)
            decoded << QStringLiteral("%1 read as %2")
                           .arg(QString::fromStdString(PresetName(slot)), dialogs.names.decodingOf(title));
    }
    if (!decoded.isEmpty())
        text += QStringLiteral("\n\nTitles that are not UTF-8, written in UTF-8: ") + decoded.join(QStringLiteral(", "))
            + QLatin1Char('.');
    dialogs.message(parent, QStringLiteral("Export presets"), text, false);
    return true;
}

bool importPresets(QWidget* parent, SettingsStore& store, const PresetFileDialogs& dialogs)
{
    // A reference into the store: the presets put into it further down are what store.save() then
    // writes.
    Settings& settings = store.settings();
    const QString path = dialogs.openFileName(parent);
    if (path.isEmpty())
        return false;
    const QString shown = QDir::toNativeSeparators(path);
    const QString title = QStringLiteral("Import presets");
    // Returns false so that a refusal is one statement, "return refuse(...)", which both tells the
    // user and leaves the import.
    auto refuse = [&](const QString& why) {
        dialogs.message(parent, title, QStringLiteral("Nothing was imported from %1.\n%2").arg(shown, why), true);
        return false;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        dialogs.message(parent, title, QStringLiteral("%1 cannot be read:\n%2").arg(shown, file.errorString()), true);
        return false;
    }
    constexpr double kMB = 1024.0 * 1024.0;
    const QString limit = QStringLiteral("Files up to %1 MB are read.").arg(kChirpCsvMaxBytes / (1024 * 1024));
    // Checked before reading, so a huge file is not loaded first. For the message a size of 5.01
    // MB becomes 50.1, is raised to 51 and shows as 5.1.
    if (file.size() > static_cast<qint64>(kChirpCsvMaxBytes))
        // Rounded up, so that a file just over the limit does not read as at it.
        return refuse(QStringLiteral("The file is %1 MB: no memory list. %2")
                          .arg(std::ceil(static_cast<double>(file.size()) / kMB * 10) / 10, 0, 'f', 1)
                          .arg(limit));

    ChirpFile rows;
    {
        // No return may come between this and the restore: override cursors stack, and one left
        // over would keep the wait cursor over the whole application.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // One byte more than allowed is enough to refuse a file that grew or tells no size.
        const QByteArray bytes = file.read(static_cast<qint64>(kChirpCsvMaxBytes) + 1);
        rows = ReadChirpCsv(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        QApplication::restoreOverrideCursor();
    }
    // The limit is added when the reader's error text contains the word "larger", so rewording
    // that error also changes this message.
    if (!rows.ok)
        return refuse(QString::fromStdString(rows.error)
                      + (rows.error.find("larger") != std::string::npos ? QStringLiteral(" ") + limit : QString()));
    if (rows.rows.empty())
        return refuse(QStringLiteral("The file holds no memory rows."));

    ChirpFileEncoding encoding = ChirpFileEncoding::forFile(rows);
    // The default picks depend on how names are read, hence the encoding found for the file comes
    // first. Both are starting values that pickRows may overwrite.
    ChirpPicks picks = DefaultChirpPicks(rows, encoding.nameText());
    if (!dialogs.pickRows(parent, path, rows, encoding, picks))
        return false;
    // nameText() is asked for again because the user may have changed the encoding since the
    // default picks. The result is built from the current slots and held apart; nothing is stored
    // yet.
    const ChirpImport in = TakeChirpRows(rows, picks, PresetSlotsOf(settings), encoding.nameText());

    QString text;
    if (in.taken.empty())
        text = QStringLiteral("No preset was taken from %1.").arg(shown);
    else
        text = QStringLiteral("Taken from %1:\n%2").arg(shown, lines(in.taken).join(QLatin1Char('\n')));
    // The encoding the names that were no UTF-8 were read in.
    QStringList decoded;
    // A pick is a row index, negative for a slot that takes no row. The sign is tested first,
    // since a negative value cast to size_t would index far outside the rows.
    for (int slot = 0; slot < 20; ++slot)
        if (picks[slot] >= 0 && !rows.rows[static_cast<std::size_t>(picks[slot])].utf8)
            decoded << QString::fromStdString(PresetName(slot));
    if (!decoded.isEmpty())
        text += QStringLiteral("\n\nNames that are not UTF-8, read as %1: ").arg(encoding.name())
            + decoded.join(QStringLiteral(", ")) + QLatin1Char('.');
    if (!in.skipped.empty())
        text += QStringLiteral("\n\nSkipped:\n") + lines(in.skipped).join(QLatin1Char('\n'));
    // With no row taken the settings stay as they are, and the caller has no captions to refresh.
    if (in.taken.empty()) {
        dialogs.message(parent, title, text, true);
        return false;
    }
    // The settings change before the save, so a failed save still returns true: the presets in
    // memory are new and the buttons must show them.
    SetPresetSlots(settings, in.presets);
    const bool saved = store.save();
    if (!saved)
        text += QStringLiteral("\n\nThe settings file could not be written now; the presets are kept and written "
                               "when the window closes.");
    // Shown as a warning if the save failed or rows were skipped, even though presets were taken.
    dialogs.message(parent, title, text, !saved || !in.skipped.empty());
    return true;
}
