#include "game_socket.h"

#include "foundation/json_reader.h"
#include "online/network_protocol.h"
#include "secrets.h"
#include "server_log.h"
#include "social_service.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

#include <QSslSocket>
#include <QUrl>

#include <algorithm>
#include <cmath>

using json = nlohmann::json;
using NetworkProtocol::text_or;

namespace {

std::function<std::int64_t()> or_wall_clock(std::function<std::int64_t()> now_ms)
{
    if (now_ms)
        return now_ms;
    return [] { return std::int64_t(QDateTime::currentMSecsSinceEpoch()); };
}

// One subject per household: an IPv6 peer has a whole /64 to pick addresses from.
QString peer_subject(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 ip4 = address.toIPv4Address(&v4);
    if (v4)
        return QHostAddress(ip4).toString();
    Q_IPV6ADDR ip6 = address.toIPv6Address();
    for (int i = 8; i < 16; ++i)
        ip6[i] = 0;
    return QHostAddress(ip6).toString() + QStringLiteral("/64");
}

} // namespace

GameSocket::GameSocket(TokenCheck tokens, std::function<std::int64_t()> now_ms, QObject *parent)
    : QObject(parent), tokens_(std::move(tokens)),
      book_([](unsigned n) { return unsigned(QRandomGenerator::system()->bounded(n)); }, or_wall_clock(now_ms)),
      now_ms_(or_wall_clock(now_ms)), creates_(ROOM_CREATES_PER_MINUTE, 60'000, now_ms_),
      social_commands_(SOCIAL_COMMANDS_PER_MINUTE, 60'000, now_ms_), guesses_(now_ms_)
{
    ticker_ = new QTimer(this);
    ticker_->setTimerType(Qt::PreciseTimer);
    ticker_->setSingleShot(true);
    connect(ticker_, &QTimer::timeout, this, &GameSocket::on_tick);
    clock_.start();
    book_.on_round_over([this](const RoomBook::RoundResult &r) {
        // The rounds a step ends are told on the step's thread, and taken in with it here.
        if (QThread::currentThread() == thread())
            round_finished(r);
        else
            rounds_over_.push_back(r);
    });
    rooms_timer_ = new QTimer(this);
    rooms_timer_->setSingleShot(true);
    rooms_timer_->setInterval(ROOMS_EVERY_MS);
    connect(rooms_timer_, &QTimer::timeout, this, [this] {
        if (rooms_due_)
            send_open_rooms();
    });
    auto *sweeper = new QTimer(this);
    connect(sweeper, &QTimer::timeout, this, &GameSocket::sweep);
    sweeper->start(SWEEP_EVERY_MS);
}

void GameSocket::keep_ticking()
{
    if (!book().has_clocked_rooms()) {
        ticker_->stop();
    } else if (!ticker_->isActive()) {
        stepped_to_ns_ = clock_.nsecsElapsed();
        ticker_->start(1);
    }
}

void GameSocket::schedule_tick(double next_step_seconds)
{
    // Called once a step is taken in: the book is idle, and the input held for the next
    // step stays held for it.
    if (!book_.has_clocked_rooms())
        return ticker_->stop();
    // Woken when the next step is due, at most a millisecond late; and at least every
    // 4 ms, so a room that begins stepping between two wakes is not owed more than that.
    const double ms = std::ceil(next_step_seconds / speed_ * 1000.0);
    ticker_->start(int(std::clamp(std::isfinite(ms) ? ms : 4.0, 1.0, 4.0)));
}

void GameSocket::on_tick()
{
    if (stepping_)
        return;
    // Every room keeps its own schedule on this monotonic clock: it is owed the time
    // since the last wake, and takes each step it owes, each with its own snapshot.
    const qint64 now = clock_.nsecsElapsed();
    const double seconds = speed_ * double(now - stepped_to_ns_) / 1e9;
    stepped_to_ns_ = now;
    flight_started_ns_ = now;
    stepping_ = true;
    const quint64 flight = ++flight_;
    stepper_.start([this, seconds, flight, inputs = std::exchange(held_inputs_, {})] {
        // However the step ends, this thread is told, and takes it in.
        const auto tell = qScopeGuard([this, flight] {
            QMetaObject::invokeMethod(this, [this, flight] { on_stepped(flight); }, Qt::QueuedConnection);
        });
        // What the players sent since the step before, in the order it came.
        for (const auto &[key, m] : inputs)
            book_.input(key, m);
        // Per room stepped (its slot): its snapshots in step order, each with the members
        // it is for, made into a frame on the thread that stepped it; the sockets are
        // written on their own thread.
        frames_.clear();
        const RoomBook::Spread spread = [this](std::size_t n, const RoomBook::Job &job) {
            frames_.resize(n);
            if (n < SPREAD_FROM || pool_.workers() == 0) {
                for (std::size_t i = 0; i < n; ++i)
                    job(i);
            } else {
                pool_.run(n, job);
            }
        };
        const RoomBook::Sink sink = [this](std::size_t slot, const std::vector<std::string> &keys,
                                           const std::string &text) {
            frames_[slot].emplace_back(keys, text_frame(text));
        };
        stepped_ = book_.step_rooms(seconds, spread, sink);
    });
}

double GameSocket::take_step(Frames &frames)
{
    stepping_ = false;
    stepper_.wait();
    frames = std::exchange(frames_, {});
    const RoomBook::Stepped t = std::exchange(stepped_, {});
    for (const RoomBook::RoundResult &r : std::exchange(rounds_over_, {}))
        round_finished(r);
    push_rooms(t.rooms, {});
    return t.next_step - speed_ * double(clock_.nsecsElapsed() - flight_started_ns_) / 1e9;
}

void GameSocket::settle()
{
    if (stepping_) {
        Frames frames;
        const double next = take_step(frames);
        write_frames(frames);
        schedule_tick(next);
    }
    for (const auto &[key, m] : std::exchange(held_inputs_, {}))
        book_.input(key, m);
}

void GameSocket::on_stepped(quint64 flight)
{
    if (!stepping_ || flight != flight_)
        return;   // taken in already, by a command that needed the book
    Frames frames;
    const double next = take_step(frames);
    // A step due already starts before this one's snapshots are written, so that the
    // two go on side by side.
    if (next <= 0 && book_.has_clocked_rooms()) {
        ticker_->stop();
        on_tick();
    } else {
        schedule_tick(next);
    }
    write_frames(frames);
}

void GameSocket::write_frames(const Frames &frames)
{
    for (const auto &room : frames)
        for (const auto &[keys, text] : room)
            for (const std::string &key : keys)
                if (Connection *c = by_key_.value(QString::fromStdString(key)))
                    send_frame(c, text);
}

void GameSocket::fast_forward(double seconds)
{
    std::vector<std::string> rooms, snapshots;
    for (double left = seconds; left > 1e-9; left -= 0.25) {
        const RoomBook::Tick t = book().tick(std::min(left, 0.25));
        rooms.insert(rooms.end(), t.rooms.begin(), t.rooms.end());
        snapshots.insert(snapshots.end(), t.snapshots.begin(), t.snapshots.end());
    }
    std::sort(rooms.begin(), rooms.end());
    rooms.erase(std::unique(rooms.begin(), rooms.end()), rooms.end());
    std::sort(snapshots.begin(), snapshots.end());
    snapshots.erase(std::unique(snapshots.begin(), snapshots.end()), snapshots.end());
    push_rooms(rooms, {});
    push_snapshots(snapshots);
}

void GameSocket::push_snapshots(const std::vector<std::string> &rooms)
{
    for (const std::string &id : rooms)
        for (const std::string &key : book().members(id))
            if (Connection *c = by_key_.value(QString::fromStdString(key))) {
                json m = book().snapshot(key);
                m["type"] = "rt_state";
                send(c, m);
            }
}

void GameSocket::on_rt_input(Connection *c, json &&m)
{
    // While the rooms are stepped, input waits for the next step, whole, and is applied
    // by the step's own thread just before; the book is not touched here meanwhile.
    if (stepping_ || ticker_->isActive())
        held_inputs_.emplace_back(c->key.toStdString(), std::move(m));
    else
        book_.input(c->key.toStdString(), m);
}

void GameSocket::adopt(QWebSocket *socket, QTcpSocket *tcp)
{
    if (socket->requestUrl().path() != QLatin1String("/net/v1/ws")) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("unknown path"));
        socket->deleteLater();
        return;
    }
    socket->setParent(this);
    socket->setMaxAllowedIncomingMessageSize(MAX_MESSAGE);
    socket->setMaxAllowedIncomingFrameSize(MAX_MESSAGE);
    auto owned = std::make_unique<Connection>();
    Connection *c = owned.get();
    c->socket = socket;
    c->peer = peer_subject(socket->peerAddress());
    c->tcp = tcp;
    c->serial = QStringLiteral("c:%1").arg(++serials_);
    c->window.start();
    c->since_budget.start();
    connections_.push_back(std::move(owned));
    connect(socket, &QWebSocket::textMessageReceived, this, [this, c](const QString &t) { on_message(c, t); });
    connect(socket, &QWebSocket::binaryMessageReceived, this, [socket](const QByteArray &) {
        socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
    });
    connect(socket, &QWebSocket::disconnected, this, [this, c] { on_gone(c); });
    // A socket that never says hello would hold its connection for nothing.
    QTimer::singleShot(hello_timeout_ms, socket, [this, socket] {
        for (const auto &open : connections_)
            if (open->socket == socket && open->key.isEmpty())
                return socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no hello"));
    });
}

