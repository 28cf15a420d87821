/*
 * Answers account requests by combining the store, the password hasher, the rate limiter and the
 * mailer. A handler checks input and limits first, then the store or a mailed code, and sends a
 * token only once its session is stored. Codes are made by code() and spent by check_code(), which
 * sign-in, registration and reset share. Hashing finishes later in a continuation, so facts read
 * before it can be stale and are checked again there. Sign-ins to one address pass through a
 * queue, and each turn taken must be ended exactly once.
 */
#include "account_service.h"

#include "account_input.h"
#include "code_mailer.h"
#include "online/consent_protocol.h"
#include "password_hasher.h"
#include "rate_limiter.h"
#include "secrets.h"
#include "server_clock.h"

#include <QTimer>

namespace {

constexpr qint64 kSessionLifetime = 180LL * 24 * 3600;   // then the user signs in again
// In seconds, like the clock. The failed sign-in limits per address and per peer and the wrong
// code limit share this window.
constexpr qint64 kFailureWindow = 15 * 60;
constexpr int kFailuresPerEmail = 10;
constexpr int kFailuresPerPeer = 50;
constexpr int kVerifyAfterFailures = 3;   // wrong passwords before a sign-in needs a code
constexpr qint64 kLetterPace = 60;        // one letter a minute per address
constexpr int kLettersPerHour = 10;
constexpr int kCodeRequestsPerPeer = 60;
constexpr int kCodeFailuresPerPeer = 30;
constexpr int kMaxPassword = 1024;        // a sign-in checks no length, but a bound all the same

const QStringList &purposes()
{
    static const QStringList list = {QStringLiteral("verify"), QStringLiteral("register"), QStringLiteral("reset"),
                                     QStringLiteral("yandex")};
    return list;
}

} // namespace

AccountService::AccountService(Storage &storage, PasswordHasher &hasher, RateLimiter &limits, CodeMailer &mailer,
                               const ServerClock &clock, QObject *parent)
    : QObject(parent), storage_(storage), hasher_(hasher), limits_(limits), mailer_(mailer), clock_(clock)
{
}

// Only fills the record: the caller must store it before handing out the token. The record holds
// the token's digest, so the token itself cannot be read back from the store.
QString AccountService::new_session(const QString &user_id, SessionRecord &session) const
{
    const QString token = Secrets::random_hex(32);
    session = SessionRecord{Secrets::sha256_hex(token), user_id, clock_.now()};
    return token;
}

void AccountService::signed_in(const Reply::Ptr &reply, const QString &token, const UserRecord &user)
{
    reply->json(200, {{"token", token.toStdString()}, {"userId", user.id.toStdString()}, {"email", user.email.toStdString()}});
}

// An empty result means the reply has already been answered, so callers just return. On success
// `digest` names the session, which logout() needs to delete it.
std::optional<UserRecord> AccountService::session_user(const ApiRequest &request, const Reply::Ptr &reply,
                                                       QString *digest)
{
    if (request.bearer.isEmpty()) {
        reply->error(401, "AUTH-SESSION");
        return std::nullopt;
    }
    *digest = Secrets::sha256_hex(request.bearer);
    std::optional<SessionRecord> session;
    std::optional<UserRecord> user;
    // A failing store gives 503 and an unknown token 401, so a client can tell an outage from a
    // lost session. The user is looked up only when a session was found.
    if (!storage_.session(*digest, session) || (session && !storage_.user_by_id(session->user_id, user))) {
        reply->error(503, "ID-UNAVAILABLE");
        return std::nullopt;
    }
    if (!session || !user) {
        reply->error(401, "AUTH-SESSION");
        return std::nullopt;
    }
    // A session aged exactly 15,552,000 seconds (180 days) still passes; one second more ends it.
    // The result of the delete can be ignored, because the age test would refuse a leftover record
    // again.
    if (clock_.now() - session->created_at > kSessionLifetime) {
        storage_.delete_session(*digest);
        reply->error(401, "AUTH-REAUTH");
        return std::nullopt;
    }
    return user;
}

// Applies the same age limit as session_user() but sends no reply and leaves an expired record in
// place.
QString AccountService::user_of_token(const QString &token)
{
    if (token.isEmpty() || token.size() > 256)
        return {};
    std::optional<SessionRecord> session;
    if (!storage_.session(Secrets::sha256_hex(token), session) || !session ||
        clock_.now() - session->created_at > kSessionLifetime)
        return {};
    return session->user_id;
}

