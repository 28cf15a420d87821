#pragma once
// The server's side of Yandex OAuth: the code that Yandex showed the user is
// exchanged for a token at the token endpoint, and the token for the user's id and
// address at the information endpoint. Both endpoints come from the options, so tests
// point them at a fake provider on loopback.
#include <nlohmann/json.hpp>

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>

class OAuthClient : public QObject {
    Q_OBJECT
public:
    struct Identity {
        enum Outcome { ok, refused, unreachable } outcome = unreachable;
        QString yandex_id, email;
    };
    OAuthClient(QString client_id, QString client_secret, QString token_url, QString info_url,
                QObject *parent = nullptr);
    void identify(const QString &oauth_code, std::function<void(Identity)> done);

private:
    // One exchange; `done` gets the HTTP status (0 when the exchange failed) and the JSON object.
    void call(QNetworkRequest request, const QByteArray *post_body,
              std::function<void(int, const nlohmann::json &)> done);
    QNetworkAccessManager manager_;
    QString client_id_, client_secret_, token_url_, info_url_;
};
