#pragma once
// Where the link stands when it cannot talk: that no port is chosen and where to choose
// one, or that it waits for a vanished receiver to come back. The window's title carries
// it after the caption, and stateChanged hands the same words to anything that shows them
// inside a window too narrow for its title. With a port open the state is empty and the
// title is the window's caption alone.
#include <QObject>
#include <QString>

class LinkDriver;
class QWidget;

class PortStatusCaption : public QObject {
    Q_OBJECT
public:
    // portMenu: the port submenu's caption as the window shows it ("COM port").
    PortStatusCaption(QWidget* window, LinkDriver& driver, const QString& caption, const QString& portMenu);

    // The words of the state now; empty while the link talks.
    QString stateText() const { return state_; }

    static QString noPortState(const QString& portMenu);
    static QString waitingState(int port);
    // "VQ-R30 — <state>", or the caption alone for no state.
    static QString titleFor(const QString& caption, const QString& state);

signals:
    void stateChanged(const QString& state);

private:
    void show(const QString& state);

    QWidget* window_;
    QString caption_;
    QString portMenu_;
    QString state_;
};
