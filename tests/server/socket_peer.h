#pragma once
// One WebSocket peer of the game socket for the tests: sends JSON objects and waits in a
// local event loop for the next message of a type, keeping everything it received.
#include "foundation/json_reader.h"

#include <nlohmann/json.hpp>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QWebSocket>

#include <deque>
#include <optional>
#include <string>

class SocketPeer {
public:
    explicit SocketPeer(quint16 port, std::string key = random_hex(64)) : key(std::move(key))
    {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, &socket, [this](const QString &t) {
            if (auto v = JsonReader::parse(t.toStdString()))
                inbox.push_back(*v);
        });
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/net/v1/ws").arg(port)));
    }
    static std::string random_hex(int digits)
    {
        std::string s;
        for (int i = 0; i < digits; ++i)
            s += "0123456789abcdef"[QRandomGenerator::global()->bounded(16)];
        return s;
    }
    bool wait_open(int ms = 5000)
    {
        QDeadlineTimer d(ms);
        while (socket.state() != QAbstractSocket::ConnectedState && !d.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return socket.state() == QAbstractSocket::ConnectedState;
    }
    void send(const nlohmann::json &m) { socket.sendTextMessage(QString::fromStdString(m.dump())); }
    // Opens, says hello and takes the hello and the first state; that state's room.
    nlohmann::json hello()
    {
        wait_open();
        send({{"v", 1}, {"type", "hello"}, {"key", key}});
        next("hello");
        return next("state").value("room", nlohmann::json());
    }
    // The next message of `type` (earlier ones of other types stay), or null on time-out.
    nlohmann::json next(const std::string &type, int ms = 5000)
    {
        QDeadlineTimer d(ms);
        for (;;) {
            for (auto it = inbox.begin(); it != inbox.end(); ++it)
                if (it->value("type", "") == type) {
                    nlohmann::json m = *it;
                    inbox.erase(it);
                    return m;
                }
            if (d.hasExpired() || socket.state() == QAbstractSocket::UnconnectedState)
                return nullptr;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }
    // Sends a Room command and waits for its answer ("ack" or "error" message).
    nlohmann::json command(const std::string &action, const nlohmann::json &payload = nlohmann::json::object(),
                           const nlohmann::json &room = nullptr, std::string id = random_hex(32))
    {
        nlohmann::json c = {{"v", 1}, {"type", "command"}, {"id", id}, {"action", action}, {"payload", payload}};
        if (room.is_object()) {
            c["room"] = room["id"];
            c["revision"] = room["revision"];
            c["round"] = room["round"];
        }
        send(c);
        return answer(id);
    }
    nlohmann::json answer(const std::string &id, int ms = 5000)
    {
        QDeadlineTimer d(ms);
        for (;;) {
            for (auto it = inbox.begin(); it != inbox.end(); ++it) {
                const std::string t = it->value("type", "");
                if ((t == "ack" || t == "error") && it->value("id", "") == id) {
                    nlohmann::json m = *it;
                    inbox.erase(it);
                    return m;
                }
            }
            if (d.hasExpired() || socket.state() == QAbstractSocket::UnconnectedState)
                return nullptr;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }
    // The newest room pushed so far (drains the states).
    nlohmann::json latest_room(int ms = 2000)
    {
        nlohmann::json room = nullptr;
        for (nlohmann::json s = next("state", ms); !s.is_null(); s = next("state", 0))
            room = s["room"];
        return room;
    }
    // The newest room pushed once one of at least `revision` has come: another member's
    // answer can arrive before this socket's copy of the same change.
    nlohmann::json room_at(long long revision, int ms = 5000)
    {
        QDeadlineTimer d(ms);
        nlohmann::json room = nullptr;
        for (;;) {
            for (nlohmann::json s = next("state", 0); !s.is_null(); s = next("state", 0))
                room = s["room"];
            if ((room.is_object() && room.value("revision", -1LL) >= revision) || d.hasExpired())
                return room;
            if (socket.state() == QAbstractSocket::UnconnectedState)
                return room;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        }
    }
    bool wait_closed(int ms = 5000)
    {
        QDeadlineTimer d(ms);
        while (socket.state() != QAbstractSocket::UnconnectedState && !d.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return socket.state() == QAbstractSocket::UnconnectedState;
    }

    std::string key;
    QWebSocket socket;
    std::deque<nlohmann::json> inbox;
};
