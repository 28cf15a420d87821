#include "game_socket.h"

#include "online/network_protocol.h"
#include "secrets.h"
#include "social_service.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QThread>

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
    WireThreads::Limits limits;
    limits.max_message = MAX_MESSAGE;
    limits.max_backlog = MAX_BACKLOG;
    limits.messages_per_second = MESSAGES_PER_SECOND;
    wires_ = std::make_unique<WireThreads>(WireThreads::suggested_threads(), limits);
    connect(wires_.get(), &WireThreads::arrived, this, &GameSocket::on_arrived);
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
        const auto side_by_side = [this](std::size_t n, const RoomBook::Job &job) {
            if (n < SPREAD_FROM || pool_.workers() == 0) {
                for (std::size_t i = 0; i < n; ++i)
                    job(i);
            } else {
                pool_.run(n, job);
            }
        };
        // What the players sent since the step before, each room's in the order it came.
        book_.inputs(inputs, side_by_side);
        // Per room stepped (its slot): its snapshots in step order, each with the members
        // it is for, made into a frame on the thread that stepped it; the sockets are
        // written on their own threads.
        frames_.clear();
        const RoomBook::Spread spread = [this, &side_by_side](std::size_t n, const RoomBook::Job &job) {
            frames_.resize(n);
            side_by_side(n, job);
        };
        const RoomBook::Sink sink = [this](std::size_t slot, const std::vector<std::string> &keys,
                                           const std::string &text) {
            frames_[slot].emplace_back(keys, WireThreads::text_frame(text));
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
    // The rooms the step changed are read as the step left them. The input that came
    // meanwhile changes no room's state, only where a seat heads: it stays held for the
    // next step's thread, instead of being applied here for the book's sake.
    std::vector<std::pair<std::string, json>> held = std::exchange(held_inputs_, {});
    push_rooms(t.rooms, {});
    held_inputs_ = std::move(held);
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
                    send_frame(c, text, true);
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
    auto owned = std::make_unique<Connection>();
    Connection *c = owned.get();
    c->id = ++serials_;
    c->peer = peer_subject(socket->peerAddress());
    c->serial = QStringLiteral("c:%1").arg(c->id);
    c->since_budget.start();
    connections_.push_back(std::move(owned));
    by_id_.insert(c->id, c);
    c->wire = wires_->take(c->id, socket, tcp);
    // A socket that never says hello would hold its connection for nothing.
    QTimer::singleShot(hello_timeout_ms, this, [this, id = c->id] {
        if (Connection *open = by_id_.value(id); open && open->key.isEmpty())
            close(open, QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("no hello"));
    });
}

void GameSocket::on_arrived()
{
    for (WireThreads::Incoming &in : wires_->take_incoming()) {
        Connection *c = by_id_.value(in.id);
        if (!c)
            continue;
        if (in.gone)
            on_gone(c);
        else
            on_message(c, std::move(in.message));
    }
}

void GameSocket::send(Connection *c, const json &m)
{
    send_frame(c, WireThreads::text_frame(m.dump()));
}

void GameSocket::send_frame(Connection *c, const QByteArray &frame, bool snapshot)
{
    wires_->send(c->wire, frame, snapshot);
}

void GameSocket::close(Connection *c, QWebSocketProtocol::CloseCode code, const QString &reason)
{
    wires_->close(c->wire, code, reason);
}

void GameSocket::on_message(Connection *c, json &&parsed)
{
    // A flood was closed, and the message parsed, on the socket's thread; a burst of
    // commands over the limit is answered RATE-LIMIT.
    const json &m = parsed;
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
        return on_rt_input(c, std::move(parsed));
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
        close(c, QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("bad hello"));
        return;
    }
    c->key = QString::fromStdString(key);
    if (Connection *older = by_key_.value(c->key)) {
        // The newer connection wins; the older one is told why it ends.
        by_key_.remove(c->key);
        older->key.clear();
        close(older, QWebSocketProtocol::CloseCode(CLOSE_ELSEWHERE), QStringLiteral("connected elsewhere"));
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
    by_id_.remove(c->id);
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
