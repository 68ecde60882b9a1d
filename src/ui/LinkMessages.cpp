/*
 * Shows the link's warnings as modal boxes and supplies them wherever a caller gave no message
 * handler of its own. WithMessageBoxes chooses the defaults. DeleteWhenSettled puts off a closing
 * window's deletion while the driver is inside a nested event loop.
 */
#include "LinkMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include <cstdio>

void ShowLinkMessage(const QString& text)
{
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void ShowPortFailure(const QString& text, const QString& line)
{
    if (!line.isEmpty())
        std::fprintf(stderr, "vqr30-panel: %s\n", qPrintable(line));
    QMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(line);
    box.exec();
}

LinkServices WithMessageBoxes(LinkServices given)
{
    // This has to be settled before notify gets its default: otherwise there would always be a
    // notify to wrap, and ShowPortFailure would never be chosen.
    if (!given.notifyWithLine) {
        if (given.notify)
            given.notifyWithLine = [notify = given.notify](const QString& text, const QString&) { notify(text); };
        else
            given.notifyWithLine = ShowPortFailure;
    }
    if (!given.notify)
        given.notify = ShowLinkMessage;
    return given;
}

void DeleteWhenSettled(QWidget* window, LinkDriver& driver)
{
    if (!driver.inNestedLoop() || !window->testAttribute(Qt::WA_DeleteOnClose))
        return;
    // With the attribute cleared, close() only hides the window; the first settled signal then
    // deletes it.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(&driver, &LinkDriver::settled, window, &QObject::deleteLater, Qt::SingleShotConnection);
}
