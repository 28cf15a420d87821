#pragma once
// One answer to one HTTP request, which may come after the handler has returned
// (a password hash on the worker pool, a call to the OAuth provider). The client may
// hang up meanwhile; the socket is watched so that a late answer is dropped.
#include <nlohmann/json.hpp>

#include <QHttpServerResponder>
#include <QPointer>
#include <QString>
#include <QTcpSocket>

#include <memory>
#include <optional>

class Reply {
public:
    using Ptr = std::shared_ptr<Reply>;
    static Ptr take(QHttpServerResponder &&responder, const QString &path);

    // The first call answers; later calls do nothing. Error bodies are {"code": ...}.
    void json(int status, const nlohmann::json &body);
    void error(int status, const char *code);

private:
    Reply(QHttpServerResponder &&responder, const QString &path);
    std::optional<QHttpServerResponder> responder_;
    QPointer<QTcpSocket> socket_;
    QString path_;
};
