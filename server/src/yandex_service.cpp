/*
 * Signs people in through Yandex OAuth in two steps joined by a stored flow. start() saves the
 * flow and returns the authorization URL, with the flow's id as its state; finish() takes that id
 * and the OAuth code, learns whose code it is and goes on in identified(). There a linked account
 * is signed in and an unknown email gets a new account. An email of an unlinked account needs a
 * confirmation code first: the identity is kept in the flow, and a later finish() with the same
 * OAuth code ends in confirm().
 */
#include "yandex_service.h"

#include "account_input.h"
#include "account_service.h"
#include "oauth_client.h"
#include "online/consent_protocol.h"
#include "rate_limiter.h"
#include "secrets.h"
#include "server_clock.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>

namespace {
constexpr int kStartsPerPeer = 60;
}

YandexService::YandexService(Config config, Storage &storage, AccountService &accounts, RateLimiter &limits,
                             const ServerClock &clock, QObject *parent)
    : QObject(parent), config_(std::move(config)), storage_(storage), accounts_(accounts), limits_(limits),
      clock_(clock)
{
}

void YandexService::start(const ApiRequest &request, const Reply::Ptr &reply)
{
    // Checked first, so that without consent nothing is counted or stored.
    if (!AccountInput::consent(request.body))
        return reply->error(400, "CONSENT-REQUIRED");
    if (!config_.oauth)
        return reply->error(503, "ID-UNAVAILABLE");
    const QString key = QStringLiteral("yandex-start:") + request.peer;
    if (limits_.exceeded(key, kStartsPerPeer, 3600))
        return reply->error(429, "AUTH-RATE");
    // Counted before the flow is stored, so a start that fails in storage uses up the allowance
    // too.
    limits_.add(key);
    FlowRecord flow;
    flow.id = Secrets::random_hex(16);
    // Kept in the flow because the account may be created only in finish(); identified() copies
    // both into the new user.
    flow.consent_version = Consent::DOCUMENT().version;
    flow.consent_hash = Consent::HASH();
    flow.expires_at = clock_.now() + FLOW_LIFETIME;
    if (!storage_.put_flow(flow))
        return reply->error(503, "ID-UNAVAILABLE");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    // Encoded by hand because QUrlQuery leaves a plus sign as it is, and many servers read that as
    // a space: "a+b" goes out as "a%2Bb".
    query.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(config_.client_id)));
    query.addQueryItem(QStringLiteral("state"), flow.id);
    // The question mark is added here, so the configured address must not carry a query of its
    // own.
    const QString url = config_.authorize_url + u'?' + query.query(QUrl::FullyEncoded);
    reply->json(200, {{"url", url.toStdString()}, {"flowId", flow.id.toStdString()}});
}

void YandexService::finish(const ApiRequest &request, const Reply::Ptr &reply)
{
    const std::optional<QString> flow_id = AccountInput::text(request.body, "flowId", 64);
    std::optional<QString> oauth_code = AccountInput::text(request.body, "oauthCode", 512);
    if (!flow_id || !oauth_code || oauth_code->trimmed().isEmpty())
        return reply->error(400, "INPUT-INVALID");
    if (!config_.oauth)
        return reply->error(503, "ID-UNAVAILABLE");
    // It is given the reply, so nothing more is sent here when the limit is reached.
    if (accounts_.code_failures_exceeded(request, reply))
        return;
    std::optional<FlowRecord> flow;
    if (!storage_.flow(*flow_id, flow))
        return reply->error(503, "ID-UNAVAILABLE");
    // An unknown, used or expired flow gets one and the same answer, and counts as a failed
    // attempt; a storage failure above does not count. A flow is over already in the second that
    // equals `expires_at`.
    if (!flow || flow->used || flow->expires_at <= clock_.now()) {
        accounts_.count_code_failure(request);
        return reply->error(400, "AUTH-OAUTH");
    }
    // Ties the OAuth code to this flow without keeping the code itself: the same code under
    // another flow id gives another digest. Trimmed here as for identify(), so stray spaces do not
    // change it.
    const QString digest = Secrets::sha256_hex(flow->id + u':' + oauth_code->trimmed());
    // The flow already has an identity from an earlier call. An OAuth code can be exchanged only
    // once, so this time the digest shows that the caller holds the same code, and identify() is
    // not asked again.
    if (!flow->yandex_id.isEmpty()) {
        if (!Secrets::same(digest, flow->oauth_digest)) {
            accounts_.count_code_failure(request);
            return reply->error(400, "AUTH-OAUTH");
        }
        return confirm(request, reply, *flow, digest);
    }
    // The answer may come after this service is gone, so the callback checks `self` first and
    // holds its own copies of the request, the reply and the flow.
    QPointer<YandexService> self(this);
    const FlowRecord copy = *flow;
    config_.oauth->identify(oauth_code->trimmed(), [self, request, reply, copy, digest](OAuthClient::Identity who) {
        if (!self)
            return;
        // An unreachable provider is not the caller's doing, so only a refusal counts as a failed
        // attempt.
        if (who.outcome == OAuthClient::Identity::unreachable)
            return reply->error(503, "ID-UNAVAILABLE");
        if (who.outcome == OAuthClient::Identity::refused) {
            self->accounts_.count_code_failure(request);
            return reply->error(400, "AUTH-OAUTH");
        }
        self->identified(request, reply, copy, who.yandex_id, who.email, digest);
    });
}