void AccountService::me(const ApiRequest &request, const Reply::Ptr &reply)
{
    QString digest;
    if (const std::optional<UserRecord> user = session_user(request, reply, &digest))
        reply->json(200, {{"userId", user->id.toStdString()}, {"email", user->email.toStdString()}});
}

void AccountService::logout(const ApiRequest &request, const Reply::Ptr &reply)
{
    QString digest;
    if (!session_user(request, reply, &digest))
        return;
    if (!storage_.delete_session(digest))
        return reply->error(503, "ID-UNAVAILABLE");
    // Emitted only after the delete succeeded, so listeners never drop a session that is still
    // stored.
    emit session_ended(digest);
    reply->json(200, nlohmann::json::object());
}

// Only reads the count. Callers add to it with count_code_failure() after a refusal, so both
// methods must build the same key.
bool AccountService::code_failures_exceeded(const ApiRequest &request, const Reply::Ptr &reply)
{
    if (!limits_.exceeded(QStringLiteral("code-fail:") + request.peer, kCodeFailuresPerPeer, kFailureWindow))
        return false;
    reply->error(429, "AUTH-RATE");
    return true;
}

void AccountService::count_code_failure(const ApiRequest &request)
{
    limits_.add(QStringLiteral("code-fail:") + request.peer);
}

// `refused` means the code does not count and callers charge it to the peer; `failed` means the
// store broke and callers answer 503 without charging anyone.
AccountService::CodeCheck AccountService::check_code(const nlohmann::json &body, const QString &email,
                                                     const QString &purpose)
{
    const std::optional<QString> id = AccountInput::text(body, "challengeId", 64);
    // The cap of 6 turns away longer input before the digit pattern is tried.
    const std::optional<QString> code = AccountInput::text(body, "code", 6);
    if (!id || !code || !AccountInput::six_digits(*code))
        return CodeCheck::refused;
    std::optional<ChallengeRecord> c;
    if (!storage_.challenge(*id, c))
        return CodeCheck::failed;
    // Bound to one address and purpose, so a code mailed for a reset cannot register or sign in. A
    // challenge made at second 1000 expires at 1600 and is refused from that second on. Stored
    // tries of 0 to 4 pass; 5 is refused.
    if (!c || c->used || c->email != email || c->purpose != purpose || c->expires_at <= clock_.now() ||
        c->tries >= CODE_TRIES)
        return CodeCheck::refused;
    // The try is counted before the comparison, and without a stored count nothing is compared.
    // Otherwise a guess could be made without using up a try.
    if (!storage_.count_try(c->id))
        return CodeCheck::failed;
    // The digest covers the challenge id, a colon and the code, exactly as code() builds it.
    // Changing one side alone would refuse every code.
    if (!Secrets::same(c->code_digest, Secrets::sha256_hex(c->id + u':' + *code)))
        return CodeCheck::refused;
    // The code is accepted only once it is marked as used, so a failed write cannot leave it valid
    // for a second use.
    return storage_.use_challenge(c->id) ? CodeCheck::ok : CodeCheck::failed;
}

void AccountService::login(const ApiRequest &request, const Reply::Ptr &reply)
{
    const std::optional<QString> email = AccountInput::email(request.body);
    // Only emptiness and the upper bound are tested here; the six-character minimum of
    // new_password() applies to registration and reset alone.
    const std::optional<QString> password = AccountInput::text(request.body, "password", kMaxPassword);
    if (!email || !password || password->isEmpty())
        return reply->error(400, "INPUT-INVALID");
    const QString peer_key = QStringLiteral("login-peer:") + request.peer;
    if (limits_.exceeded(peer_key, kFailuresPerPeer, kFailureWindow))
        return reply->error(429, "AUTH-RATE");
    // The attempt counts from its arrival, before any hash: attempts in flight from
    // one peer can never outnumber its limit. A right password gives it back.
    const qint64 peer_at = limits_.add(peer_key);
    // Copies for the closure, which may wait in the queue long after this call has returned.
    const QString address = *email, typed = *password;
    take_turn(address, [this, request, reply, address, typed, peer_at] {
        weigh_login(request, reply, address, typed, peer_at);
    });
}

