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

void Show(QMessageBox& box, const ShownBox& shown)
{
    QPointer<QMessageBox> outer;
    if (shown) {
        outer = *shown;
        *shown = &box;
    }
    box.exec();
    if (shown)
        *shown = outer;
}

QWidget* Over(QWidget* window) { return window ? window : QApplication::activeWindow(); }

void ShowLinkMessageIn(const QString& text, QWidget* window, const ShownBox& shown)
{
    FittedMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, Over(window));
    Show(box, shown);
}

void ShowPortFailureIn(const QString& text, const QString& line, QWidget* window, const ShownBox& shown)
{
    if (!line.isEmpty())
        std::fprintf(stderr, "vqr30-panel: %s\n", qPrintable(line));
    FittedMessageBox box(QMessageBox::Warning, QString::fromUtf8(kProgramTitle), text, Over(window));
    box.setInformativeText(line);
    Show(box, shown);
}

}  // namespace

QString LinkMessageText(LinkMessage message)
{
    return QString::fromUtf8(message == LinkMessage::NoPort ? kNoPortMessage : kPortUnusableMessage);
}

void ShowLinkMessage(const QString& text, QWidget* window) { ShowLinkMessageIn(text, window, nullptr); }

void ShowPortFailure(const QString& text, const QString& line, QWidget* window)
{
    ShowPortFailureIn(text, line, window, nullptr);
}

LinkServices WithMessageBoxes(LinkServices given, QWidget* window)
{
    auto shown = std::make_shared<QPointer<QMessageBox>>();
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
    return given;
}

void DeleteWhenSettled(QWidget* window, LinkDriver& driver)
{
    if (!driver.inNestedLoop() || !window->testAttribute(Qt::WA_DeleteOnClose))
        return;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QObject::connect(&driver, &LinkDriver::settled, window, &QObject::deleteLater, Qt::SingleShotConnection);
}
