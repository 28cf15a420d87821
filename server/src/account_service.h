#pragma once
// The account interface: sign-in with its e-mail code step, registration, password
// reset, code letters, the session check and sign-out. Yandex sign-in reuses its
// sessions and codes (YandexService).
#include "api_request.h"
#include "reply.h"
#include "storage.h"

#include <QHash>
#include <QSet>
#include <QObject>

#include <deque>
#include <functional>

class CodeMailer;
class PasswordHasher;
class RateLimiter;
class ServerClock;

class AccountService : public QObject {
    Q_OBJECT
public:
    AccountService(Storage &storage, PasswordHasher &hasher, RateLimiter &limits, CodeMailer &mailer,
                   const ServerClock &clock, QObject *parent = nullptr);

    void me(const ApiRequest &request, const Reply::Ptr &reply);
    void logout(const ApiRequest &request, const Reply::Ptr &reply);
    void login(const ApiRequest &request, const Reply::Ptr &reply);
    void create(const ApiRequest &request, const Reply::Ptr &reply);   // /api/auth/register
    void reset(const ApiRequest &request, const Reply::Ptr &reply);
    void code(const ApiRequest &request, const Reply::Ptr &reply);

    enum class CodeCheck { ok, refused, failed };
    // Checks a code against its challenge for `email` and `purpose`, counting the try;
    // a wrong code, an expired or used challenge and too many tries are all refused.
    CodeCheck check_code(const nlohmann::json &body, const QString &email, const QString &purpose);
    // A fresh session for `user_id`: its token goes to the client, its digest to `session`.
    QString new_session(const QString &user_id, SessionRecord &session) const;
    // The answer of every successful sign-in.
    static void signed_in(const Reply::Ptr &reply, const QString &token, const UserRecord &user);
    // True (and answered AUTH-RATE) when the peer failed codes too often.
    bool code_failures_exceeded(const ApiRequest &request, const Reply::Ptr &reply);
    void count_code_failure(const ApiRequest &request);

    // The user of a live session token, or "" (also when the store failed): the game
    // socket's account check.
    QString user_of_token(const QString &token);

    static constexpr qint64 CODE_LIFETIME = 600;

signals:
    // A session ended by sign-out (its token's digest), and every session of `user_id`
    // but the new one `kept` ended by a new password: live sockets drop them at once.
    void session_ended(const QString &digest);
    void sessions_replaced(const QString &user_id, const QString &kept);

public:
    static constexpr int CODE_TRIES = 5;

private:
    // Sign-ins to one address are weighed one after another: each reads the failures
    // of those before it, so a burst sent at once counts no differently from one sent
    // in a row.
    void take_turn(const QString &email, std::function<void()> run);
    void end_turn(QString email);
    void weigh_login(const ApiRequest &request, const Reply::Ptr &reply, const QString &email,
                     const QString &password, qint64 peer_at);
    void finish_login(const ApiRequest &request, const Reply::Ptr &reply, const UserRecord &user);
    std::optional<UserRecord> session_user(const ApiRequest &request, const Reply::Ptr &reply, QString *digest);

    Storage &storage_;
    PasswordHasher &hasher_;
    RateLimiter &limits_;
    CodeMailer &mailer_;
    const ServerClock &clock_;
    QSet<QString> login_busy_;                                         // addresses with a sign-in being weighed
    QHash<QString, std::deque<std::function<void()>>> login_waiting_;  // and the ones after it
};
