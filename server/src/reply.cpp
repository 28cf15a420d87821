#include "reply.h"

#include "server_log.h"

Reply::Reply(QHttpServerResponder &&responder, const QString &path)
    : socket_(responder.socket()), path_(path)
{
    responder_.emplace(std::move(responder));
}

Reply::Ptr Reply::take(QHttpServerResponder &&responder, const QString &path)
{
    return Ptr(new Reply(std::move(responder), path));
}

void Reply::json(int status, const nlohmann::json &body)
{
    if (!responder_)
        return;
    std::optional<QHttpServerResponder> responder = std::move(responder_);
    responder_.reset();
    // Only the path, the status and an error's code: never a body, a token, a password,
    // or the mailed code that the test interface answers with under the same name.
    const std::string code = status >= 400 && body.is_object() && body.contains("code") && body["code"].is_string()
                                 ? body["code"].get<std::string>() : std::string();
    ServerLog::line(QStringLiteral("%1 %2%3").arg(path_).arg(status).arg(
        code.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(code)));
    if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState)
        return;
    responder->write(QByteArray::fromStdString(body.dump()),
                     {{"Content-Type", "application/json"}, {"Cache-Control", "no-store"}},
                     QHttpServerResponder::StatusCode(status));
    // Out now, before whatever the handler does next (a letter, another request).
    socket_->flush();
}

void Reply::error(int status, const char *code)
{
    json(status, {{"code", code}});
}
