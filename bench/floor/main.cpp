// SPDX-License-Identifier: GPL-3.0-or-later
// The floor that whole-program figures are compared with: the least a Qt Widgets program
// must do to look like the front panel window, a main window of the same client size
// with a menu bar and the same panel picture, and nothing else.
//
//   vqr30-floor                 the plain window (start-up and memory floor)
//   vqr30-floor --port DEVICE   also opens DEVICE as a serial port at 57600 baud and
//                               reads it on a 50 ms timer (the port and the fastest
//                               link tick, no traffic)
//   vqr30-floor --poll DEVICE   as --port, and every 500 ms writes one 7-byte query
//                               line, reads its echo and reply and shows the reply in
//                               a label: the CPU floor of a program that polls
//   vqr30-floor --poll DEVICE --dot
//                               as --poll, and a one-character label that shows and
//                               hides a dot at each echo, as an activity indicator does
//   vqr30-floor --settle-spin [RUNS]
//                               times RUNS (default 200) spins of 10001 event passes
//                               with the window shown, as the panel once paused before
//                               opening a port again, and prints the least and the
//                               median in ms
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSerialPort>
#include <QSvgRenderer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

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

    auto* reply = new QLabel(client);
    reply->setGeometry(60, 120, 200, 24);
    reply->hide();
    auto* dot = new QLabel(QStringLiteral("."), client);
    dot->setGeometry(16, 360, 17, 17);

    QSerialPort port;
    QTimer tick;
    const QStringList args = QApplication::arguments();
    const bool poll = args.contains("--poll");
    const bool blink = poll && args.contains("--dot");
    const qsizetype portArg = std::max(args.indexOf("--port"), args.indexOf("--poll"));
    QByteArray received;
    int ticks = 0;
    if (portArg >= 0 && portArg + 1 < args.size()) {
        port.setPortName(args[portArg + 1]);
        port.setBaudRate(57600);
        if (!port.open(QIODevice::ReadWrite)) {
            std::fprintf(stderr, "vqr30-floor: cannot open %s: %s\n", qPrintable(args[portArg + 1]),
                         qPrintable(port.errorString()));
            return 1;
        }
        QObject::connect(&tick, &QTimer::timeout, &port, [&] {
            if (port.bytesAvailable() > 0) {
                received += port.readAll();
                // Lines end in CR LF; the second of each pair (echo, reply) is the reply.
                for (qsizetype end; (end = received.indexOf("\r\n")) >= 0; received.remove(0, end + 2)) {
                    const QByteArray line = received.left(end);
                    if (blink && line == "VA~FR0")
                        dot->setText(dot->text().isEmpty() ? QStringLiteral(".") : QString());
                    if (poll && line != "VA~FR0") {
                        reply->setText(QString::fromLatin1(line));
                        reply->show();
                    }
                }
            }
            if (poll && ++ticks % 10 == 0)
                port.write("VA~FR0\r");
        });
        tick.start(50);
    }

    window.show();
    if (const qsizetype at = args.indexOf("--settle-spin"); at >= 0) {
        const int runs = at + 1 < args.size() ? std::max(1, args[at + 1].toInt()) : 200;
        QTimer::singleShot(200, [runs] {
            std::vector<double> ms;
            for (int run = 0; run < runs; ++run) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < 10001; ++i)
                    QCoreApplication::processEvents();
                ms.push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
            std::sort(ms.begin(), ms.end());
            std::printf("settle spin: least %.2f ms, median %.2f ms over %d runs\n", ms.front(), ms[ms.size() / 2],
                        runs);
            QCoreApplication::quit();
        });
    }
    return QApplication::exec();
}
