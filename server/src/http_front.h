#pragma once
// The HTTP side of the server: listening (HTTPS with a certificate, plain HTTP on
// loopback), and the gate every request passes before a handler sees it: a POST,
// a body of at most 65 536 bytes, a JSON object. Every answer is a JSON object.
#include "api_request.h"
#include "guarded_tcp_server.h"
#include "reply.h"

#include <QHash>
#include <QHttpServer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QSslConfiguration>
#include <QWebSocket>

#include <functional>

class HttpFront : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const ApiRequest &, const Reply::Ptr &)>;
    static constexpr qsizetype MAX_BODY = 65536;

    explicit HttpFront(QObject *parent = nullptr);
    // A path answered to every peer, or (`loopback_only`) to peers on this machine alone.
    void add(const QString &path, Handler handler, bool loopback_only = false);
    // Connections that ask for a WebSocket upgrade at `path` go to `take`, which owns them,
    // each with the TCP connection under it (null when it cannot be told).
    void on_websocket(const QString &path, std::function<void(QWebSocket *, QTcpSocket *)> take);
    // GET requests under the update paths go to `files` (see UpdateFiles); without it
    // those paths are unknown like any other.
    void serve_files(std::function<void(const QHttpServerRequest &, QHttpServerResponder &&)> files,
                     std::function<bool(const QString &)> handles);
    // The port listened on, 0 on failure (with `error` set). Every connection is held
    // to `limits` (the body limit is the front's own).
    quint16 listen(const QHostAddress &host, quint16 port, const QSslConfiguration *tls, ConnectionLimits limits,
                   QString *error);

private:
    void dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder);
    struct Route {
        Handler handler;
        bool loopback_only = false;
    };
    QHttpServer server_;
    QHash<QString, Route> routes_;
    // The connections whose upgrade was taken, until their WebSocket comes.
    QList<QPointer<QTcpSocket>> upgrading_;
    std::function<void(const QHttpServerRequest &, QHttpServerResponder &&)> files_;
    std::function<bool(const QString &)> file_paths_;
};
