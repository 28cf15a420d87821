/*
 * Sends account requests as JSON POSTs and turns each outcome into one dictionary with a numeric
 * `status`. request() does the transport work and adds the bearer from `token`; login(), restore()
 * and logout() build on it and then bring the stored session into line through vault(). A token
 * alone doesn't mean signed in: signed_in() looks at `profile`, which is filled only after the
 * server answers 200. Callbacks may outlive the client, so they hold a QPointer and test it before
 * touching members. Some failures, such as an unusable address, call back before request()
 * returns.
 */
#include "online/auth_client.h"

#include "foundation/json_reader.h"

#include <QHostAddress>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

#ifndef NUFAPLAY_SERVER_BASE
#define NUFAPLAY_SERVER_BASE "https://play.nufa.example"
#endif

const QString AuthClient::BASE = QStringLiteral(NUFAPLAY_SERVER_BASE);

namespace {

void log_line(const QString &text)
{
    std::fprintf(stdout, "%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Uppercase letters, digits and hyphens of the first 48 characters: a code from the
// server can never put anything else into the log.
QString cleaned(const nlohmann::json &object)
{
    // Characters outside the set are dropped, not converted: `ID-42 x` becomes `ID-42`. A code
    // that isn't a string is taken as its JSON text, so the number 42 gives `42`; a missing one
    // gives UNKNOWN.
    QString code = QStringLiteral("UNKNOWN");
    if (object.contains("code"))
        code = QString::fromStdString(object["code"].is_string() ? object["code"].get<std::string>()
                                                                 : object["code"].dump());
    QString out;
    for (QChar c : code.left(48))
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-')
            out.append(c);
    return out;
}

// Passwords and tokens go only over HTTPS, or in clear to this machine (development, tests).
bool safe_origin(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    // QHostAddress parses only numeric addresses, so the name localhost has to be compared by
    // itself.
    const QString host = url.host();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

// An absent key and a value of another type both give an empty string. contains() must come first,
// because operator[] on a const json with an unknown key is undefined behaviour.
QString text_of(const nlohmann::json &object, const char *key)
{
    return object.contains(key) && object[key].is_string() ? QString::fromStdString(object[key].get<std::string>())
                                                          : QString();
}

} // namespace

AuthClient::AuthClient(QObject *parent)
    : QObject(parent), session_vault(SessionVault::for_platform(this)), manager_(new QNetworkAccessManager(this))
{
    // A redirect could carry the bearer to another host: none is ever followed.
    manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

AuthClient::~AuthClient() = default;

AuthClient::Result AuthClient::failure()
{
    return {{"status", 503}, {"code", "ID-UNAVAILABLE"}};
}

void AuthClient::request(const QString &path, const nlohmann::json &body, Done done)
{
    const QUrl url(base + path);
    const auto transport_failed = [path, done](int result) {
        log_line(QStringLiteral("AUTH transport: %1 result=%2").arg(path).arg(result));
        done(failure());
    };
    // The leading slash keeps the path from running into the host name of `base`, which would send
    // the request to another host.
    if (!url.isValid() || !path.startsWith(u'/'))
        return transport_failed(CANNOT_START);
    // Tested before the request is built, so neither the token nor a password in `body` leaves
    // over plain HTTP for a remote host.
    if (!safe_origin(url))
        return transport_failed(INSECURE);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const nlohmann::json object = body.is_object() ? body : nlohmann::json::object();
    QNetworkReply *reply = manager_->post(request, QByteArray::fromStdString(object.dump()));
    if (!reply)
        return transport_failed(CANNOT_START);
    // Holds this client's own reason for aborting, 0 for none, shared by the handlers. It is set
    // before abort(), because abort() emits finished(), whose handler reads it.
    auto why = std::make_shared<int>(0);
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, reply, [reply, why] {
        *why = TIMED_OUT;
        reply->abort();
    });
    timer->start(timeout_ms);
    // The limit holds while the body arrives: a declared length over it, or more bytes
    // than it, end the exchange before they are all read.
    const auto over_limit = [reply, why] {
        const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (declared > MAX_BODY || reply->bytesAvailable() > MAX_BODY) {
            *why = TOO_LARGE;
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, over_limit);
    connect(reply, &QNetworkReply::readyRead, reply, over_limit);
    connect(reply, &QNetworkReply::finished, this, [reply, why, path, transport_failed, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Asked first, because an abort also sets a Qt error; otherwise a timeout would be logged
        // as a cancelled operation instead of 1003.
        if (*why)
            return transport_failed(*why);
        if (status >= 300 && status < 400)
            return transport_failed(REDIRECT);
        // An error status still brings a body worth reading; anything else is the transport's.
        if (reply->error() != QNetworkReply::NoError && status < 400)
            return transport_failed(int(reply->error()));
        const QByteArray bytes = reply->readAll();
        if (bytes.size() > MAX_BODY)
            return transport_failed(TOO_LARGE);
        std::optional<nlohmann::json> value = JsonReader::parse(bytes.toStdString());
        // Below, the HTTP code overwrites a `status` the body may carry, so callers can compare a
        // number: a body whose status is "ok", sent with HTTP 200, ends with 200.
        if (!value || !value->is_object())
            return done(failure());
        (*value)["status"] = status;
        if (status >= 400)
            log_line(QStringLiteral("AUTH response: %1 status=%2 code=%3").arg(path).arg(status).arg(cleaned(*value)));
        done(*value);
    });
}

void AuthClient::vault(const QString &operation, const QString &value, std::function<void(const QString &)> done)
{
    // Without a vault the answer is empty, which restore() takes as no stored session and login()
    // reports as `saved` false.
    if (!session_vault)
        return done(QString());
    session_vault->run(operation, value, vault_test, std::move(done));
}

void AuthClient::login(const nlohmann::json &body, const QString &action, Done done)
{
    static const QStringList actions = {QStringLiteral("login"), QStringLiteral("register"), QStringLiteral("reset"),
                                        QStringLiteral("yandex/finish")};
    if (!actions.contains(action))
        return done({{"status", 400}, {"code", "INPUT-INVALID"}});
    QPointer<AuthClient> self(this);
    request(QStringLiteral("/api/auth/") + action, body, [self, done](const Result &answer) {
        if (!self)
            return;
        if (answer.value("status", 0) != 200)
            return done(answer);
        const QString new_token = text_of(answer, "token");
        const QString user_id = text_of(answer, "userId");
        // A 200 lacking either field counts as a failure and leaves the earlier token and profile
        // untouched.
        if (new_token.isEmpty() || user_id.isEmpty())
            return done(failure());
        // The session is live in memory before the vault is asked, so a failed save doesn't undo
        // the sign-in; it only makes `saved` false.
        self->token = new_token;
        self->profile = {{"userId", user_id.toStdString()}, {"email", text_of(answer, "email").toStdString()}};
        self->vault(QStringLiteral("save"), new_token, [self, answer, done](const QString &stored) {
            Result result = answer;
            result["saved"] = stored == QLatin1String("OK");
            done(result);
        });
    });
}

void AuthClient::restore(std::function<void()> done)
{
    // Stays true until the last step, including the vault's delete after a 401, and is cleared
    // before `done` runs.
    busy = true;
    QPointer<AuthClient> self(this);
    vault(QStringLiteral("load"), QString(), [self, done](const QString &stored) {
        if (!self)
            return;
        // Must be set before the request, which takes its bearer from it. After a 503, for
        // instance, the token stays here while `profile` isn't filled.
        self->token = stored;
        if (stored.isEmpty()) {
            self->busy = false;
            return done();
        }
        self->request(QStringLiteral("/api/me"), [self, done](const Result &answer) {
            if (!self)
                return;
            const int status = answer.value("status", 0);
            if (status == 200) {
                self->profile = {{"userId", text_of(answer, "userId").toStdString()},
                                 {"email", text_of(answer, "email").toStdString()}};
            } else if (status == 401) {
                // The server no longer knows this session: it is gone for good.
                self->token.clear();
                return self->vault(QStringLiteral("delete"), QString(), [self, done](const QString &) {
                    if (self)
                        self->busy = false;
                    done();
                });
            }
            // Any other answer keeps the stored session for the next start; signed out for now.
            self->busy = false;
            done();
        });
    });
}

void AuthClient::logout(std::function<void(bool)> done)
{
    QPointer<AuthClient> self(this);
    request(QStringLiteral("/api/auth/logout"), [self, done](const Result &answer) {
        // The answer only decides what `done` gets. Token and profile are cleared for any status,
        // but not until the answer, or a failure such as the timeout, arrives.
        const bool confirmed = answer.value("status", 0) == 200;
        if (!self)
            return done(confirmed);
        self->token.clear();
        self->profile = nlohmann::json::object();
        self->vault(QStringLiteral("delete"), QString(), [done, confirmed](const QString &) { done(confirmed); });
    });
}
