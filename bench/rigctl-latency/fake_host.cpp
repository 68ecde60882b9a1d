// SPDX-License-Identifier: GPL-3.0-or-later
// The network server with a receiver that answers at once: what the server itself costs
// per request, without the serial link.
//
//   rigctl-fake-host [PORT]      (default 0: any free port; the port is printed)
#include "FakeRigBackend.h"
#include "RigctlServer.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    FakeRigBackend backend;
    RigctlServer server(backend);
    const auto error = server.start(QStringLiteral("127.0.0.1"), argc > 1 ? QString(argv[1]).toUShort() : 0);
    if (error) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    std::printf("%u\n", server.port());
    std::fflush(stdout);
    return app.exec();
}
