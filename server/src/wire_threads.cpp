#include "wire_threads.h"

#include "foundation/json_reader.h"
#include "server_log.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>

using json = nlohmann::json;

// One socket. Its fields past `lane` belong to the thread the socket lives on: the
// owner's thread until the move, the lane's after it (the move is handed over through
// the lane's queue, so each side sees what the other wrote before).
class WireThreads::Wire {
public:
    quint64 id = 0;
    Lane *lane = nullptr;
    bool moved = false;   // on the owner's thread: the socket lives on the lane's now
    QPointer<QWebSocket> socket;
    QPointer<QTcpSocket> tcp;
    bool dropped = false;   // over the backlog: nothing more goes out, the socket closes
    QElapsedTimer window;
    int messages = 0;
};

// A frame for a socket, or what else its thread is to do with it.
struct WireThreads::Out {
    WirePtr wire;
    QByteArray frame;
    int close = 0;   // a close code instead of a frame; ADOPT: the socket has come
    QString reason;
    bool stream = false;   // a realtime snapshot
    // Set instead of all the above: the lane waits for another's part of the same turn
    // to be out (`wait`), or says its own is (`done`).
    std::shared_ptr<Gate> wait, done;
    static constexpr int ADOPT = -1;
};

// Opened by the lane that wrote its part of a turn, awaited by the one whose part follows.
struct WireThreads::Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

// One thread and the frames waiting for its sockets.
class WireThreads::Lane {
public:
    Lane(WireThreads *owner, bool own_thread) : owner_(owner)
    {
        if (own_thread) {
            thread_ = std::make_unique<QThread>();
            thread_->setObjectName(QStringLiteral("game sockets"));
            home_->moveToThread(thread_.get());
            thread_->start();
        }
    }
    ~Lane()
    {
        // The sockets still open go on their own thread, and with them every call of theirs.
        stop();
    }
    // Closes the sockets still open on their own thread, and with them every call of
    // theirs; what is handed to the lane later is dropped.
    void stop()
    {
        if (!home_)
            return;
        const auto close_all = [this] {
            {
                std::lock_guard lock(mutex_);
                stopped_ = true;
            }
            for (QObject *child : home_->children())
                child->disconnect();
            delete home_;
        };
        if (thread_) {
            QMetaObject::invokeMethod(home_, close_all, Qt::BlockingQueuedConnection);
            thread_->quit();
            thread_->wait();
        } else {
            close_all();
        }
        home_ = nullptr;
    }
    QThread *thread() const { return thread_ ? thread_.get() : nullptr; }
    QObject *home() const { return home_; }

    void post(Out &&out)
    {
        std::vector<Out> one;
        one.push_back(std::move(out));
        post(std::move(one));
    }
    void post(std::vector<Out> &&batch)
    {
        std::lock_guard lock(mutex_);
        if (stopped_)
            return;
        if (out_.empty())
            out_ = std::move(batch);
        else
            std::move(batch.begin(), batch.end(), std::back_inserter(out_));
        if (woken_)
            return;
        woken_ = true;
        QMetaObject::invokeMethod(home_, [this] { drain(); }, Qt::QueuedConnection);
    }

    // On the socket's thread.
    void write(Wire &w, const Out &out) const
    {
        QWebSocket *socket = w.socket;
        if (out.close == Out::ADOPT) {
            // Parented here, where the parent lives, so that the lane's end takes it along.
            if (socket)
                socket->setParent(home_);
            if (w.tcp)
                w.tcp->setParent(home_);
            return;
        }
        if (!socket || w.dropped || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (out.close != 0)
            return socket->close(QWebSocketProtocol::CloseCode(out.close), out.reason);
        // The WebSocket writes each of its own frames whole, on this thread, so a frame
        // written here never lands inside one of them.
        if (w.tcp)
            w.tcp->write(out.frame);
        else
            socket->sendTextMessage(QString::fromUtf8(text_of(out.frame)));
        mind_backlog(w);
    }

private:
    void drain()
    {
        std::vector<Out> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(out_);
            woken_ = false;
        }
        std::vector<QTcpSocket *> written;
        for (const Out &out : batch) {
            if (out.wait) {
                std::unique_lock lock(out.wait->mutex);
                while (!out.wait->open && !owner_->stopping_.load())
                    out.wait->opened.wait_for(lock, std::chrono::milliseconds(50));
                continue;
            }
            if (out.done) {
                // The next part of the turn comes after this one: this reaches the kernel first.
                for (QTcpSocket *tcp : written)
                    tcp->flush();
                written.clear();
                std::lock_guard lock(out.done->mutex);
                out.done->open = true;
                out.done->opened.notify_all();
                continue;
            }
            write(*out.wire, out);
            if (out.wire->tcp)
                written.push_back(out.wire->tcp);
        }
    }

