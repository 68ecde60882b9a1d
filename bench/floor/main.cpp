// The floor that whole-program figures are compared with: the least a Qt Widgets program
// must do to look like the front panel window, a main window of the same client size
// with a menu bar and the same panel picture, and nothing else.
//
//   vqr30-floor                 the plain window (start-up and memory floor)
//   vqr30-floor --port DEVICE   also opens DEVICE as a serial port at 57600 baud and
//                               reads it on a 50 ms timer (the CPU floor of a polling
//                               program: the port and the fastest link tick, no traffic)
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSerialPort>
#include <QSvgRenderer>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("vqr30-floor");

    QMainWindow window;
    window.setWindowTitle("VQ-R30 floor");
    QMenu* file = window.menuBar()->addMenu("File");
    file->addAction("Exit", &window, &QWidget::close);
    QMenu* settings = window.menuBar()->addMenu("Settings");
    settings->addAction("Freq. Read suspend")->setCheckable(true);
    window.menuBar()->addMenu("Help")->addAction("About");

    // The picture is drawn from the program's own SVG once, as a panel window would.
    QPixmap picture(318, 629);
    picture.fill(Qt::black);
    {
        QPainter painter(&picture);
        QSvgRenderer(QStringLiteral(":/assets/panel.svg")).render(&painter);
    }
    auto* client = new QWidget;
    client->setFixedSize(316, 625);
    auto* label = new QLabel(client);
    label->setPixmap(picture);
    label->setGeometry(0, 0, 318, 629);
    window.setCentralWidget(client);

    QSerialPort port;
    QTimer tick;
    const QStringList args = QApplication::arguments();
    const qsizetype portArg = args.indexOf("--port");
    if (portArg >= 0 && portArg + 1 < args.size()) {
        port.setPortName(args[portArg + 1]);
        port.setBaudRate(57600);
        if (!port.open(QIODevice::ReadWrite)) {
            std::fprintf(stderr, "vqr30-floor: cannot open %s: %s\n", qPrintable(args[portArg + 1]),
                         qPrintable(port.errorString()));
            return 1;
        }
        QObject::connect(&tick, &QTimer::timeout, &port, [&port] {
            if (port.bytesAvailable() > 0)
                port.readAll();
        });
        tick.start(50);
    }

    window.show();
    return QApplication::exec();
}
