#pragma once
// The program's one client of the shared account on the product's server. It sends
// every account request, holds the session of the signed-in user while the program
// runs and keeps the token between runs in the platform's session vault. It decides
// nothing the user sees: every operation answers a result dictionary, {status, ...},
// and the pages turn its code into a sentence.
//
// Every operation is asynchronous: it returns at once and calls its callback later on
// the main thread, while the window goes on drawing.
#include "online/session_vault.h"

#include <nlohmann/json.hpp>

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class AuthClient : public QObject {
    Q_OBJECT
public:
    using Result = nlohmann::json;
    using Done = std::function<void(const Result &)>;

    explicit AuthClient(QObject *parent = nullptr);
    ~AuthClient() override;

    // The product's server origin, fixed when the program is built (NUFAPLAY_SERVER_BASE).
    static const QString BASE;
    // Where this client sends its requests: BASE, unless a test points it elsewhere.
    QString base = BASE;

    QString token;
    nlohmann::json profile = nlohmann::json::object();   // {userId, email}; empty when signed out
    bool busy = false;
    bool vault_test = false;
    // The platform's vault; tests may put another in its place.
    std::unique_ptr<SessionVault> session_vault;

    bool signed_in() const { return !profile.empty(); }

    // One POST of `body` to base + path: {status, ...the server's object} or the failure result.
    void request(const QString &path, const nlohmann::json &body, Done done);
    void request(const QString &path, Done done) { request(path, nlohmann::json::object(), std::move(done)); }
    // "save" with the token, "load" or "delete".
    void vault(const QString &operation, const QString &value, std::function<void(const QString &)> done);
    // Loads the stored session and checks it with the server.
    void restore(std::function<void()> done);
    // `action`: "login", "register", "reset" or "yandex/finish". On success the session
    // is kept and the result holds `saved`.
    void login(const nlohmann::json &body, const QString &action, Done done);
    // Signs out here in any case; `done(true)` only when the server confirmed.
    void logout(std::function<void(bool)> done);

    static Result failure();
    static constexpr int TIMEOUT_MS = 28000;
    // The whole exchange's limit; tests shorten it.
    int timeout_ms = TIMEOUT_MS;
    static constexpr qint64 MAX_BODY = 65536;
    // Transport result numbers in the log line beyond QNetworkReply's own errors.
    enum Transport { CANNOT_START = 1000, REDIRECT = 1001, TOO_LARGE = 1002, TIMED_OUT = 1003, INSECURE = 1004 };

private:
    QNetworkAccessManager *manager_;
};
