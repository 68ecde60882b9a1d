#include "RigctlClient.h"

#include "RigctlServer.h"

#include <QTcpSocket>
#include <QTimer>

RigctlClient::RigctlClient(QTcpSocket* socket, RigBackend& backend, std::function<void(bool)> drop)
    : socket_(socket), drop_(std::move(drop)),
      session_(
          backend, [this](const std::string& a) { send(a); }, [this] { dropOnce(true); })
{
}

RigctlClient::~RigctlClient() { session_.stop(); }

void RigctlClient::readLines()
{
    // Asking for more than the socket buffers makes every read reach the socket itself,
    // which is what lets it take more from the network once its buffer was full.
    char buf[2 * RigctlServer::SocketBufferBytes];
    while (!dropping_ && session_.waiting() < RigctlServer::MaxWaitingRequests && socket_->bytesAvailable() > 0) {
        const qint64 n = socket_->read(buf, sizeof buf);
        if (n <= 0)
            return;
        for (qint64 i = 0; i < n && !dropping_; ++i) {
            const char c = buf[i];
            if (c == '\n') {
                if (!skipping_)
                    session_.handleLine(std::string_view(line_.constData(), static_cast<std::size_t>(line_.size())));
                line_.clear();
                skipping_ = false;
            } else if (!skipping_) {
                if (line_.size() >= RigctlServer::MaxLineBytes) {
                    line_.clear();
                    skipping_ = true;
                    session_.handleTooLongLine();
                } else {
                    line_.append(c);
                }
            }
        }
    }
}

void RigctlClient::send(const std::string& answer)
{
    if (dropping_)
        return;
    socket_->write(answer.data(), static_cast<qint64>(answer.size()));
    if (socket_->bytesToWrite() > RigctlServer::MaxUnreadBytes) {
        dropOnce(false);
        return;
    }
    // Requests left in the socket while the session was full get no new readyRead.
    if (!readScheduled_ && socket_->bytesAvailable() > 0) {
        readScheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            readScheduled_ = false;
            readLines();
        });
    }
}

void RigctlClient::dropOnce(bool flush)
{
    if (dropping_)
        return;
    dropping_ = true;
    session_.stop();
    drop_(flush);
}
