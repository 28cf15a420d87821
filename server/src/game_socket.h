#pragma once
// The game socket "/net/v1/ws": one WebSocket per running program, identified by its
// device key after its hello. It answers every Room command exactly once (a repeated
// id gets the stored answer again, never a second application), pushes each member
// its own Room after every change, keeps presence and the open-room list, checks the
// account token, and closes an older connection of the same key with 4001.
#include "guess_throttle.h"
#include "online/room_protocol.h"
#include "sliding_count.h"
#include "step_pool.h"
#include "step_thread.h"
#include "wire_threads.h"

#include <nlohmann/json.hpp>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QTcpSocket>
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
    // Bytes waiting to go out to one connection before it is closed. The largest message
    // the server sends is a survival room's state, some tens of KiB, and the program takes
    // at most 256 KiB in one message; a client that has not read for seconds while a
    // realtime room streams to it is gone, and its backlog would otherwise grow without end.
    static constexpr qint64 MAX_BACKLOG = 4 << 20;
    // Rooms due a step at once before the pool takes part: fewer are cheaper stepped
    // here than handed to other threads.
    static constexpr std::size_t SPREAD_FROM = 8;
    // Commands (Room and Social together) of one connection: a burst of COMMAND_BURST,
    // then COMMANDS_PER_SECOND. The fastest honest play is a run of taps, one command
    // each: a battleship player firing on at every hit, a sudoku player filling cells,
    // at most about ten a second by hand and a turn's worth at once; the program sends
    // one at a time, each after the answer to the last.
    static constexpr int COMMAND_BURST = 40;
    static constexpr int COMMANDS_PER_SECOND = 20;
    static constexpr int MESSAGES_PER_SECOND = 200;
    static constexpr int REMEMBERED_ANSWERS = 64;
    static constexpr int CLOSE_ELSEWHERE = 4001;
    // The open-room list goes out at most once in this many milliseconds.
    static constexpr int ROOMS_EVERY_MS = 250;
    // A room all of whose members are gone is closed after this long on the server's clock.
    static constexpr std::int64_t WAITING_ROOM_LIFE_MS = 10 * 60'000;
    static constexpr std::int64_t PLAYING_ROOM_LIFE_MS = 30 * 60'000;
    // A device key's remembered answers go once it has been gone this long: longer
    // than any room of it can outlive it, so nothing it could resend still applies.
    static constexpr std::int64_t FORGET_KEY_MS = 60 * 60'000;
    static constexpr int SWEEP_EVERY_MS = 30'000;
    static constexpr int ROOM_CREATES_PER_MINUTE = 10;   // per peer address
    static constexpr int SOCIAL_COMMANDS_PER_MINUTE = 30;   // per account

    // `now_ms` is the server's clock, handed to the games that keep time.
    GameSocket(TokenCheck tokens, std::function<std::int64_t()> now_ms = {}, QObject *parent = nullptr);
    // Takes a socket that asked for an upgrade; refuses any path but the game socket's.
    // `tcp` is the connection under it, when known.
    void adopt(QWebSocket *socket, QTcpSocket *tcp = nullptr);
    // The test interface: steps the clocked rooms by `seconds` at once, in the same
    // slices the timer uses, and pushes what changed.
    void fast_forward(double seconds);
    // The rooms' clock runs `speed` times as fast as the server's (the test interface).
    void set_speed(double speed) { speed_ = speed; }
    // The friends and events sides; without them "social" is refused as unavailable.
    void set_social(SocialService *social) { social_ = social; }
    void set_events(EventsService *events) { events_ = events; }
    // A socket that has not said hello this long after the upgrade is closed.
    int hello_timeout_ms = 10000;
    // Rooms one peer address may create in a minute; 0 lifts the limit.
    void set_room_creates_per_minute(int n) { creates_.set_limit(n); }
    // Closes the deserted rooms and forgets the keys long gone; runs by itself every
    // SWEEP_EVERY_MS, and after the test interface moves the clock.
    void sweep();

public slots:
    // A session that ended (sign-out) or every session of `user` but `kept` (a new
    // password): the connections signed in with them lose their account at once.
    void end_session(const QString &digest);
    void end_sessions_of(const QString &user, const QString &kept);

