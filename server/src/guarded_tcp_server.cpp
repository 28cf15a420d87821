#include "guarded_tcp_server.h"

#include <memory>

namespace ConnectionBudget {

void watch(QTcpSocket *socket)
{
    auto received = std::make_shared<qint64>(0);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, received] {
        *received += socket->bytesAvailable();
        if (*received <= BYTES)
            return;
        QObject::disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        socket->abort();
    });
    // An answer ends a request: the next one on a kept-alive connection starts afresh.
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [received](qint64) { *received = 0; });
}

} // namespace ConnectionBudget
