#pragma once
// Sign-in through Yandex. Start opens a flow of ten minutes and gives the address of
// Yandex's authorization page; finish exchanges the code that Yandex showed the user.
// A Yandex ID already linked signs in; an address without an account gets a new one;
// an address whose account is not linked yet must be confirmed with an e-mail code
// first, and the flow remembers the Yandex answer meanwhile, since a Yandex code is
// good for one exchange only.
#include "api_request.h"
#include "reply.h"
#include "storage.h"

#include <QObject>

class AccountService;
class OAuthClient;
class RateLimiter;
class ServerClock;

class YandexService : public QObject {
    Q_OBJECT
public:
    struct Config {
        QString client_id, authorize_url;
        OAuthClient *oauth = nullptr;   // null: Yandex sign-in is not configured
    };
    YandexService(Config config, Storage &storage, AccountService &accounts, RateLimiter &limits,
                  const ServerClock &clock, QObject *parent = nullptr);

    void start(const ApiRequest &request, const Reply::Ptr &reply);
    void finish(const ApiRequest &request, const Reply::Ptr &reply);

    static constexpr qint64 FLOW_LIFETIME = 600;

private:
    void identified(const ApiRequest &request, const Reply::Ptr &reply, const FlowRecord &flow,
                    const QString &yandex_id, const QString &email, const QString &oauth_digest);
    void confirm(const ApiRequest &request, const Reply::Ptr &reply, const FlowRecord &flow, const QString &oauth_digest);
    void sign_in(const Reply::Ptr &reply, const UserRecord &user, const QString &flow_id);

    Config config_;
    Storage &storage_;
    AccountService &accounts_;
    RateLimiter &limits_;
    const ServerClock &clock_;
};
