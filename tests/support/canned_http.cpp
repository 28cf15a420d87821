/*
 * Gathers what the sockets send until the blank line that ends the HTTP headers, then writes the
 * canned bytes unchanged and closes the connection.
 */
#include "canned_http.h"

#include <QTcpSocket>

CannedHttp::CannedHttp(QByteArray canned) : response(std::move(canned))
{
    // Port 0 lets the system pick a free port, which base() reads back.
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                last_request += socket->readAll();
                if (!last_request.contains("\r\n\r\n") || response.isEmpty())
                    return;
                socket->write(response);
                socket->disconnectFromHost();
            });
        }
    });
}

QString CannedHttp::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(serverPort());
}
