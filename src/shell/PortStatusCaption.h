// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's title says where the link stands when it cannot talk: that no port is
// chosen and where to choose one, or that it waits for a vanished receiver to come back.
// With a port open the title is the window's caption alone. What the port tells besides
// (a Telnet server on a raw port, another device on a vanished port's name) stands in
// place of the state while it holds.
#include <QObject>
#include <QString>

class LinkDriver;
class QWidget;

class PortStatusCaption : public QObject {
    Q_OBJECT
public:
    // portMenu: the port submenu's caption as the window shows it ("COM port").
    PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption, const QString& portMenu);

    static QString noPortTitle(const QString& caption, const QString& portMenu);
    static QString waitingTitle(const QString& caption, int port);
    static QString noticeTitle(const QString& caption, const QString& notice);

private:
    void setState(const QString& title);
    void show();

    QWidget* window_;
    QString caption_;
    QString portMenu_;
    QString state_;
    QString notice_;
};