// Runs at once when the address is free, otherwise queues. Every `run` must lead to one end_turn()
// for the same address, or later sign-ins to it wait forever. With A, B and C arriving together, A
// runs, its end starts B, B's end starts C, and C's end frees the address.
void AccountService::take_turn(const QString &email, std::function<void()> run)
{
    if (login_busy_.contains(email))
        return login_waiting_[email].push_back(std::move(run));
    login_busy_.insert(email);
    run();
}

void AccountService::end_turn(QString email)
{
    const auto it = login_waiting_.find(email);
    if (it == login_waiting_.end()) {
        login_busy_.remove(email);
        return;
    }
    // The address stays marked busy while the next closure waits for the event loop, so a sign-in
    // arriving in between joins the queue instead of overtaking.
    std::function<void()> next = std::move(it->front());
    it->pop_front();
    // An emptied queue must go: the lookup above takes a present queue to have a front element,
    // and a missing one as the sign to free the address.
    if (it->empty())
        login_waiting_.erase(it);
    // The next one starts on a fresh turn of the event loop, not inside this one's answer.
    QTimer::singleShot(0, this, std::move(next));
}

// Weighs one attempt while holding the address's turn. The early exits end the turn by hand; once
// the hash is under way, the guard in the continuation does it.
void AccountService::weigh_login(const ApiRequest &request, const Reply::Ptr &reply, const QString &email,
                                 const QString &password, qint64 peer_at)
{
    const QString peer_key = QStringLiteral("login-peer:") + request.peer;
    const QString email_key = QStringLiteral("login-email:") + email;
    // Read in this address's turn: every failure before it is already counted.
    if (limits_.exceeded(email_key, kFailuresPerEmail, kFailureWindow)) {
        limits_.take_back(peer_key, peer_at);   // never weighed, so not held against the peer
        reply->error(429, "AUTH-RATE");
        return end_turn(email);
    }
    std::optional<UserRecord> user;
    if (!storage_.user_by_email(email, user)) {
        // A store failure says nothing about the password, so the peer gets its attempt back.
        limits_.take_back(peer_key, peer_at);
        reply->error(503, "ID-UNAVAILABLE");
        return end_turn(email);
    }
    // An unknown address is verified against an empty hash and ends in the same AUTH-INVALID as a
    // wrong password, so the answer does not reveal whether the account exists.
    const QString stored = user ? user->password_hash : QString();
    hasher_.verify(stored, password)
        .then(this, [this, request, reply, email, user, stored, peer_key, email_key, peer_at](bool ok) {
            // The destructor ends the turn on every return below, after the failure has been
            // counted. The next attempt in the queue therefore reads a count that includes this
            // one.
            struct TurnEnd {
                AccountService *self;
                QString email;
                ~TurnEnd() { self->end_turn(email); }
            } turn_end{this, email};
            // The account as it is now, after the hash: a reset meanwhile makes the old password wrong.
            std::optional<UserRecord> now;
            if (user && !storage_.user_by_id(user->id, now)) {
                limits_.take_back(peer_key, peer_at);
                return reply->error(503, "ID-UNAVAILABLE");
            }
            // A match alone is not enough. If a reset replaces the hash while the old password is
            // being verified, `ok` is true but the stored hash differs, and the sign-in is
            // refused.
            if (!ok || !now || now->password_hash != stored) {
                // A wrong password counts in three places: the peer's attempt is left standing,
                // the address gains one here, and the account's own count leads finish_login() to
                // ask for a code.
                limits_.add(email_key);
                if (now && !storage_.count_failed_login(now->id))
                    return reply->error(503, "ID-UNAVAILABLE");
                return reply->error(401, "AUTH-INVALID");
            }
            // Given back even if finish_login() then asks for a code, since wrong codes have their
            // own limit per peer.
            limits_.take_back(peer_key, peer_at);
            finish_login(request, reply, *now);
        });
}

