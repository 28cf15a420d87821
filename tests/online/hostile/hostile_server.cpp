/*
 * Runs a WebSocket endpoint on loopback that records each JSON object it receives and answers
 * hello, command and account messages. Accepted sockets become children of the server and are also
 * held as QPointer, so one that is already deleted reads as null in send and in the destructor.
 * Connections, answers and pushes all go through the Qt event loop, so a test must pump events.
 */
#include "hostile_server.h"

#include <QHostAddress>

using json = nlohmann::json;

HostileServer::HostileServer() : server_(QStringLiteral("hostile"), QWebSocketServer::NonSecureMode)
{
    connect(&server_, &QWebSocketServer::newConnection, this, &HostileServer::accept);
    // Port 0 takes any free port; url() reads the chosen one back.
    server_.listen(QHostAddress::LocalHost, 0);
}

HostileServer::~HostileServer()
{
    for (const QPointer<QWebSocket> &s : sockets_)
        if (s)
            s->abort();
    server_.close();
}

QString HostileServer::url() const
{
    return QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(server_.serverPort());
}

void HostileServer::accept()
{
    while (QWebSocket *socket = server_.nextPendingConnection()) {
        socket->setParent(this);
        sockets_.append(socket);
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { read(socket, text); });
    }
}

void HostileServer::read(QWebSocket *socket, const QString &text)
{
    // With exceptions off, bad JSON becomes a discarded value, which the object check drops.
    const json m = json::parse(text.toStdString(), nullptr, false);
    if (!m.is_object())
        return;
    received.push_back(m);
    const auto type = m.find("type");
    if (type == m.end() || !type->is_string())
        return;
    json answer;
    if (*type == "hello")
        answer = {{"type", "hello"}, {"player", "p1"}};
    else if (*type == "command")
        answer = {{"type", "ack"}, {"id", m.value("id", json())}};
    else if (*type == "account")
        answer = {{"type", "account"}, {"authenticated", authenticate}};
    // Other types stay recorded but get no answer.
    if (!answer.is_null())
        socket->sendTextMessage(QString::fromStdString(answer.dump()));
}

void HostileServer::send(const json &message)
{
    const QString text = QString::fromStdString(message.dump());
    for (const QPointer<QWebSocket> &s : sockets_)
        if (s && s->isValid())
            s->sendTextMessage(text);
}

void HostileServer::send_mark(int mark)
{
    send({{"type", "rooms"},
          {"rooms", json::array({{{"invite", "MARK" + std::to_string(mark)}, {"game", "tic"}, {"players", 1},
                                   {"capacity", 2}}})}});
}