    // What waits to go out on a game socket, the encrypted bytes of a TLS connection too.
    static qint64 backlog(const QWebSocket *socket, const QTcpSocket *tcp)
    {
        qint64 bytes = socket->bytesToWrite();
        if (const auto *tls = qobject_cast<const QSslSocket *>(tcp))
            bytes = std::max(bytes, tls->bytesToWrite() + tls->encryptedBytesToWrite());
        return bytes;
    }

    // The text of a frame made by text_frame.
    static QByteArray text_of(const QByteArray &frame)
    {
        const auto length = quint8(frame.at(1));
        return frame.mid(length < 126 ? 2 : length == 126 ? 4 : 10);
    }

    void mind_backlog(Wire &w) const
    {
        const qint64 bytes = backlog(w.socket, w.tcp);
        if (bytes <= owner_->limits_.max_backlog)
            return;
        // A client that reads nothing: closed, later, so that whoever is sending now still
        // holds a live connection.
        w.dropped = true;
        ServerLog::line(QStringLiteral("game socket c:%1 closed: %2 bytes unread").arg(w.id).arg(bytes));
        QTimer::singleShot(0, w.socket, [socket = w.socket] {
            if (socket)
                socket->abort();
        });
    }

    WireThreads *owner_;
    std::unique_ptr<QThread> thread_;
    QObject *home_ = new QObject;   // the sockets' parent, on their thread
    std::mutex mutex_;
    std::vector<Out> out_;
    bool woken_ = false;   // a drain is on its way for what is in `out_`
    bool stopped_ = false;
};

WireThreads::WireThreads(unsigned threads, Limits limits, QObject *parent) : QObject(parent), limits_(limits)
{
    for (unsigned i = 0; i < threads; ++i)
        lanes_.push_back(std::make_unique<Lane>(this, true));
    lanes_.push_back(std::make_unique<Lane>(this, false));
}

WireThreads::~WireThreads()
{
    // A lane waiting for another's part of a turn gives up.
    stopping_ = true;
    for (const auto &lane : lanes_)
        lane->stop();
    lanes_.clear();
}

unsigned WireThreads::suggested_threads()
{
    const unsigned cores = std::max(1u, QThread::idealThreadCount() > 0 ? unsigned(QThread::idealThreadCount()) : 1u);
    return std::clamp(cores / 4, 1u, 3u);
}

WireThreads::WirePtr WireThreads::take(quint64 id, QWebSocket *socket, QTcpSocket *tcp)
{
    auto wire = std::make_shared<Wire>();
    Wire *w = wire.get();
    w->id = id;
    w->socket = socket;
    w->tcp = tcp;
    w->window.start();
    // Only a socket whose connection is known can move; the rest stay on this thread.
    const bool own = tcp == nullptr || lanes_.size() == 1;
    w->lane = own ? lanes_.back().get() : lanes_[next_lane_++ % (lanes_.size() - 1)].get();
    socket->setParent(nullptr);
    socket->setMaxAllowedIncomingMessageSize(limits_.max_message);
    socket->setMaxAllowedIncomingFrameSize(limits_.max_message);
    // The socket's calls run on whichever thread it lives on, and only there.
    connect(socket, &QWebSocket::textMessageReceived, socket, [this, w](const QString &text) {
        // A flood is closed.
        if (w->window.elapsed() >= 1000) {
            w->window.restart();
            w->messages = 0;
        }
        if (++w->messages > limits_.messages_per_second) {
            w->socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("too many messages"));
            return;
        }
        std::optional<json> parsed = JsonReader::parse(text.toStdString());
        if (parsed && parsed->is_object())
            hand_in({w->id, false, std::move(*parsed)});
    });
    connect(socket, &QWebSocket::binaryMessageReceived, socket, [socket](const QByteArray &) {
        socket->close(QWebSocketProtocol::CloseCodeDatatypeNotSupported);
    });
    connect(socket, &QWebSocket::disconnected, socket, [this, wire] {
        const WirePtr keep = wire;   // the call is cut below
        hand_in({wire->id, true, {}});
        if (keep->socket) {
            keep->socket->disconnect();
            keep->socket->deleteLater();
        }
        if (keep->tcp)
            keep->tcp->deleteLater();
    });
    if (tcp) {
        // The connection is let go with its WebSocket, on its thread, by us alone: the
        // HTTP side would otherwise delete it from this thread once it ends.
        tcp->setParent(nullptr);
        disconnect(tcp, &QAbstractSocket::disconnected, nullptr, nullptr);
    }
    if (!w->lane->thread()) {
        socket->setParent(w->lane->home());
        if (tcp)
            tcp->setParent(w->lane->home());
        return wire;
    }
    // Moved once what this thread was told about the connection before is done with: the
    // HTTP side may still hold a call about it that would read it here.
    QMetaObject::invokeMethod(
        this,
        [wire] {
            Wire *w = wire.get();
            if (!w->socket)
                return;   // gone already, on this thread
            w->socket->moveToThread(w->lane->thread());
            if (w->tcp)
                w->tcp->moveToThread(w->lane->thread());
            w->moved = true;
            w->lane->post({wire, {}, Out::ADOPT, {}, false, {}, {}});
        },
        Qt::QueuedConnection);
    return wire;
}

