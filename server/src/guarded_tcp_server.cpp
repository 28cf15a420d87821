#include "guarded_tcp_server.h"

#include "server_log.h"

#include <algorithm>

namespace {

// Headers longer than this are left to the HTTP parser's own limit and the byte budget.
constexpr qsizetype kHeadScan = 16384;
// After a refusal the connection reads and drops what is still on its way, so that
// closing does not reset the connection before the client has read the answer.
constexpr int kLingerMs = 1000;

QString peer_key(const QHostAddress &address)
{
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip).toString() : address.toString();
}

bool all_digits(const QByteArray &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

ConnectionGuard::ConnectionGuard(QTcpSocket *socket, const ConnectionLimits &limits)
    : QObject(socket), socket_(socket), limits_(limits), deadline_(this)
{
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] {
        if (phase_ == Phase::reading || phase_ == Phase::refused)
            socket_->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::readyRead, this, &ConnectionGuard::on_ready_read);
    connect(socket, &QTcpSocket::bytesWritten, this, &ConnectionGuard::on_written);
    start_reading();
}

ConnectionGuard *ConnectionGuard::of(QTcpSocket *socket)
{
    return socket ? socket->findChild<ConnectionGuard *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ConnectionGuard::start_reading()
{
    phase_ = Phase::reading;
    received_ = 0;
    head_.clear();
    head_checked_ = false;
    deadline_.start(limits_.request_ms);
}

void ConnectionGuard::request_taken()
{
    if (phase_ != Phase::reading)
        return;
    phase_ = Phase::handling;
    deadline_.stop();
}

void ConnectionGuard::upgraded()
{
    phase_ = Phase::upgraded;
    deadline_.stop();
}

void ConnectionGuard::streaming(bool on)
{
    if (on) {
        phase_ = Phase::streaming;
        deadline_.stop();
        return;
    }
    phase_ = Phase::handling;
    on_written();
}

void ConnectionGuard::on_ready_read()
{
    if (phase_ == Phase::refused) {
        received_ += socket_->readAll().size();
        if (received_ > BYTES)
            socket_->abort();
        return;
    }
    if (phase_ == Phase::upgraded)
        return;
    received_ += socket_->bytesAvailable();
    if (received_ > BYTES) {
        QObject::disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
        socket_->abort();
        return;
    }
    if (phase_ == Phase::reading && !head_checked_) {
        // The HTTP parser takes what came at each turn, so the new bytes are all still unread here.
        head_ += socket_->peek(std::min<qint64>(socket_->bytesAvailable(), kHeadScan - head_.size()));
        check_head();
    }
}

void ConnectionGuard::on_written()
{
    // An answer written whole ends a request: the next one on a kept-alive connection
    // starts afresh, with its own time and budget.
    if (phase_ == Phase::handling && socket_->bytesToWrite() == 0)
        start_reading();
}

void ConnectionGuard::check_head()
{
    const qsizetype end = head_.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head_.size() >= kHeadScan) {
            head_checked_ = true;
            head_.clear();
        }
        return;
    }
    head_checked_ = true;
    const QList<QByteArray> lines = head_.left(end).split('\n');
    head_.clear();
    // A body length must be one plain number, however often it is repeated; a client
    // that says two things would be read differently by the next proxy on the way.
    QByteArray length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &item : line.mid(colon + 1).split(',')) {
            QByteArray value = item.trimmed();
            if (!all_digits(value))
                return refuse(400, "Content-Length is not a number");
            while (value.size() > 1 && value.startsWith('0'))
                value.remove(0, 1);
            if (!length.isEmpty() && value != length)
                return refuse(400, "two Content-Length values");
            length = value;
        }
    }
    if (!length.isEmpty() && (length.size() > 15 || length.toLongLong() > limits_.max_body))
        refuse(413, "Content-Length over the body limit");
}

void ConnectionGuard::refuse(int status, const char *reason)
{
    phase_ = Phase::refused;
    // Nothing more of this connection reaches the HTTP server; what still comes is dropped.
    QObject::disconnect(socket_, &QTcpSocket::readyRead, nullptr, nullptr);
    connect(socket_, &QTcpSocket::readyRead, this, &ConnectionGuard::on_ready_read);
    if (socket_->isTransactionStarted())
        socket_->commitTransaction();
    received_ = socket_->readAll().size();
    const QByteArray body = QByteArrayLiteral("{\"code\":\"INPUT-INVALID\"}");
    socket_->write("HTTP/1.1 " + QByteArray::number(status) +
                   (status == 413 ? " Payload Too Large" : " Bad Request") +
                   "\r\nContent-Type: application/json\r\nCache-Control: no-store\r\nConnection: close\r\n"
                   "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket_->flush();
    ServerLog::line(QStringLiteral("request refused %1 INPUT-INVALID: %2").arg(status).arg(QLatin1String(reason)));
    deadline_.start(kLingerMs);
}

namespace {

// Holds one of its peer's places for as long as the socket lives. It is a child of the
// socket rather than a slot on its `destroyed` signal, because the HTTP server cuts every
// connection of a socket it upgrades to a WebSocket: a slot would never run and each
// game socket would keep its place for good. The table is shared with the socket's last
// moment, which may come after the server's.
class PeerPlace : public QObject {
public:
    PeerPlace(QTcpSocket *socket, std::shared_ptr<PeerTable> peers, QString peer)
        : QObject(socket), peers_(std::move(peers)), peer_(std::move(peer)) {}
    ~PeerPlace() override
    {
        std::lock_guard lock(peers_->mutex);
        const auto it = peers_->open.find(peer_);
        if (it != peers_->open.end() && --*it <= 0)
            peers_->open.erase(it);
    }

private:
    std::shared_ptr<PeerTable> peers_;
    QString peer_;
};

} // namespace

bool guard_next(QTcpSocket *socket, const std::shared_ptr<PeerTable> &peers, const ConnectionLimits &limits)
{
    const QString peer = peer_key(socket->peerAddress());
    bool room = false;
    {
        std::lock_guard lock(peers->mutex);
        int &open = peers->open[peer];
        room = open < limits.per_peer;
        if (room)
            ++open;
    }
    if (!room) {
        socket->abort();
        socket->deleteLater();
        return false;
    }
    new PeerPlace(socket, peers, peer);
    new ConnectionGuard(socket, limits);
    return true;
}
