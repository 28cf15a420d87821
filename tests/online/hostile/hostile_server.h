#pragma once
// A server on loopback that speaks just enough of the game socket to put a real
// program window into a room, then sends whatever the test hands it: the room whole,
// one field changed, realtime frames, room lists, friends and events data. Commands
// are acknowledged so the window never waits on one; "account" is answered as the
// test says.
#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebSocket>
#include <QWebSocketServer>

#include <string>
#include <vector>

class HostileServer : public QObject {
    Q_OBJECT
public:
    HostileServer();
    ~HostileServer() override;

    bool listening() const { return server_.isListening(); }
    QString url() const;

    // Sent to every open socket.
    void send(const nlohmann::json &message);
    void send_room(const nlohmann::json &room) { send({{"type", "state"}, {"room", room}}); }
    // A list of open rooms whose one entry carries `mark`: once the client holds it,
    // everything sent before it has been handled.
    void send_mark(int mark);

    bool authenticate = false;   // the answer to "account"
    std::vector<nlohmann::json> received;

private:
    void accept();
    void read(QWebSocket *socket, const QString &text);

    QWebSocketServer server_;
    QList<QPointer<QWebSocket>> sockets_;
};
