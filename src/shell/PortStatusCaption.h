// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the link stands when it cannot talk: that no port is chosen and where to choose
// one, that it waits for a vanished receiver to come back, or that the receiver on the
// open port does not answer. What the port tells besides (a Telnet server on a raw port,
// another device on a vanished port's name) stands in place of the state while it holds.
// The window's title carries these words after the caption, and stateChanged hands the
// same words to anything that shows them inside a window too narrow for its title. With a
// port open to a receiver that answers, there are no words and the title is the caption.
#include <QObject>
#include <QString>

class LinkDriver;
class QWidget;

class PortStatusCaption : public QObject {
    Q_OBJECT
public:
    // portMenu: the port submenu's caption as the window shows it ("COM port").
    PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption, const QString& portMenu);

    // The words shown after the caption now; empty while the link talks.
    QString stateText() const { return shown_; }

    static QString noPortState(const QString& portMenu);
    static QString waitingState(int port);
    static QString silentState(int port);
    // "VQ-R30 — <words>", or the caption alone for none.
    static QString titleFor(const QString& caption, const QString& words);
    static QString noPortTitle(const QString& caption, const QString& portMenu);
    static QString waitingTitle(const QString& caption, int port);
    static QString silentTitle(const QString& caption, int port);
    static QString noticeTitle(const QString& caption, const QString& notice);

signals:
    void stateChanged(const QString& words);

private:
    void show();

    QWidget* window_;
    LinkDriver& driver_;
    QString caption_;
    QString portMenu_;
    bool noPort_ = false;
    int waitingFor_ = 0;
    QString notice_;
    QString shown_;
};
