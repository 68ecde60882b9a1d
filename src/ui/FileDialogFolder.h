// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the program's file dialogs open: the folder the user last chose a file in, kept
// in [files] of vqr30-panel.conf so that the next run opens there too, or else the user's
// Documents (the home folder where there is none). Never the working folder: started
// from a menu, that is the program's own folder, which a user often cannot write.
#include <QString>

class FileDialogFolder {
public:
    // configFile: vqr30-panel.conf; empty: the last folder is kept by this object only.
    explicit FileDialogFolder(QString configFile = {});

    // The folder a dialog opens in now: the last one while it still exists.
    QString folder() const;
    // fileName in folder(): what a save dialog proposes.
    QString proposal(const QString& fileName) const;
    // Remembers the folder of a file the user chose; nothing for an empty path.
    void remember(const QString& chosenFile);

    // The user's Documents folder, or the home folder where there is none.
    static QString documents();

private:
    QString configFile_;
    QString last_;
};
