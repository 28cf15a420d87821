/*
 * Serves two HTTP routes from one table of accepted codes. The /token route turns a known code
 * into a token made of "at-" and that code, and /info cuts the code out of the token again to find
 * the id and address, so no token is stored. Bytes gather per socket until the headers and the
 * body are complete; then one answer is written and the connection closes. Whatever matches
 * neither route or names an unknown code gets status 400.
 */
#include "fake_yandex.h"

#include <QTcpSocket>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

FakeYandex::FakeYandex()
{
    listen(QHostAddress::LocalHost, 0);
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                QByteArray &buffer = buffers_[socket];
                buffer += socket->readAll();
                const qsizetype end = buffer.indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                // A request without a Content-Length header keeps 0 and is complete at its blank
                // line.
                qsizetype length = 0;
                for (const QByteArray &line : buffer.left(end).split('\n'))
                    if (line.toLower().startsWith("content-length:"))
                        length = line.mid(15).trimmed().toLongLong();
                // The 4 is the blank line's own bytes: with end at 100 and a body of 20, the
                // request is whole at 124 bytes.
                if (buffer.size() < end + 4 + length)
                    return;
                answer(socket, buffer);
                buffer.clear();
            });
            // The pointer serves only as a key here. A stale entry could hand its bytes to a later
            // socket at the same address.
            connect(socket, &QObject::destroyed, this, [this, socket] { buffers_.remove(socket); });
        }
    });
}

QString FakeYandex::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(serverPort()).arg(path);
}

void FakeYandex::answer(QTcpSocket *socket, const QByteArray &request)
{
    const qsizetype end = request.indexOf("\r\n\r\n");
    const QList<QByteArray> head = request.left(end).split('\n');
    const QByteArray target = head.value(0).split(' ').value(1);
    const QByteArray body = request.mid(end + 4);
    int status = 400;
    nlohmann::json reply = {{"error", "invalid_grant"}};
    if (target.startsWith("/token")) {
        // Counted before the code is looked up, so refused exchanges count too.
        ++token_calls;
        const QString code = QUrlQuery(QString::fromUtf8(body)).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        if (users_.contains(code)) {
            status = 200;
            reply = {{"access_token", ("at-" + code).toStdString()}, {"token_type", "bearer"}};
        }
    } else if (target.startsWith("/info")) {
        for (const QByteArray &line : head)
            if (line.toLower().startsWith("authorization: oauth at-")) {
                // The prefix matched above is 24 characters long. It is matched in lower case but
                // cut from the original line, so the code keeps its case.
                const QString code = QString::fromUtf8(line.mid(24).trimmed());
                if (users_.contains(code)) {
                    status = 200;
                    reply = {{"id", users_[code].first.toStdString()}, {"default_email", users_[code].second.toStdString()}};
                }
            }
    }
    const QByteArray text = QByteArray::fromStdString(reply.dump());
    socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
                  QByteArray::number(text.size()) + "\r\nConnection: close\r\n\r\n" + text);
    socket->disconnectFromHost();
}
