#pragma once
// The window's title says where the link stands when it cannot talk: that no port is
// chosen and where to choose one, that it waits for a vanished receiver to come back, or
// that the receiver on the open port does not answer. With a port open to a receiver that
// answers, the title is the window's caption alone. The same words, without the caption,
// are the state text that other displays of the window show.
#include <QObject>
#include <QString>

class LinkDriver;
class QWidget;

class PortStatusCaption : public QObject {
    Q_OBJECT
public:
    // portMenu: the port submenu's caption as the window shows it ("COM port").
    PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption, const QString& portMenu);

    // What the title says after the caption; empty while all is well.
    QString stateText() const { return state_; }

    static QString noPortText(const QString& portMenu);
    static QString waitingText(int port);
    static QString silentText(int port);
    static QString noPortTitle(const QString& caption, const QString& portMenu);
    static QString waitingTitle(const QString& caption, int port);
    static QString silentTitle(const QString& caption, int port);

signals:
    void stateChanged(const QString& stateText);

private:
    void show();

    QWidget* window_;
    LinkDriver& driver_;
    QString caption_;
    QString portMenu_;
    bool noPort_ = false;
    int waitingFor_ = 0;
    QString state_;
};