void AccountService::finish_login(const ApiRequest &request, const Reply::Ptr &reply, const UserRecord &user)
{
    if (user.state == QLatin1String("migration"))
        return reply->error(403, "AUTH-MIGRATION");
    // After several wrong passwords, the right one alone is not enough: the owner of the
    // address confirms with a code.
    if (user.failed_logins >= kVerifyAfterFailures) {
        // The first right password without a challenge gets AUTH-VERIFY and is not charged as a
        // wrong code. The client then asks code() for a "verify" letter and repeats the sign-in
        // with password, challengeId and code.
        if (!request.body.contains("challengeId"))
            return reply->error(403, "AUTH-VERIFY");
        if (code_failures_exceeded(request, reply))
            return;
        switch (check_code(request.body, user.email, QStringLiteral("verify"))) {
        case CodeCheck::failed:
            return reply->error(503, "ID-UNAVAILABLE");
        case CodeCheck::refused:
            count_code_failure(request);
            return reply->error(400, "AUTH-CODE");
        case CodeCheck::ok:
            break;
        }
    }
    SessionRecord session;
    const QString token = new_session(user.id, session);
    // The token goes out only after its session is stored; sent earlier, it could be one the
    // server does not know.
    if (!storage_.add_session(session))
        return reply->error(503, "ID-UNAVAILABLE");
    signed_in(reply, token, user);
}

void AccountService::create(const ApiRequest &request, const Reply::Ptr &reply)
{
    const std::optional<QString> email = AccountInput::email(request.body);
    const std::optional<QString> password = AccountInput::new_password(request.body);
    if (!email || !password)
        return reply->error(400, "INPUT-INVALID");
    if (!AccountInput::consent(request.body))
        return reply->error(400, "CONSENT-REQUIRED");
    if (code_failures_exceeded(request, reply))
        return;
    std::optional<UserRecord> existing;
    if (!storage_.user_by_email(*email, existing))
        return reply->error(503, "ID-UNAVAILABLE");
    // Tested before the code, so an address already in use does not spend the challenge.
    if (existing)
        return reply->error(409, "AUTH-EXISTS");
    // From here the code is spent: if hashing or storing fails below, the client needs a new
    // letter.
    switch (check_code(request.body, *email, QStringLiteral("register"))) {
    case CodeCheck::failed:
        return reply->error(503, "ID-UNAVAILABLE");
    case CodeCheck::refused:
        count_code_failure(request);
        return reply->error(400, "AUTH-CODE");
    case CodeCheck::ok:
        break;
    }
    const QString address = *email;
    hasher_.hash(*password).then(this, [this, reply, address](const QString &hash) {
        if (hash.isEmpty())
            return reply->error(503, "ID-UNAVAILABLE");
        UserRecord user;
        user.id = Secrets::random_hex(16);
        user.email = address;
        user.password_hash = hash;
        // The current document can be recorded because consent() accepted the request only with
        // this version and hash.
        user.consent_version = Consent::DOCUMENT().version;
        user.consent_hash = Consent::HASH();
        user.created_at = clock_.now();
        SessionRecord session;
        const QString token = new_session(user.id, session);
        // Two registrations for one address can both pass the earlier lookup while they hash.
        // `taken` lets the later one answer 409 like a known address, rather than 503 for a broken
        // store.
        bool taken = false;
        if (!storage_.create_user(user, session, &taken))
            return reply->error(taken ? 409 : 503, taken ? "AUTH-EXISTS" : "ID-UNAVAILABLE");
        signed_in(reply, token, user);
    });
}

// Follows the path of create(), but looks the account up only after the code is spent and the hash
// is ready.
void AccountService::reset(const ApiRequest &request, const Reply::Ptr &reply)
{
    const std::optional<QString> email = AccountInput::email(request.body);
    const std::optional<QString> password = AccountInput::new_password(request.body);
    if (!email || !password)
        return reply->error(400, "INPUT-INVALID");
    if (code_failures_exceeded(request, reply))
        return;
    switch (check_code(request.body, *email, QStringLiteral("reset"))) {
    case CodeCheck::failed:
        return reply->error(503, "ID-UNAVAILABLE");
    case CodeCheck::refused:
        count_code_failure(request);
        return reply->error(400, "AUTH-CODE");
    case CodeCheck::ok:
        break;
    }
    const QString address = *email;
    hasher_.hash(*password).then(this, [this, reply, address](const QString &hash) {
        std::optional<UserRecord> user;
        if (hash.isEmpty() || !storage_.user_by_email(address, user))
            return reply->error(503, "ID-UNAVAILABLE");
        // The account went away between the letter and the code.
        if (!user)
            return reply->error(400, "AUTH-RESET");
        SessionRecord session;
        const QString token = new_session(user->id, session);
        if (!storage_.replace_password(user->id, hash, session))
            return reply->error(503, "ID-UNAVAILABLE");
        // Emitted only once the new hash and session are stored. The digest passed along spares
        // the session whose token is sent next.
        emit sessions_replaced(user->id, session.digest);
        signed_in(reply, token, *user);
    });
}

