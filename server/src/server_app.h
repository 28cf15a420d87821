#pragma once
// The whole server in one object: storage, services and the HTTP front, wired from
// the options. main() makes one; nothing else is global.
#include "server_clock.h"
#include "server_options.h"

#include <QObject>

#include <memory>

class AccountService;
class CodeMailer;
class GameSocket;
class HttpFront;
class NameModeration;
class OAuthClient;
class PasswordHasher;
class RateLimiter;
class SqlStorage;
class YandexService;

class ServerApp : public QObject {
    Q_OBJECT
public:
    explicit ServerApp(ServerOptions options, QObject *parent = nullptr);
    ~ServerApp() override;
    // Opens the database and listens; false with `error` set when it cannot.
    bool start(QString *error);
    quint16 port() const { return port_; }

private:
    void add_test_interface();

    ServerOptions options_;
    ServerClock clock_;
    std::unique_ptr<SqlStorage> storage_;
    std::unique_ptr<PasswordHasher> hasher_;
    std::unique_ptr<RateLimiter> limits_;
    std::unique_ptr<NameModeration> moderation_;
    std::unique_ptr<class SocialService> social_;
    std::unique_ptr<class EventsService> events_;
    CodeMailer *mailer_ = nullptr;
    OAuthClient *oauth_ = nullptr;
    AccountService *accounts_ = nullptr;
    YandexService *yandex_ = nullptr;
    HttpFront *front_ = nullptr;
    GameSocket *game_ = nullptr;
    quint16 port_ = 0;
};
