/*
 * Builds the server's parts in order of dependency, connects them and starts listening as the last
 * step that can fail. A request goes from the HTTP front through a bound handler to a service
 * method, which answers through its Reply; a WebSocket goes from the front to the game socket.
 * Services that are QObjects are children of the ServerApp, the others sit in its unique_ptr
 * members. Everything runs on the time of one clock, which the test routes can move.
 */
#include "server_app.h"

#include "account_input.h"
#include "account_service.h"
#include "code_mailer.h"
#include "events_service.h"
#include "game_socket.h"
#include "http_front.h"
#include "oauth_client.h"
#include "online/name_moderation_rules.h"
#include "password_hasher.h"
#include "rate_limiter.h"
#include "server_log.h"
#include "social_service.h"
#include "sql_storage.h"
#include "update_files.h"
#include "yandex_service.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// Fills `tls` only when both files are usable; on failure it is left alone and `error` is set.
bool read_tls(const ServerOptions &o, QSslConfiguration &tls, QString *error)
{
    const QList<QSslCertificate> chain = QSslCertificate::fromPath(o.cert_file, QSsl::Pem);
    QFile key_file(o.key_file);
    if (chain.isEmpty() || !key_file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the certificate or the key");
        return false;
    }
    const QByteArray pem = key_file.readAll();
    // PEM text is parsed for one algorithm at a time, and a mismatch gives a null key, so RSA is
    // tried first and EC second.
    QSslKey key(pem, QSsl::Rsa, QSsl::Pem);
    if (key.isNull())
        key = QSslKey(pem, QSsl::Ec, QSsl::Pem);
    if (key.isNull()) {
        *error = QStringLiteral("the key is neither an RSA nor an EC key in PEM");
        return false;
    }
    tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificateChain(chain);
    tls.setPrivateKey(key);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    return true;
}

// Trimming drops the newline an editor leaves at the end of the file. An unreadable file and a
// blank one both give an empty string, which start() treats as no secret.
QString read_secret(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

} // namespace

ServerApp::ServerApp(ServerOptions options, QObject *parent) : QObject(parent), options_(std::move(options)) {}

ServerApp::~ServerApp()
{
    // The socket is a child and goes after the members: it must not reach the social side then.
    if (game_) {
        game_->set_social(nullptr);
        game_->set_events(nullptr);
    }
}