void AccountService::code(const ApiRequest &request, const Reply::Ptr &reply)
{
    const std::optional<QString> email = AccountInput::email(request.body);
    const std::optional<QString> purpose = AccountInput::text(request.body, "purpose", 16);
    if (!email || !purpose || !purposes().contains(*purpose))
        return reply->error(400, "INPUT-INVALID");
    if (*purpose == QLatin1String("register") && !AccountInput::consent(request.body))
        return reply->error(400, "CONSENT-REQUIRED");
    // A server that can send no letter at all says so to every address alike.
    if (!mailer_.can_send())
        return reply->error(502, "AUTH-MAIL");
    // One reading serves the pace test and both times of the challenge, so they cannot disagree.
    const qint64 now = clock_.now();
    qint64 last = 0;
    std::optional<UserRecord> user;
    if (!storage_.last_challenge_at(*email, last) || !storage_.user_by_email(*email, user))
        return reply->error(503, "ID-UNAVAILABLE");
    // Letters are counted as they are granted, since a new challenge replaces the old
    // ones. An address without an account counts the same, so the limit tells nothing.
    const QString letters_key = QStringLiteral("letters:") + *email;
    const QString peer_key = QStringLiteral("code-peer:") + request.peer;
    // A `last` of 0 means no earlier challenge. With `last` at 1000 a request at 1059 is refused
    // and one at 1060 passes this first test. The limiter holds the pace as well, because a failed
    // registration letter deletes its challenge.
    if ((last && now - last < kLetterPace) || limits_.exceeded(letters_key, 1, kLetterPace) ||
        limits_.exceeded(letters_key, kLettersPerHour, 3600) || limits_.exceeded(peer_key, kCodeRequestsPerPeer, 3600))
        return reply->error(429, "AUTH-RATE");
    // Counted before the AUTH-EXISTS answer, so asking which addresses are registered uses up the
    // peer's allowance. The address itself is charged only when a letter is granted.
    limits_.add(peer_key);
    if (*purpose == QLatin1String("register") && user)
        return reply->error(409, "AUTH-EXISTS");
    limits_.add(letters_key);
    const QString code = Secrets::six_digits();
    ChallengeRecord c;
    c.id = Secrets::random_hex(16);
    c.email = *email;
    c.purpose = *purpose;
    // Needs c.id to be set already. Only the digest is stored; the plain code leaves in the
    // letter.
    c.code_digest = Secrets::sha256_hex(c.id + u':' + code);
    c.created_at = now;
    c.expires_at = now + CODE_LIFETIME;
    // Stored before mailing, so a code that reaches its reader has a challenge to be checked
    // against.
    if (!storage_.put_challenge(c))
        return reply->error(503, "ID-UNAVAILABLE");
    const std::string id = c.id.toStdString();
    const CodeMailer::Letter letter{c.email, c.purpose, code, c.id};
    if (*purpose == QLatin1String("register")) {
        // Registration already tells whether an address has an account, so it may wait
        // for the mail command and report its failure.
        QPointer<AccountService> self(this);
        // The answer may come many seconds later, when this service could be gone; the guarded
        // pointer catches that.
        mailer_.send(letter, [self, reply, id](bool sent) {
            if (!self)
                return;
            if (!sent) {
                // Nobody received this code, so its challenge is removed. The letter still counts
                // towards the limits.
                self->storage_.delete_challenge(QString::fromStdString(id));
                return reply->error(502, "AUTH-MAIL");
            }
            reply->json(200, {{"challengeId", id}});
        });
        return;
    }
    // The other purposes answer alike whether the address has an account or not, and
    // just as fast: the letter goes out after the answer, and a failed command is only logged.
    reply->json(200, {{"challengeId", id}});
    // Without an account the challenge stays stored, but no letter carries its code.
    if (user)
        mailer_.send(letter, [](bool) {});
}
