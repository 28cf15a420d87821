#pragma once
// The storage on Qt SQL: one SQLite file in the data folder by default. The schema is
// created and migrated at open; every statement binds its values, and every write
// that touches two tables runs in one transaction.
#include "storage.h"

#include <QSqlDatabase>

class QSqlQuery;

class SqlStorage : public Storage {
public:
    ~SqlStorage() override;
    // Opens (creating when missing) `path` with the Qt SQL `driver`.
    bool open(const QString &path, const QString &driver, QString *error);

    bool user_by_email(const QString &email, std::optional<UserRecord> &out) override;
    bool user_by_id(const QString &id, std::optional<UserRecord> &out) override;
    bool user_by_yandex(const QString &yandex_id, std::optional<UserRecord> &out) override;
    bool create_user(const UserRecord &user, const SessionRecord &session, bool *taken) override;
    bool count_failed_login(const QString &user_id) override;
    bool add_session(const SessionRecord &session) override;
    bool replace_password(const QString &user_id, const QString &hash, const SessionRecord &session) override;
    bool link_yandex(const QString &user_id, const QString &yandex_id, const SessionRecord &session) override;
    bool session(const QString &digest, std::optional<SessionRecord> &out) override;
    bool delete_session(const QString &digest) override;
    bool put_challenge(const ChallengeRecord &challenge) override;
    bool challenge(const QString &id, std::optional<ChallengeRecord> &out) override;
    bool count_try(const QString &id) override;
    bool use_challenge(const QString &id) override;
    bool delete_challenge(const QString &id) override;
    bool last_challenge_at(const QString &email, qint64 &at) override;
    bool put_flow(const FlowRecord &flow) override;
    bool flow(const QString &id, std::optional<FlowRecord> &out) override;
    bool set_flow_identity(const QString &id, const QString &yandex_id, const QString &email,
                           const QString &oauth_digest) override;
    bool use_flow(const QString &id) override;
    bool purge(qint64 now) override;

private:
    bool migrate(QString *error);
    bool user_where(const char *column, const QString &value, std::optional<UserRecord> &out);
    bool insert_session(const SessionRecord &session);
    bool exec(const QString &sql, const QVariantList &values);
    // Runs `body` inside one transaction; rolls back when it answers false.
    template <class F>
    bool transaction(F body);
    QSqlDatabase db_;
    QString connection_;
};
