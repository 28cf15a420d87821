#pragma once
// The program's one connection to the game server. It identifies this installation by
// its device key, keeps at most one Room command outstanding (stored on disk until an
// answer with its id arrives, and sent again byte for byte after every server hello),
// pings, notices silence, reconnects with back-off and can close a room for everybody
// even across restarts. On the same connection ride the room itself, presence and the
// open-room list, the realtime input of the simulated games, the account token and the
// social and events channels.
//
// All work happens on the window's frames (`frame`), on the main thread; the socket is
// polled there and never calls into the client by itself.
#include "online/network_store.h"
#include "online/network_transport.h"

#include <nlohmann/json.hpp>

#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>

class AuthClient;

class NetworkClient : public QObject {
    Q_OBJECT
public:
    using json = nlohmann::json;
    using Clock = std::function<qint64()>;
    using TransportMaker = std::function<std::unique_ptr<NetworkTransport>()>;

    // The secure socket on the product's server; debug builds may replace it.
    static QString default_endpoint();
    static constexpr qint64 PING_MS = 15000, SILENCE_MS = 45000, COMMAND_MS = 12000, ACCOUNT_MS = 45000;
    static constexpr qint64 FIRST_DELAY_MS = 1000, MAX_DELAY_MS = 30000;
    static constexpr int CLOSE_ELSEWHERE = 4001;

    // `clock` and `transport` default to the program's monotonic clock and a QWebSocket.
    explicit NetworkClient(QObject *parent = nullptr, Clock clock = {}, TransportMaker transport = {});
    ~NetworkClient() override;

    // Connection
    QString endpoint = default_endpoint();
    bool active = false, connected = false, suspended = false, hello_sent = false;
    QString status = QStringLiteral("Не подключено");
    qint64 retry_at = 0, retry_delay = FIRST_DELAY_MS;
    qint64 last_received = 0, last_ping = 0, command_sent = 0;
    QString player;
    // Identity and storage
    QString key;
    // Room command and room
    json pending = json::object();
    json room = json::object();
    bool has_saved_room = false, finishing = false;
    json public_rooms = json::array();
    bool browsing = false, present = false;
    // Realtime, account, social and events
    json realtime = json::object();
    long long realtime_seq = 0;
    AuthClient *auth = nullptr;
    QString account_token;
    bool account_authenticated = false;
    qint64 account_sent = 0;
    json social = json::object(), events = json::object(), social_pending = json::object();
    qint64 social_sent = 0;
    QString social_status = QStringLiteral("Подключение…");

    bool has_socket() const { return socket_ != nullptr; }
    NetworkStore &store() { return store_; }

    // Opens the client's own store ("" for its file in the user's folder). It touches
    // nothing but the store, so it may run on another thread before initialize(),
    // which opens the store itself when it is not open yet.
    bool open_store(const QString &path = {});
    void initialize(const QString &path = {});
    void start();
    void command(const QString &action, const json &payload = json::object());
    void finish_room();
    void set_present(bool value);
    void set_lobby(bool value);
    void send_realtime(QPointF point);
    void social_command(const QString &action, const json &payload = json::object());
    // The operating system paused or resumed the application.
    void set_suspended(bool value);
    // One frame's work; the window's frame driver calls it.
    void frame();

signals:
    void changed();
    void failed(const QString &code);
    void social_changed();
    void social_result(const QString &action, const nlohmann::json &result);
    void social_failed(const QString &code);
    void events_changed();
    void realtime_changed();

private:
    qint64 now() const { return clock_(); }
    void _connect();
    void _disconnect();
    bool _send(const json &message);
    void _send_pending();
    void _try_finish();
    void _end_finish();
    void _watch_token();
    void _handle(const json &message);
    void _on_hello(const json &message);
    void _on_answer(const json &message, bool error);
    void _on_state(const json &message);
    void _on_rooms(const json &message);
    void _on_account(const json &message);
    void _on_social_ack(const json &message);
    void _on_social_error(const json &message);
    void _on_social_state(const json &message);
    void _on_events_state(const json &message);
    void _on_rt_state(const json &message);
    static std::string _new_id(int bytes);

    Clock clock_;
    TransportMaker make_transport_;
    std::unique_ptr<NetworkTransport> socket_;
    NetworkStore store_;
    // Whether the last "state" on this connection had no room: a close that is answered
    // after that state ends with the answer.
    bool last_state_empty_ = false;
    // A refused close waits for the next hello or this moment before it is sent again,
    // and its repeated refusals open no further dialog.
    qint64 close_retry_at_ = 0;
    bool close_refused_ = false;
    // An accepted close waits for the server's next state instead of going out again.
    bool close_accepted_ = false;
};