void YandexService::identified(const ApiRequest &request, const Reply::Ptr &reply, const FlowRecord &flow,
                               const QString &yandex_id, const QString &raw_email, const QString &oauth_digest)
{
    Q_UNUSED(request);
    // Wrapped as a request body so that the provider's address passes the same check as one sent
    // by a client.
    const std::optional<QString> email = AccountInput::email(nlohmann::json{{"email", raw_email.toStdString()}});
    if (!email)
        return reply->error(400, "AUTH-OAUTH");
    std::optional<UserRecord> linked, owner;
    // False means that storage failed; an account that was not found leaves the optional empty.
    // The email is looked up only when no account has this Yandex id.
    if (!storage_.user_by_yandex(yandex_id, linked) || (!linked && !storage_.user_by_email(*email, owner)))
        return reply->error(503, "ID-UNAVAILABLE");
    // The Yandex id decides before the email, so an address changed at the provider still opens
    // the same account.
    if (linked)
        return sign_in(reply, *linked, flow.id);
    if (!owner) {
        UserRecord user;
        user.id = Secrets::random_hex(16);
        user.email = *email;
        user.yandex_id = yandex_id;
        user.consent_version = flow.consent_version;
        user.consent_hash = flow.consent_hash;
        user.created_at = clock_.now();
        SessionRecord session;
        const QString token = accounts_.new_session(user.id, session);
        bool taken = false;
        if (!storage_.create_user(user, session, &taken) || !storage_.use_flow(flow.id))
            return reply->error(503, "ID-UNAVAILABLE");
        return AccountService::signed_in(reply, token, user);
    }
    // No account has the id that just signed in, so the one stored here is a different one, and it
    // is not replaced.
    if (!owner->yandex_id.isEmpty())
        return reply->error(409, "AUTH-YANDEX-LINKED");
    // A matching address alone does not open an existing account. The flow is not marked used, so
    // the client can come back with the same flow id and OAuth code plus the confirmation code.
    if (!storage_.set_flow_identity(flow.id, yandex_id, *email, oauth_digest))
        return reply->error(503, "ID-UNAVAILABLE");
    reply->json(403, {{"code", "AUTH-YANDEX-VERIFY"}, {"email", email->toStdString()}});
}

// Reached from finish() only after the digest has matched, so the flow's identity is the one that
// identified() stored.
void YandexService::confirm(const ApiRequest &request, const Reply::Ptr &reply, const FlowRecord &flow,
                            const QString &oauth_digest)
{
    Q_UNUSED(oauth_digest);
    // Without a challenge the request for a code is simply repeated, and no failed attempt is
    // counted.
    if (!request.body.contains("challengeId"))
        return reply->json(403, {{"code", "AUTH-YANDEX-VERIFY"}, {"email", flow.email.toStdString()}});
    switch (accounts_.check_code(request.body, flow.email, QStringLiteral("yandex"))) {
    case AccountService::CodeCheck::failed:
        return reply->error(503, "ID-UNAVAILABLE");
    case AccountService::CodeCheck::refused:
        accounts_.count_code_failure(request);
        return reply->error(400, "AUTH-CODE");
    case AccountService::CodeCheck::ok:
        break;
    }
    // Read afresh, since either account may have changed since identified() looked.
    std::optional<UserRecord> linked, owner;
    if (!storage_.user_by_yandex(flow.yandex_id, linked) || !storage_.user_by_email(flow.email, owner))
        return reply->error(503, "ID-UNAVAILABLE");
    if (!owner)
        return reply->error(400, "AUTH-OAUTH");
    // Linked elsewhere while the letter was on its way.
    if ((linked && linked->id != owner->id) || (!owner->yandex_id.isEmpty() && owner->yandex_id != flow.yandex_id))
        return reply->error(409, "AUTH-YANDEX-LINKED");
    // An account already linked to this same Yandex id also gets here and is signed in.
    SessionRecord session;
    const QString token = accounts_.new_session(owner->id, session);
    if (!storage_.link_yandex(owner->id, flow.yandex_id, session) || !storage_.use_flow(flow.id))
        return reply->error(503, "ID-UNAVAILABLE");
    AccountService::signed_in(reply, token, *owner);
}

void YandexService::sign_in(const Reply::Ptr &reply, const UserRecord &user, const QString &flow_id)
{
    // Refused before a session is made, and the flow stays unused.
    if (user.state == QLatin1String("migration"))
        return reply->error(403, "AUTH-MIGRATION");
    SessionRecord session;
    const QString token = accounts_.new_session(user.id, session);
    // The token is sent only once the session is stored and the flow is marked used, so a finished
    // flow cannot sign in again.
    if (!storage_.add_session(session) || !storage_.use_flow(flow_id))
        return reply->error(503, "ID-UNAVAILABLE");
    AccountService::signed_in(reply, token, user);
}
