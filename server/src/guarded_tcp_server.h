#pragma once
// The listening sockets of the HTTP front, and the guard each connection gets when it
// is accepted. Qt's HTTP server reads a whole request into memory before anyone sees
// it and waits for it as long as the client likes, so the guard watches from the
// first byte: a request must be complete within its time, may not announce a body it
// cannot send, and may not push more than a budget of bytes before it is answered.
// One peer address holds a bounded number of connections, so it cannot lock others out.
#include <QHash>
#include <QObject>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>
#include <mutex>

struct ConnectionLimits {
    int request_ms = 10000;     // from the connection, or from the previous answer, to a complete request
    int per_peer = 64;          // connections of one peer address at once, game sockets included
    qint64 max_body = 65536;    // a larger Content-Length is refused as soon as the headers arrive
};

class ConnectionGuard : public QObject {
    Q_OBJECT
public:
    // Bytes a connection may send between two answers before it is dropped.
    static constexpr qint64 BYTES = 1 << 20;

    ConnectionGuard(QTcpSocket *socket, const ConnectionLimits &limits);
    static ConnectionGuard *of(QTcpSocket *socket);

    // The front has the whole request: its time no longer runs.
    void request_taken();
    // The connection became a WebSocket, whose own rules apply from now on.
    void upgraded();
    // A file answer holds the connection with its own stall time-out until it ends.
    void streaming(bool on);

private:
    enum class Phase { reading, handling, streaming, upgraded, refused };
    void on_ready_read();
    void on_written();
    void start_reading();
    void check_head();
    void refuse(int status, const char *reason);

    QTcpSocket *socket_;
    ConnectionLimits limits_;
    Phase phase_ = Phase::reading;
    qint64 received_ = 0;
    QByteArray head_;          // the current request's bytes up to the end of its headers
    bool head_checked_ = false;
    QTimer deadline_;
};

// How many connections each peer address holds now. A game socket's connection ends
// on the thread it was moved to, and gives its place back there.
struct PeerTable {
    std::mutex mutex;
    QHash<QString, int> open;
};

// Accepts a connection only when its peer has room (else closes it and answers false),
// and guards the ones it accepts.
bool guard_next(QTcpSocket *socket, const std::shared_ptr<PeerTable> &peers, const ConnectionLimits &limits);

template <class Base>
class GuardedServer : public Base {
public:
    GuardedServer(const ConnectionLimits &limits, QObject *parent) : Base(parent), limits_(limits) {}
    QTcpSocket *nextPendingConnection() override
    {
        // The guard connects before the HTTP server connects its own reader, so ours runs first.
        while (QTcpSocket *socket = Base::nextPendingConnection())
            if (guard_next(socket, peers_, limits_))
                return socket;
        return nullptr;
    }

private:
    ConnectionLimits limits_;
    std::shared_ptr<PeerTable> peers_ = std::make_shared<PeerTable>();
};
