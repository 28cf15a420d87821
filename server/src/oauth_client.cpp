/*
 * Turns an authorization code into a user id and an email address with two chained HTTP calls.
 * identify() posts the code to the token endpoint, then reads the information endpoint with the
 * token it got; both go through call(), which reduces a reply to a status and a JSON object.
 * Status 0 stands for every failed exchange, so identify() only has to sort statuses into ok,
 * refused and unreachable. Nothing blocks: `done` runs later from the event loop, and not at all
 * if the client is destroyed first.
 */
#include "oauth_client.h"

#include "foundation/json_reader.h"

#include <QNetworkReply>
#include <QPointer>
#include <QUrlQuery>

namespace {
constexpr int kTimeoutMs = 15000;
constexpr qint64 kMaxAnswer = 65536;
}

OAuthClient::OAuthClient(QString client_id, QString client_secret, QString token_url, QString info_url,
                         QObject *parent)
    : QObject(parent), client_id_(std::move(client_id)), client_secret_(std::move(client_secret)),
      token_url_(std::move(token_url)), info_url_(std::move(info_url))
{
}

void OAuthClient::call(QNetworkRequest request, const QByteArray *post_body,
                       std::function<void(int, const nlohmann::json &)> done)
{
    // Redirects are not followed, so the secret and the token go to the configured address alone.
    // A 302 falls in neither accepted range below and ends as status 0.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = post_body ? manager_.post(request, *post_body) : manager_.get(request);
    // Stops an oversized answer while it is still arriving. The abort also raises finished, where
    // the error turns a 200 into status 0.
    connect(reply, &QNetworkReply::readyRead, reply, [reply] {
        if (reply->bytesAvailable() > kMaxAnswer)
            reply->abort();
    });
    // With `this` as context the slot dies with the client, and `done` is then never called.
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray body = reply->readAll();
        const std::optional<nlohmann::json> value = JsonReader::parse(body.toStdString());
        // Qt reports a 4xx or 5xx as an error too, so reply->error() is consulted only below 300.
        // A 400 with a JSON object keeps its status; a 400 with an HTML page becomes 0 in the
        // check that follows.
        const bool transport_ok = status > 0 && status < 300 ? reply->error() == QNetworkReply::NoError
                                                              : status >= 400;
        if (!transport_ok || !value || !value->is_object())
            return done(0, nlohmann::json::object());
        done(status, *value);
    });
}

void OAuthClient::identify(const QString &oauth_code, std::function<void(Identity)> done)
{
    QNetworkRequest token_request{QUrl(token_url_)};
    token_request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    // Values are encoded before they enter the query because QUrlQuery leaves a plus sign as it
    // is, and a form decoder would read that as a space.
    form.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(oauth_code)));
    form.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(client_id_)));
    form.addQueryItem(QStringLiteral("client_secret"), QString::fromLatin1(QUrl::toPercentEncoding(client_secret_)));
    const QByteArray body = form.query(QUrl::FullyEncoded).toLatin1();
    QPointer<OAuthClient> self(this);
    call(token_request, &body, [self, done](int status, const nlohmann::json &answer) {
        if (!self)
            return;
        // No usable answer or a server-side error is unreachable; any other status but 200 is
        // refused.
        if (status == 0 || status >= 500)
            return done({Identity::unreachable, {}, {}});
        if (status != 200 || !answer.contains("access_token") || !answer["access_token"].is_string())
            return done({Identity::refused, {}, {}});
        QUrl info(self->info_url_);
        info.setQuery(QStringLiteral("format=json"));
        QNetworkRequest info_request(info);
        info_request.setRawHeader("Authorization", "OAuth " + QByteArray::fromStdString(answer["access_token"].get<std::string>()));
        self->call(info_request, nullptr, [done](int status, const nlohmann::json &who) {
            if (status == 0 || status >= 500)
                return done({Identity::unreachable, {}, {}});
            // A missing key and a value that is not a string both read as empty.
            const auto text = [&who](const char *key) {
                return who.contains(key) && who[key].is_string() ? QString::fromStdString(who[key].get<std::string>())
                                                                   : QString();
            };
            QString email = text("default_email");
            if (email.isEmpty() && who.contains("emails") && who["emails"].is_array() && !who["emails"].empty() &&
                who["emails"][0].is_string())
                email = QString::fromStdString(who["emails"][0].get<std::string>());
            const QString id = text("id");
            // An account needs both an id of 1 to 64 characters and an address, so a 200 without
            // either is refused.
            if (status != 200 || id.isEmpty() || id.size() > 64 || email.isEmpty())
                return done({Identity::refused, {}, {}});
            done({Identity::ok, id, email});
        });
    });
}
