#pragma once
// The threads the game sockets are read and written on, away from the thread that keeps
// the rooms, accounts and connections. Each socket is handed to one of a few threads
// after its upgrade and lives there from then on: there its frames are read, checked
// against the per-connection message limits and parsed, and there the frames made for
// it are written and its backlog is watched. What a socket says comes back to the
// owner's thread in one queue, in the order each socket said it, its end last of all.
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QWebSocketProtocol>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class QTcpSocket;
class QWebSocket;

class WireThreads : public QObject {
    Q_OBJECT
public:
    struct Limits {
        qint64 max_message = 65536;        // a larger message closes with 1009
        qint64 max_backlog = 4 << 20;      // bytes unsent before the connection is dropped
        int messages_per_second = 200;     // more close with 1008
    };
    // What one socket said: a message (a JSON object), or that it is gone.
    struct Incoming {
        quint64 id = 0;
        bool gone = false;
        nlohmann::json message;
    };
    class Wire;
    using WirePtr = std::shared_ptr<Wire>;

    // `threads` of them besides the caller's; 0 keeps every socket on the caller's thread.
    WireThreads(unsigned threads, Limits limits, QObject *parent = nullptr);
    ~WireThreads() override;   // the sockets still open are closed on their threads
    // The threads for this machine: a few, next to the stepping threads.
    static unsigned suggested_threads();

    // Takes `socket` (parentless, or a child of an object of this thread) with the TCP
    // connection under it to one of the threads. Without `tcp` the socket stays on this
    // thread, since its connection could not be moved with it. `id` names it in what it says.
    WirePtr take(quint64 id, QWebSocket *socket, QTcpSocket *tcp);
    // A whole text frame (see text_frame), written on the socket's thread after every
    // frame handed to it before. Everything handed over during one turn of this thread
    // goes at its end; `stream`: a realtime snapshot, which lets the threads write that
    // turn's frames side by side, else they write them one thread after another.
    void send(const WirePtr &wire, const QByteArray &frame, bool stream = false);
    void close(const WirePtr &wire, QWebSocketProtocol::CloseCode code, const QString &reason);
    // What the sockets said since the last call, in order; `arrived` tells when there is more.
    std::vector<Incoming> take_incoming();
    // One final, unmasked text frame holding `text`: what a server's WebSocket writes for
    // a message that fits one frame.
    static QByteArray text_frame(const std::string &text);

signals:
    void arrived();

private:
    class Lane;
    struct Out;
    struct Gate;
    void hand_in(Incoming &&in);
    void hand_over(Out &&out);
    void hand_over_turn();

    Limits limits_;
    std::vector<std::unique_ptr<Lane>> lanes_;   // the last one is this thread's own
    std::size_t next_lane_ = 0;
    std::mutex mutex_;
    std::vector<Incoming> incoming_;
    bool told_ = false;   // `arrived` is on its way for what is in `incoming_`
    std::vector<Out> held_;      // what goes over to the lanes at the end of this turn
    bool streaming_ = false;     // realtime snapshots among it
    std::atomic<bool> stopping_{false};
};
