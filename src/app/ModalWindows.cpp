// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModalWindows.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QWidget>

void CloseModalWindows()
{
    // Each hidden box hands the modal place to the one below it; their exec() calls
    // return once the event loops unwind.
    while (QPointer<QWidget> modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->reject();
        else
            modal->close();
        // A message box without a cancel button ignores close(); hiding it ends it too.
        if (modal && modal->isVisible())
            modal->hide();
        if (modal && modal == QApplication::activeModalWidget())
            return;
    }
}
