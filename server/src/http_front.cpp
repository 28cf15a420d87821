/*
 * Takes requests from the guarded listening sockets and hands each to the file handler, to a
 * route's handler or to an error reply. Paths given to add() are not registered with the Qt
 * server, so their requests arrive through its missing handler and dispatch() looks them up. A
 * WebSocket path is a real Qt route: it records the TCP socket at the upgrade request, and the
 * pair is handed on once Qt announces the WebSocket.
 */
#include "http_front.h"

#include "foundation/json_reader.h"

#include <QSslServer>

HttpFront::HttpFront(QObject *parent) : QObject(parent)
{
    server_.setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        dispatch(request, std::move(responder));
    });
}

void HttpFront::add(const QString &path, Handler handler, bool loopback_only)
{
    routes_.insert(path, Route{std::move(handler), loopback_only});
}

void HttpFront::serve_files(std::function<void(const QHttpServerRequest &, QHttpServerResponder &&)> files,
                            std::function<bool(const QString &)> handles)
{
    files_ = std::move(files);
    file_paths_ = std::move(handles);
}

void HttpFront::on_websocket(const QString &path, std::function<void(QWebSocket *, QTcpSocket *)> take)
{
    // Qt upgrades a request only when a route took it without answering; any other
    // request to the path gets the usual JSON answer.
    server_.route(path, [this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        if (request.value(QByteArrayLiteral("upgrade")).compare("websocket", Qt::CaseInsensitive) != 0)
            return dispatch(request, std::move(responder));
        // The guard is still in its reading phase here; without this its deadline would run on and
        // disconnect the new WebSocket.
        if (ConnectionGuard *guard = ConnectionGuard::of(responder.socket()))
            guard->upgraded();
        upgrading_.append(responder.socket());
    });
    connect(&server_, &QAbstractHttpServer::newWebSocketConnection, this, [this, take] {
        while (server_.hasPendingWebSocketConnections()) {
            QWebSocket *socket = server_.nextPendingWebSocketConnection().release();
            // The WebSocket does not tell its TCP connection; both name the same two ends.
            upgrading_.removeAll(nullptr);
            // Stays null when no recorded connection has the same two ends, so take has to accept
            // a null second argument.
            QTcpSocket *tcp = nullptr;
            for (qsizetype i = 0; i < upgrading_.size(); ++i) {
                QTcpSocket *t = upgrading_[i];
                if (t->peerPort() == socket->peerPort() && t->localPort() == socket->localPort()
                    && t->peerAddress() == socket->peerAddress() && t->localAddress() == socket->localAddress()) {
                    tcp = t;
                    upgrading_.removeAt(i);
                    break;
                }
            }
            take(socket, tcp);
        }
    });
}

quint16 HttpFront::listen(const QHostAddress &host, quint16 port, const QSslConfiguration *tls, ConnectionLimits limits,
                          QString *error)
{
    // Overwrites the caller's value, so the guard's early check of Content-Length and the check of
    // the body in dispatch() share one limit.
    limits.max_body = MAX_BODY;
    QTcpServer *tcp = nullptr;
    if (tls) {
        auto *ssl = new GuardedServer<QSslServer>(limits, &server_);
        ssl->setSslConfiguration(*tls);
        tcp = ssl;
    } else {
        tcp = new GuardedServer<QTcpServer>(limits, &server_);
    }
    if (!tcp->listen(host, port)) {
        *error = tcp->errorString();
        // The error text is read before this because it comes from the server being deleted; the 0
        // returned next tells the caller that nothing listens.
        delete tcp;
        return 0;
    }
    server_.bind(tcp);
    return tcp->serverPort();
}

void HttpFront::dispatch(const QHttpServerRequest &request, QHttpServerResponder &&responder)
{
    if (ConnectionGuard *guard = ConnectionGuard::of(responder.socket()))
        guard->request_taken();
    if (files_ && file_paths_(request.url().path()))
        return files_(request, std::move(responder));
    ApiRequest api;
    api.path = request.url().path();
    api.peer = request.remoteAddress().toString();
    // This moves the responder away, so the guard lookup and the file handler, which both need it,
    // come earlier.
    const Reply::Ptr reply = Reply::take(std::move(responder), api.path);
    const auto route = routes_.constFind(api.path);
    // A loopback-only route asked for from another address gets the same 404 as an unknown path,
    // so the answer does not show that it exists.
    if (route == routes_.constEnd() || (route->loopback_only && !request.remoteAddress().isLoopback()))
        return reply->error(404, "NOT-FOUND");
    if (request.method() != QHttpServerRequest::Method::Post)
        return reply->error(405, "METHOD-NOT-ALLOWED");
    const QByteArray body = request.body();
    if (body.size() > MAX_BODY)
        return reply->error(413, "INPUT-INVALID");
    std::optional<nlohmann::json> value =
        body.trimmed().isEmpty() ? nlohmann::json::object() : JsonReader::parse(body.toStdString());
    if (!value || !value->is_object())
        return reply->error(400, "INPUT-INVALID");
    api.body = std::move(*value);
    for (const auto &[name, header] : request.headers()) {
        if (name.compare("authorization", Qt::CaseInsensitive) != 0)
            continue;
        const QByteArray v = header.trimmed();
        // From "Bearer abc" the first seven characters, scheme and space, are cut and "abc"
        // remains. The scheme alone leaves bearer as it was, and a longer token is cut to 256
        // characters.
        if (v.size() > 7 && v.left(7).compare("bearer ", Qt::CaseInsensitive) == 0)
            api.bearer = QString::fromLatin1(v.mid(7).trimmed()).left(256);
    }
    try {
        route->handler(api, reply);
    } catch (const std::exception &) {
        // A value of an unexpected type deep in a body: refused, never a crash.
        reply->error(400, "INPUT-INVALID");
    }
}
