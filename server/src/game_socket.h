#pragma once
// The game socket "/net/v1/ws": one WebSocket per running program, identified by its
// device key after its hello. It answers every Room command exactly once (a repeated
// id gets the stored answer again, never a second application), pushes each member
// its own Room after every change, keeps presence and the open-room list, checks the
// account token, and closes an older connection of the same key with 4001.
#include "online/room_protocol.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWebSocket>

#include <deque>
#include <functional>
#include <memory>

class EventsService;
class SocialService;

class GameSocket : public QObject {
    Q_OBJECT
public:
    using json = nlohmann::json;
    using TokenCheck = std::function<QString(const QString &token)>;
    static constexpr qint64 MAX_MESSAGE = 65536;
    static constexpr int COMMANDS_PER_SECOND = 10;
    static constexpr int MESSAGES_PER_SECOND = 200;
    static constexpr int REMEMBERED_ANSWERS = 64;
    static constexpr int CLOSE_ELSEWHERE = 4001;

    // `now_ms` is the server's clock, handed to the games that keep time.
    GameSocket(TokenCheck tokens, std::function<std::int64_t()> now_ms = {}, QObject *parent = nullptr);
    // Takes a socket that asked for an upgrade; refuses any path but the game socket's.
    void adopt(QWebSocket *socket);
    // The test interface: steps the clocked rooms by `seconds` at once, in the same
    // slices the timer uses, and pushes what changed.
    void fast_forward(double seconds);
    // The friends and events sides; without them "social" is refused as unavailable.
    void set_social(SocialService *social) { social_ = social; }
    void set_events(EventsService *events) { events_ = events; }
    // A socket that has not said hello this long after the upgrade is closed.
    int hello_timeout_ms = 10000;

private:
    struct Connection {
        QPointer<QWebSocket> socket;
        QString key;
        bool present = false, browsing = false;
        QString user;
        json last_rooms;
        QElapsedTimer window;
        int messages = 0, commands = 0;
    };
    void on_message(Connection *c, const QString &text);
    void on_hello(Connection *c, const json &m);
    void on_command(Connection *c, const json &m);
    void on_account(Connection *c, const json &m);
    void on_gone(Connection *c);
    void send(Connection *c, const json &m);
    void push_rooms(const std::vector<std::string> &rooms, const std::vector<std::string> &keys);
    void push_state(const std::string &key);
    void push_open_rooms();
    void update_presence(Connection *c);
    void on_rt_input(Connection *c, const json &m);
    // Steps the clocked rooms; runs only while one plays.
    void on_tick();
    void keep_ticking();
    void push_snapshots(const std::vector<std::string> &rooms);
    // The social side (game_socket_social.cpp).
    void on_social(Connection *c, const json &m);
    void push_social(const std::vector<QString> &users);
    bool user_online(const QString &user) const;
    void account_changed(Connection *c, const QString &before);
    // The events side (game_socket_events.cpp).
    void round_finished(const RoomBook::RoundResult &r);
    void push_events(const std::vector<QString> &users);

    SocialService *social_ = nullptr;
    EventsService *events_ = nullptr;
    // Per key: the answers given to its latest Social command ids, for the resend after a reconnect.
    QHash<QString, std::deque<std::pair<std::string, json>>> social_answers_;
    TokenCheck tokens_;
    RoomBook book_;
    QTimer *ticker_ = nullptr;
    QElapsedTimer since_tick_;
    std::vector<std::unique_ptr<Connection>> connections_;
    QHash<QString, Connection *> by_key_;
    // Per key: the answers given to its latest command ids, oldest first.
    QHash<QString, std::deque<std::pair<std::string, json>>> answers_;
};
