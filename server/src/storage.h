#pragma once
// What the account service keeps, behind one small interface: SQLite through Qt SQL
// today, another SQL server when one machine is no longer enough. Every call answers
// false when the store itself failed; "not found" is an empty optional, not a failure.
#include <QString>

#include <optional>

struct UserRecord {
    QString id;             // 32 hexadecimal digits
    QString email;          // lower-cased
    QString password_hash;  // libsodium's Argon2id string; empty for a Yandex-only account
    QString yandex_id;
    QString state = QStringLiteral("active");   // "migration": an administrator must help first
    int failed_logins = 0;  // wrong passwords since the last sign-in
    QString consent_version, consent_hash;
    qint64 created_at = 0;
};

struct SessionRecord {
    QString digest;         // SHA-256 of the token; the token itself is never kept
    QString user_id;
    qint64 created_at = 0;
};

struct ChallengeRecord {
    QString id;
    QString email;
    QString purpose;        // "verify", "register", "reset", "yandex"
    QString code_digest;
    qint64 created_at = 0;
    qint64 expires_at = 0;
    int tries = 0;
    bool used = false;
};

struct FlowRecord {
    QString id;
    QString consent_version, consent_hash;
    qint64 expires_at = 0;
    bool used = false;
    // Set once Yandex named the user but the address must be confirmed by a code.
    QString yandex_id, email, oauth_digest;
};

class Storage {
public:
    virtual ~Storage() = default;

    virtual bool user_by_email(const QString &email, std::optional<UserRecord> &out) = 0;
    virtual bool user_by_id(const QString &id, std::optional<UserRecord> &out) = 0;
    virtual bool user_by_yandex(const QString &yandex_id, std::optional<UserRecord> &out) = 0;
    // False also when the address is taken (then `taken` is set).
    virtual bool create_user(const UserRecord &user, const SessionRecord &session, bool *taken) = 0;
    virtual bool count_failed_login(const QString &user_id) = 0;
    // A sign-in: the failure count starts again.
    virtual bool add_session(const SessionRecord &session) = 0;
    // A password reset: every other session ends.
    virtual bool replace_password(const QString &user_id, const QString &hash, const SessionRecord &session) = 0;
    virtual bool link_yandex(const QString &user_id, const QString &yandex_id, const SessionRecord &session) = 0;
    virtual bool session(const QString &digest, std::optional<SessionRecord> &out) = 0;
    virtual bool delete_session(const QString &digest) = 0;

    // A new challenge replaces any earlier one for the same address and purpose.
    virtual bool put_challenge(const ChallengeRecord &challenge) = 0;
    virtual bool challenge(const QString &id, std::optional<ChallengeRecord> &out) = 0;
    virtual bool count_try(const QString &id) = 0;
    virtual bool use_challenge(const QString &id) = 0;
    virtual bool delete_challenge(const QString &id) = 0;
    // The newest challenge for an address, whatever its purpose (the pace of letters).
    virtual bool last_challenge_at(const QString &email, qint64 &at) = 0;

    virtual bool put_flow(const FlowRecord &flow) = 0;
    virtual bool flow(const QString &id, std::optional<FlowRecord> &out) = 0;
    virtual bool set_flow_identity(const QString &id, const QString &yandex_id, const QString &email,
                                   const QString &oauth_digest) = 0;
    virtual bool use_flow(const QString &id) = 0;

    // Drops expired challenges and flows.
    virtual bool purge(qint64 now) = 0;
};
