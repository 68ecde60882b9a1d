// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The receiver at the far end of a pseudo-terminal, inside the test's own event loop:
// what the program writes goes to the model, the model's echo and reply go back.
#include "PtyEndpoint.h"
#include "ReceiverModel.h"

#include <QObject>
#include <QSocketNotifier>

#include <string>

class ModelPump {
public:
    ModelPump(PtyEndpoint& pty, ReceiverModel& model)
        : pty_(pty), model_(model), notifier_(pty.masterFd(), QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, [this] { pump(); });
    }

private:
    void pump()
    {
        std::string in;
        if (pty_.readSome(in) < 0) {
            notifier_.setEnabled(false);  // hung up: nothing more will come
            return;
        }
        const std::string out = model_.receive(in);
        size_t done = 0;
        while (done < out.size()) {
            const long n = pty_.writeSome(out.data() + done, out.size() - done);
            if (n <= 0)
                break;  // the answers are tiny; a full pty would mean a stuck program
            done += static_cast<size_t>(n);
        }
    }

    PtyEndpoint& pty_;
    ReceiverModel& model_;
    QSocketNotifier notifier_;
};