private:
    struct Connection {
        WireThreads::WirePtr wire;   // its socket, read and written on a thread of `wires_`
        quint64 id = 0;
        QString key;
        bool present = false, browsing = false;
        QString user;
        QString session;   // the digest of the token `user` came from
        QString peer;      // the peer address, an IPv6 one by its /64 network
        QString serial;    // names the connection to the guess throttle
        json last_rooms;
        double budget = COMMAND_BURST;   // commands it may send now
        QElapsedTimer since_budget;
    };
    // Takes in what the sockets said, in the order they said it.
    void on_arrived();
    void on_message(Connection *c, json &&m);
    void on_hello(Connection *c, const json &m);
    void on_command(Connection *c, const json &m);
    void on_account(Connection *c, const json &m);
    void on_gone(Connection *c);
    void send(Connection *c, const json &m);
    // A snapshot's frame is made once for all the members it is for, and written to each
    // connection as it is.
    void send_frame(Connection *c, const QByteArray &frame, bool snapshot = false);
    void close(Connection *c, QWebSocketProtocol::CloseCode code, const QString &reason);
    void push_rooms(const std::vector<std::string> &rooms, const std::vector<std::string> &keys);
    void push_state(const std::string &key);
    // Asks for the open-room list to go out: at once, or at the end of the current
    // ROOMS_EVERY_MS, never more often.
    void push_open_rooms();
    void send_open_rooms();
    // Takes one command from the connection's budget; false when there is none left.
    bool spend_command(Connection *c);
    // A limit of the Room commands themselves ("" when none applies to `m`).
    std::string room_limit(Connection *c, const json &m);
    void count_room_command(Connection *c, const json &m, const std::string &error);
    void drop_account(Connection *c);
    void update_presence(Connection *c);
    void on_rt_input(Connection *c, json &&m);
    // Steps the clocked rooms; runs only while one plays, woken for the next step due.
    // The step runs on `stepper_` (the input held for it applied there first, room by
    // room) while this thread hands the snapshots of the step before to the sockets'
    // threads and takes in what the clients send.
    void on_tick();
    void keep_ticking();
    void schedule_tick(double next_step_seconds);
    // The book, once no step is running: every use of it on this thread goes through here.
    RoomBook &book()
    {
        settle();
        return book_;
    }
    // Waits for a step that runs, takes in what it did and writes out its snapshots; then
    // applies the input held for the next step, which came before whatever asks.
    void settle();
    // The step of `flight` has returned (posted by the step's thread).
    void on_stepped(quint64 flight);
    // Takes in the step that returned: the rooms it changed and the rounds it ended. Its
    // snapshots, to be written, and the seconds until the next step is due.
    using Frames = std::vector<std::vector<std::pair<std::vector<std::string>, QByteArray>>>;
    double take_step(Frames &frames);
    void write_frames(const Frames &frames);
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
    // The monotonic clock the rooms are stepped by, and where the last step left it.
    QElapsedTimer clock_;
    qint64 stepped_to_ns_ = 0;
    double speed_ = 1;
    StepPool pool_{StepPool::suggested_workers()};
    // The step that runs (`flight` numbers them): its result and snapshots, written by
    // its threads, read here once `stepper_` is waited for.
    bool stepping_ = false;
    quint64 flight_ = 0;
    qint64 flight_started_ns_ = 0;
    RoomBook::Stepped stepped_;
    Frames frames_;
    std::vector<RoomBook::RoundResult> rounds_over_;
    // The inputs for the next step, in the order they came: its own thread applies them
    // before it steps.
    std::vector<std::pair<std::string, json>> held_inputs_;
    std::vector<std::unique_ptr<Connection>> connections_;
    QHash<quint64, Connection *> by_id_;
    QHash<QString, Connection *> by_key_;
    // Per key: the answers given to its latest command ids, oldest first.
    QHash<QString, std::deque<std::pair<std::string, json>>> answers_;
    // Per key without a connection: since when (the server's clock).
    QHash<QString, std::int64_t> gone_since_;
    std::function<std::int64_t()> now_ms_;
    QTimer *rooms_timer_ = nullptr;
    bool rooms_due_ = false;
    SlidingCount creates_;
    SlidingCount social_commands_;
    GuessThrottle guesses_;
    quint64 serials_ = 0;
    // The sockets' threads; they stop before the connections go.
    std::unique_ptr<WireThreads> wires_;
    // Last, so it stops before anything its step uses goes.
    StepThread stepper_;
};
