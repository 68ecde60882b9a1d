// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinkMessages.h"

#include "FittedMessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <cstdio>
#include <memory>

namespace {

// The box a window's link shows now, so that the link can close it again.
using ShownBox = std::shared_ptr<QPointer<QMessageBox>>;

// Shows the box and returns: it stays until the user closes it, or the link does. One box
// of a link at a time: a newer message closes the one before.
QMessageBox* Show(FittedMessageBox* box, const ShownBox& shown)
{
    // Closing the box deletes it, so no caller frees it, and a pointer returned from here is good
    // only until the box closes.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    if (shown) {
        // The QPointer turns null once its box is deleted, so a box the user closed long ago is
        // not touched here. The older box is accepted before the slot takes the new one; the other
        // way round, the new box would be the one closed.
        if (*shown)
            (*shown)->accept();
        *shown = box;
    }
    box->show();
    return box;
}

// With no window given and none of the program's windows active this is null, and the box then has
// no parent.
QWidget* Over(QWidget* window) { return window ? window : QApplication::activeWindow(); }

QMessageBox* ShowLinkMessageIn(const QString& text, QWidget* window, const ShownBox& shown)
{
    return Show(new FittedMessageBox(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, Over(window)),
                shown);
}

QMessageBox* ShowPortFailureIn(const QString& text, const QString& line, QWidget* window, const ShownBox& shown)
{
    if (!line.isEmpty())
        std::fprintf(stderr, "vqr30-panel: %s\n", qPrintable(line));
    auto* box = new FittedMessageBox(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, Over(window));
    box->setInformativeText(line);
    return Show(box, shown);
}

}  // namespace

QString LinkMessageText(LinkMessage message)
{
    // Every value other than NoPort gets the words for an unusable port.
    return QString::fromUtf8(message == LinkMessage::NoPort ? kNoPortMessage : kPortUnusableMessage);
}

// The null slot leaves this box untracked: it closes no earlier box, and the dismiss made by
// WithMessageBoxes does not reach it.
QMessageBox* ShowLinkMessage(const QString& text, QWidget* window) { return ShowLinkMessageIn(text, window, nullptr); }

QMessageBox* ShowPortFailure(const QString& text, const QString& line, QWidget* window)
{
    return ShowPortFailureIn(text, line, window, nullptr);
}

LinkServices WithMessageBoxes(LinkServices given, QWidget* window)
{
    // The functions below hold this one slot together, so it lives as long as the last of them.
    // The window is captured as a plain pointer and has to outlive their calls.
    auto shown = std::make_shared<QPointer<QMessageBox>>();
    // This has to come before notify is filled in: it looks at whether the caller gave a notify of
    // its own. After the default was set, that test would always succeed and the line would be
    // dropped from the box.
    if (!given.notifyWithLine) {
        if (given.notify)
            given.notifyWithLine = [notify = given.notify](LinkMessage message, const QString&) { notify(message); };
        else
            given.notifyWithLine = [shown, window](LinkMessage message, const QString& line) {
                ShowPortFailureIn(LinkMessageText(message), line, window, shown);
            };
    }
    if (!given.notify)
        given.notify = [shown, window](LinkMessage message) {
            ShowLinkMessageIn(LinkMessageText(message), window, shown);
        };
    if (!given.dismiss)
        given.dismiss = [shown] {
            if (*shown)
                (*shown)->accept();
        };
    if (!given.afterMessage)
        given.afterMessage = [shown](std::function<void()> then) {
            // The callback runs when the box finishes, whether the user or dismiss closed it. With
            // no box it runs at once, as it does when the caller's own notify showed the message
            // and the slot stayed empty.
            if (*shown)
                QObject::connect(shown->data(), &QDialog::finished, shown->data(), std::move(then));
            else
                then();
        };
    return given;
}
