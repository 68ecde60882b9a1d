// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileDialogFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <utility>

namespace {

const QString kKey = QStringLiteral("files/last_folder");

}  // namespace

FileDialogFolder::FileDialogFolder(QString configFile) : configFile_(std::move(configFile)) {}

QString FileDialogFolder::folder() const
{
    QString last = last_;
    // Read each time: the other window, or another dialog, may have moved it.
    if (!configFile_.isEmpty() && QFileInfo::exists(configFile_))
        last = QSettings(configFile_, QSettings::IniFormat).value(kKey, last).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return documents();
}

QString FileDialogFolder::proposal(const QString& fileName) const { return QDir(folder()).filePath(fileName); }

void FileDialogFolder::remember(const QString& chosenFile)
{
    if (chosenFile.isEmpty())
        return;
    last_ = QFileInfo(chosenFile).absolutePath();
    if (configFile_.isEmpty())
        return;
    // Losing this only costs the user a few clicks next time: a file that cannot be
    // written is left as it is.
    QSettings settings(configFile_, QSettings::IniFormat);
    settings.setValue(kKey, last_);
}

QString FileDialogFolder::documents()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}