void GameSocket::send(Connection *c, const json &m)
{
    send_text(c, QString::fromStdString(m.dump()));
}

namespace {

// What waits to go out on a game socket, the encrypted bytes of a TLS connection too.
qint64 backlog(const QWebSocket *socket, const QTcpSocket *tcp)
{
    qint64 bytes = socket->bytesToWrite();
    if (const auto *tls = qobject_cast<const QSslSocket *>(tcp))
        bytes = std::max(bytes, tls->bytesToWrite() + tls->encryptedBytesToWrite());
    return bytes;
}

// The text of a frame made by text_frame.
QByteArray text_of(const QByteArray &frame)
{
    const auto length = quint8(frame.at(1));
    return frame.mid(length < 126 ? 2 : length == 126 ? 4 : 10);
}

} // namespace

QByteArray GameSocket::text_frame(const std::string &text)
{
    // Final, unmasked, one opcode "text": what a server's WebSocket writes for a message
    // that fits one frame.
    QByteArray frame;
    const std::uint64_t n = text.size();
    frame.reserve(qsizetype(n) + 10);
    frame.append(char(0x81));
    if (n < 126) {
        frame.append(char(n));
    } else if (n < 65536) {
        frame.append(char(126));
        for (int shift = 8; shift >= 0; shift -= 8)
            frame.append(char((n >> shift) & 0xff));
    } else {
        frame.append(char(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.append(char((n >> shift) & 0xff));
    }
    frame.append(text.data(), qsizetype(n));
    return frame;
}

void GameSocket::send_text(Connection *c, const QString &text)
{
    if (c->dropped || !c->socket || c->socket->state() != QAbstractSocket::ConnectedState)
        return;
    c->socket->sendTextMessage(text);
    mind_backlog(c);
}

void GameSocket::send_frame(Connection *c, const QByteArray &frame)
{
    if (c->dropped || !c->socket || c->socket->state() != QAbstractSocket::ConnectedState)
        return;
    // The WebSocket writes each of its own frames whole, on this thread, so a frame
    // written here never lands inside one of them.
    if (c->tcp)
        c->tcp->write(frame);
    else
        c->socket->sendTextMessage(QString::fromUtf8(text_of(frame)));
    mind_backlog(c);
}

void GameSocket::mind_backlog(Connection *c)
{
    if (backlog(c->socket, c->tcp) <= MAX_BACKLOG)
        return;
    // A client that reads nothing: closed, later, so that whoever is sending now still
    // holds a live connection.
    c->dropped = true;
    ServerLog::line(QStringLiteral("game socket %1 closed: %2 bytes unread").arg(c->serial).arg(backlog(c->socket, c->tcp)));
    QTimer::singleShot(0, c->socket, [socket = c->socket] {
        if (socket)
            socket->abort();
    });
}

void GameSocket::on_message(Connection *c, const QString &text)
{
    // A flood is closed; a burst of commands over the limit is answered RATE-LIMIT.
    if (c->window.elapsed() >= 1000) {
        c->window.restart();
        c->messages = 0;
    }
    if (++c->messages > MESSAGES_PER_SECOND) {
        c->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too many messages"));
        return;
    }
    std::optional<json> parsed = JsonReader::parse(text.toStdString());
    if (!parsed || !parsed->is_object())
        return;
    const json &m = *parsed;
    const std::string type = text_or(m, "type");
    if (type == "hello")
        return on_hello(c, m);
    if (c->key.isEmpty())
        return;   // nothing counts before the hello
    if (type == "ping")
        return send(c, {{"type", "pong"}});
    if (type == "command")
        return on_command(c, m);
    if (type == "account")
        return on_account(c, m);
    if (type == "rt_input")
        return on_rt_input(c, std::move(*parsed));
    if (type == "presence" || type == "browse") {
        const auto it = m.find("active");
        const bool on = it != m.end() && it->is_boolean() && it->get<bool>();
        if (type == "presence") {
            c->present = on;
            update_presence(c);
        } else {
            c->browsing = on;
            c->last_rooms = json();
            if (on)
                push_open_rooms();
        }
        return;
    }
    if (type == "social")
        return on_social(c, m);
}

void GameSocket::on_hello(Connection *c, const json &m)
{
    const std::string key = text_or(m, "key");
    if (!c->key.isEmpty() || !NetworkProtocol::valid_hex(key, 64)) {
        c->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("bad hello"));
        return;
    }
    c->key = QString::fromStdString(key);
    if (Connection *older = by_key_.value(c->key)) {
        // The newer connection wins; the older one is told why it ends.
        by_key_.remove(c->key);
        older->key.clear();
        if (older->socket)
            older->socket->close(QWebSocketProtocol::CloseCode(CLOSE_ELSEWHERE),
                                 QStringLiteral("connected elsewhere"));
    }
    by_key_.insert(c->key, c);
    gone_since_.remove(c->key);
    book().set_connected(key, true);
    // The player id names the device without giving its key away.
    const QString player = Secrets::sha256_hex(c->key).left(16);
    send(c, {{"type", "hello"}, {"player", player.toStdString()}});
    update_presence(c);
    push_state(key);
    keep_ticking();
}

void GameSocket::on_command(Connection *c, const json &m)
{
    const std::string id = text_or(m, "id");
    if (!NetworkProtocol::valid_hex(id, 32))
        return send(c, {{"type", "error"}, {"id", id}, {"code", "INPUT-INVALID"}});
    auto &answers = answers_[c->key];
    for (const auto &[seen, answer] : answers)
        if (seen == id) {
            // A command sent again after a reconnect: the answer it got, and the room now.
            send(c, answer);
            push_state(c->key.toStdString());
            return;
        }
    if (!spend_command(c))
        return send(c, {{"type", "error"}, {"id", id}, {"code", "RATE-LIMIT"}});
    // Not remembered either: the same id may be sent again once the limit allows it.
    if (const std::string limit = room_limit(c, m); !limit.empty())
        return send(c, {{"type", "error"}, {"id", id}, {"code", limit}});
    const std::string key = c->key.toStdString();
    RoomBook::Outcome out;
    try {
        out = book().command(key, m);
    } catch (const std::exception &) {
        out = {"INPUT-INVALID", {}, {}};
    }
    count_room_command(c, m, out.error);
    const json answer = out.error.empty() ? json{{"type", "ack"}, {"id", id}}
                                          : json{{"type", "error"}, {"id", id}, {"code", out.error}};
    answers.emplace_back(id, answer);
    if (answers.size() > REMEMBERED_ANSWERS)
        answers.pop_front();
    // The room first, then the answer: the client sees the state its answer refers to.
    push_rooms(out.rooms, out.keys);
    send(c, answer);
    if (!out.rooms.empty()) {
        push_open_rooms();
        keep_ticking();
    }
}

void GameSocket::on_account(Connection *c, const json &m)
{
    const QString token = QString::fromStdString(text_or(m, "token"));
    const QString before = c->user;
    c->user = token.isEmpty() ? QString() : tokens_(token);
    c->session = c->user.isEmpty() ? QString() : Secrets::sha256_hex(token);
    send(c, {{"type", "account"}, {"authenticated", !c->user.isEmpty()}});
    account_changed(c, before);
    push_events({c->user});
}

void GameSocket::update_presence(Connection *c)
{
    const bool online = c->present && by_key_.value(c->key) == c;
    const std::vector<std::string> changed = book().set_online(c->key.toStdString(), online);
    push_rooms(changed, {});
}

void GameSocket::on_gone(Connection *c)
{
    if (!c->key.isEmpty() && by_key_.value(c->key) == c) {
        by_key_.remove(c->key);
        gone_since_.insert(c->key, now_ms_());
        book().set_connected(c->key.toStdString(), false);
        push_rooms(book().set_online(c->key.toStdString(), false), {});
        keep_ticking();
    }
    guesses_.forget(c->serial);
    // Friends see this user go offline.
    const QString user = c->user;
    c->user.clear();
    if (!user.isEmpty() && social_)
        push_social(social_->friends_of(user));
    if (c->socket) {
        c->socket->disconnect(this);
        c->socket->deleteLater();
    }
    std::erase_if(connections_, [c](const std::unique_ptr<Connection> &p) { return p.get() == c; });
}

void GameSocket::push_state(const std::string &key)
{
    if (Connection *c = by_key_.value(QString::fromStdString(key)))
        send(c, {{"type", "state"}, {"room", book().view(key)}});
}

void GameSocket::push_rooms(const std::vector<std::string> &rooms, const std::vector<std::string> &keys)
{
    std::vector<std::string> told;
    const auto tell = [&](const std::string &key) {
        if (std::find(told.begin(), told.end(), key) != told.end())
            return;
        told.push_back(key);
        push_state(key);
    };
    for (const std::string &id : rooms)
        for (const std::string &key : book().members(id))
            tell(key);
    for (const std::string &key : keys)
        tell(key);
}

void GameSocket::push_open_rooms()
{
    // A busy server changes its rooms many times a second; the browsers get the list
    // as it stands at most every ROOMS_EVERY_MS, the first change at once.
    if (rooms_timer_->isActive()) {
        rooms_due_ = true;
        return;
    }
    send_open_rooms();
}

void GameSocket::send_open_rooms()
{
    rooms_due_ = false;
    rooms_timer_->start();
    json rooms;
    for (const auto &c : connections_) {
        if (!c->browsing || c->key.isEmpty())
            continue;
        if (rooms.is_null())
            rooms = book().open_rooms();
        if (c->last_rooms == rooms)
            continue;
        c->last_rooms = rooms;
        send(c.get(), {{"type", "rooms"}, {"rooms", rooms}});
    }
}