// Each failure returns false with `error` set, and what was built so far stays owned by the
// object. The order matters: the services take references to the storage, the hasher and the
// limiter, so those must exist before them.
bool ServerApp::start(QString *error)
{
    if (!QDir().mkpath(options_.data_dir)) {
        *error = QStringLiteral("cannot create the data folder");
        return false;
    }
    storage_ = std::make_unique<SqlStorage>();
    if (!storage_->open(QDir(options_.data_dir).filePath(QStringLiteral("nufaplay-server.sqlite")),
                        QStringLiteral("QSQLITE"), error))
        return false;
    hasher_ = std::make_unique<PasswordHasher>(options_.argon2_ops, options_.argon2_memory_kib);
    limits_ = std::make_unique<RateLimiter>(clock_);
    // The nicknames of the social side are checked with the program's own lists.
    moderation_ = std::make_unique<NameModeration>();
    ServerLog::line(QStringLiteral("name moderation: %1 blocked words, %2 exceptions")
                        .arg(moderation_->blocked.size())
                        .arg(moderation_->exceptions.size()));
    mailer_ = new CodeMailer(options_.mail_command, options_.mail_from, options_.test_interface, this);
    accounts_ = new AccountService(*storage_, *hasher_, *limits_, *mailer_, clock_, this);
    // Without a client id the service is still made and its paths still answer, but its `oauth`
    // stays null.
    YandexService::Config yandex{options_.yandex_client_id, options_.yandex_authorize_url, nullptr};
    if (!options_.yandex_client_id.isEmpty()) {
        const QString secret = read_secret(options_.yandex_secret_file);
        if (secret.isEmpty()) {
            *error = QStringLiteral("--yandex-client-id needs a readable --yandex-secret-file");
            return false;
        }
        oauth_ = new OAuthClient(options_.yandex_client_id, secret, options_.yandex_token_url,
                                 options_.yandex_info_url, this);
        yandex.oauth = oauth_;
    }
    yandex_ = new YandexService(yandex, *storage_, *accounts_, *limits_, clock_, this);

    front_ = new HttpFront(this);
    // Makes a front handler from a service and one of its methods. The service is captured as a
    // plain pointer, so it must live as long as the front can call it.
    const auto bind = [](auto *service, auto method) {
        return [service, method](const ApiRequest &r, const Reply::Ptr &reply) { (service->*method)(r, reply); };
    };
    front_->add(QStringLiteral("/api/me"), bind(accounts_, &AccountService::me));
    front_->add(QStringLiteral("/api/auth/logout"), bind(accounts_, &AccountService::logout));
    front_->add(QStringLiteral("/api/auth/login"), bind(accounts_, &AccountService::login));
    front_->add(QStringLiteral("/api/auth/register"), bind(accounts_, &AccountService::create));
    front_->add(QStringLiteral("/api/auth/reset"), bind(accounts_, &AccountService::reset));
    front_->add(QStringLiteral("/api/auth/code"), bind(accounts_, &AccountService::code));
    front_->add(QStringLiteral("/api/auth/yandex/start"), bind(yandex_, &YandexService::start));
    front_->add(QStringLiteral("/api/auth/yandex/finish"), bind(yandex_, &YandexService::finish));
    if (!options_.updates_dir.isEmpty()) {
        // A std::function must be copyable, so the files object is shared: the handler's copies
        // keep it alive. The timeout goes from seconds to milliseconds; the option's upper bound
        // of 3600 gives 3600000, well within an int.
        auto files = std::make_shared<UpdateFiles>(options_.updates_dir, options_.download_stall_timeout * 1000);
        front_->serve_files(
            [files](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
                files->serve(request, std::move(responder));
            },
            &UpdateFiles::handles);
    }
    // The game socket does not exist yet. The test handlers capture `this` and read `game_` when
    // they are called, and no request arrives before listen() below.
    if (options_.test_interface)
        add_test_interface();
    // The game socket knows nothing of accounts: it turns a token into a user through this
    // callback, and reads the same clock as the services, in milliseconds.
    game_ = new GameSocket([this](const QString &token) { return accounts_->user_of_token(token); },
                           [this] { return std::int64_t(clock_.now_ms()); }, this);
    game_->hello_timeout_ms = options_.hello_timeout * 1000;
    game_->set_room_creates_per_minute(options_.room_creates_per_minute);
    // The account side announces ended sessions by signal, so game sockets that were opened with
    // them are told without the accounts knowing the game socket.
    connect(accounts_, &AccountService::session_ended, game_, &GameSocket::end_session);
    connect(accounts_, &AccountService::sessions_replaced, game_, &GameSocket::end_sessions_of);
    // The random source answers 0 to n - 1, drawn from the system's generator.
    social_ = std::make_unique<SocialService>(
        *moderation_, [this] { return clock_.now(); },
        [](unsigned n) { return unsigned(QRandomGenerator::system()->bounded(n)); });
    if (!social_->open(QDir(options_.data_dir).filePath(QStringLiteral("social.sqlite")), error))
        return false;
    // Handed over only after open() has succeeded, so the game socket never holds a social side
    // without its database. The events below follow the same rule.
    game_->set_social(social_.get());
    // The name lookup reads `social_` on each call. `events_` is declared after `social_` in the
    // class, so it is destroyed first and cannot outlive what it calls.
    events_ = std::make_unique<EventsService>([this] { return clock_.now(); },
                                              [this](const QString &user) { return social_->name_of(user); });
    if (!events_->open(QDir(options_.data_dir).filePath(QStringLiteral("events.sqlite")), error))
        return false;
    // The tournaments of the command line are stored again at each start. One that cannot be
    // stored stops the start.
    for (const Tournament &t : options_.tournaments) {
        if (!events_->add(t)) {
            *error = QStringLiteral("cannot store the tournament ") + t.id;
            return false;
        }
        ServerLog::line(QStringLiteral("tournament %1 (%2): %3").arg(t.id, t.game, t.title));
    }
    game_->set_events(events_.get());
    front_->on_websocket(QStringLiteral("/net/v1/ws"), [this](QWebSocket *socket, QTcpSocket *tcp) { game_->adopt(socket, tcp); });

    QSslConfiguration tls;
    // Without TLS options `tls` stays unused and listen() gets a null pointer, which means plain
    // HTTP; ServerOptions::parse has then already limited the host to loopback.
    if (options_.tls() && !read_tls(options_, tls, error))
        return false;
    ConnectionLimits limits;
    limits.request_ms = options_.request_timeout * 1000;
    limits.per_peer = options_.connections_per_peer;
    // Listening comes after the routes, the databases and the WebSocket hook are in place, so the
    // first request finds everything ready. `port_` takes the port really used, which differs from
    // the option when that is 0, and 0 here means failure.
    port_ = front_->listen(options_.host, options_.port, options_.tls() ? &tls : nullptr, limits, error);
    if (!port_)
        return false;

    auto *purge = new QTimer(this);
    connect(purge, &QTimer::timeout, this, [this] { storage_->purge(clock_.now()); });
    // Every ten minutes, 600000 ms; the first purge comes ten minutes after the start, not at
    // once.
    purge->start(10 * 60 * 1000);
    // An IPv6 address needs brackets before a port can follow: ::1 is logged as [::1].
    const QString host = options_.host.protocol() == QAbstractSocket::IPv6Protocol
                             ? u'[' + options_.host.toString() + u']' : options_.host.toString();
    ServerLog::line(QStringLiteral("listening on %1://%2:%3").arg(options_.tls() ? "https" : "http", host).arg(port_));
    return true;
}