void WireThreads::send(const WirePtr &wire, const QByteArray &frame, bool stream)
{
    if (wire)
        hand_over({wire, frame, 0, {}, stream, {}, {}});
}

void WireThreads::close(const WirePtr &wire, QWebSocketProtocol::CloseCode code, const QString &reason)
{
    if (wire)
        hand_over({wire, {}, int(code), reason, false, {}, {}});
}

void WireThreads::hand_over(Out &&out)
{
    Wire &w = *out.wire;
    if (!w.moved)
        return w.lane->write(w, out);
    // Everything of one turn of this thread goes over at once at its end: what is
    // written together here (a room and then the answer about it) reaches the client
    // together, as it would from this thread.
    streaming_ = streaming_ || out.stream;
    held_.push_back(std::move(out));
    if (held_.size() == 1)
        QMetaObject::invokeMethod(this, [this] { hand_over_turn(); }, Qt::QueuedConnection);
}

void WireThreads::hand_over_turn()
{
    std::vector<Out> held = std::exchange(held_, {});
    // Per lane its part, in the order it was sent; the lanes in the order of their last
    // message, so that the turn's last word (the answer to a command, after the rooms it
    // changed went to every member) is written last.
    std::vector<std::pair<Lane *, std::vector<Out>>> parts;
    for (Out &out : held) {
        Lane *lane = out.wire->lane;
        auto it = std::find_if(parts.begin(), parts.end(), [lane](const auto &p) { return p.first == lane; });
        if (it == parts.end())
            parts.push_back({lane, {}});
        else
            std::rotate(it, it + 1, parts.end());
        parts.back().second.push_back(std::move(out));
    }
    // The realtime snapshots of a step go out on every thread at once; anything else is
    // written one lane after another, each waiting for the one before.
    const bool side_by_side = std::exchange(streaming_, false);
    std::shared_ptr<Gate> before;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        std::vector<Out> batch;
        if (before)
            batch.push_back({{}, {}, 0, {}, false, before, {}});
        std::move(parts[i].second.begin(), parts[i].second.end(), std::back_inserter(batch));
        before = nullptr;
        if (!side_by_side && i + 1 < parts.size()) {
            before = std::make_shared<Gate>();
            batch.push_back({{}, {}, 0, {}, false, {}, before});
        }
        parts[i].first->post(std::move(batch));
    }
}

void WireThreads::hand_in(Incoming &&in)
{
    std::lock_guard lock(mutex_);
    incoming_.push_back(std::move(in));
    if (told_)
        return;
    told_ = true;
    QMetaObject::invokeMethod(this, &WireThreads::arrived, Qt::QueuedConnection);
}

std::vector<WireThreads::Incoming> WireThreads::take_incoming()
{
    std::lock_guard lock(mutex_);
    told_ = false;
    return std::exchange(incoming_, {});
}

QByteArray WireThreads::text_frame(const std::string &text)
{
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