void ServerApp::add_test_interface()
{
    // For tests on this machine only: the codes that went out, and a clock that can be
    // moved forward. Off unless --test-interface is given, because a reverse proxy on
    // the same machine would make every visitor look local.
    front_->add(
        QStringLiteral("/test/mail"),
        [this](const ApiRequest &r, const Reply::Ptr &reply) {
            // A malformed address and one that got no letter give the same 404.
            const std::optional<QString> email = AccountInput::email(r.body);
            const CodeMailer::Letter *letter = email ? mailer_->last_to(*email) : nullptr;
            if (!letter)
                return reply->error(404, "NOT-FOUND");
            reply->json(200, {{"email", letter->email.toStdString()},
                              {"purpose", letter->purpose.toStdString()},
                              {"code", letter->code.toStdString()},
                              {"challengeId", letter->challenge_id.toStdString()}});
        },
        true);
    front_->add(
        QStringLiteral("/test/clock"),
        [this](const ApiRequest &r, const Reply::Ptr &reply) {
            if (!r.body.contains("advance") || !r.body["advance"].is_number_integer())
                return reply->error(400, "INPUT-INVALID");
            clock_.advance(r.body["advance"].get<qint64>());
            // What the clock lets go (deserted rooms, keys long gone) goes now, not at the next sweep.
            if (game_)
                game_->sweep();
            reply->json(200, nlohmann::json::object());
        },
        true);
    front_->add(
        QStringLiteral("/test/rooms"),
        [this](const ApiRequest &r, const Reply::Ptr &reply) {
            // Runs the clocked rooms ahead, so a test sees a whole run without waiting for it;
            // or lets their clock run faster than the server's from now on, so a test plays a
            // long match through, step by step, in less time.
            const auto speed = r.body.find("speed");
            // A body with `speed` is settled here, and an `advance` beside it is ignored.
            if (speed != r.body.end()) {
                // Above 0 and up to 10, fractions allowed: 2.5 is taken, 0 and 10.5 answer 400.
                if (!speed->is_number() || !(speed->get<double>() > 0) || speed->get<double>() > 10)
                    return reply->error(400, "INPUT-INVALID");
                game_->set_speed(speed->get<double>());
                return reply->json(200, nlohmann::json::object());
            }
            const auto it = r.body.find("advance");
            // Here `advance` may be a fraction, unlike the one of /test/clock, but must be above 0
            // and at most 3600.
            if (it == r.body.end() || !it->is_number() || !(it->get<double>() > 0) || it->get<double>() > 3600)
                return reply->error(400, "INPUT-INVALID");
            game_->fast_forward(it->get<double>());
            reply->json(200, nlohmann::json::object());
        },
        true);
}
