#include "sql_storage.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace {

// Each entry moves the schema one version on; a database opens at whatever version it
// has and runs the rest, so an older file is brought up to date at start.
const char *const kMigrations[] = {
    "CREATE TABLE users (id TEXT PRIMARY KEY, email TEXT NOT NULL UNIQUE, password_hash TEXT NOT NULL,"
    " yandex_id TEXT UNIQUE, state TEXT NOT NULL DEFAULT 'active', failed_logins INTEGER NOT NULL DEFAULT 0,"
    " consent_version TEXT NOT NULL, consent_hash TEXT NOT NULL, created_at INTEGER NOT NULL);"
    "CREATE TABLE sessions (digest TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
    " created_at INTEGER NOT NULL);"
    "CREATE INDEX sessions_user ON sessions(user_id);"
    "CREATE TABLE challenges (id TEXT PRIMARY KEY, email TEXT NOT NULL, purpose TEXT NOT NULL,"
    " code_digest TEXT NOT NULL, created_at INTEGER NOT NULL, expires_at INTEGER NOT NULL,"
    " tries INTEGER NOT NULL DEFAULT 0, used INTEGER NOT NULL DEFAULT 0);"
    "CREATE INDEX challenges_email ON challenges(email, created_at);"
    "CREATE TABLE yandex_flows (id TEXT PRIMARY KEY, consent_version TEXT NOT NULL, consent_hash TEXT NOT NULL,"
    " expires_at INTEGER NOT NULL, used INTEGER NOT NULL DEFAULT 0, yandex_id TEXT NOT NULL DEFAULT '',"
    " email TEXT NOT NULL DEFAULT '', oauth_digest TEXT NOT NULL DEFAULT '');",
};

// The order is a contract with user_from, which reads by position. yandex_id is NULL for accounts
// without one, since UNIQUE lets NULL repeat, and COALESCE turns it into an empty text for the
// record.
const char *const kUserColumns =
    "id, email, password_hash, COALESCE(yandex_id, ''), state, failed_logins, consent_version, consent_hash, created_at";

UserRecord user_from(const QSqlQuery &q)
{
    UserRecord u;
    u.id = q.value(0).toString();
    u.email = q.value(1).toString();
    u.password_hash = q.value(2).toString();
    u.yandex_id = q.value(3).toString();
    u.state = q.value(4).toString();
    u.failed_logins = q.value(5).toInt();
    u.consent_version = q.value(6).toString();
    u.consent_hash = q.value(7).toString();
    u.created_at = q.value(8).toLongLong();
    return u;
}

} // namespace

SqlStorage::~SqlStorage()
{
    if (db_.isValid()) {
        db_.close();
        // Qt wants no copy of the handle alive when a connection is removed, so the member is
        // emptied first.
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(connection_);
    }
}

bool SqlStorage::open(const QString &path, const QString &driver, QString *error)
{
    // Connection names are shared by the whole process, and adding one under a name in use
    // replaces the old connection; the random part keeps several stores apart.
    connection_ = QStringLiteral("nufaplay-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    db_ = QSqlDatabase::addDatabase(driver, connection_);
    db_.setDatabaseName(path);
    if (!db_.open()) {
        *error = db_.lastError().text();
        return false;
    }
    if (driver == QLatin1String("QSQLITE")) {
        QSqlQuery q(db_);
        // Another process (an administrator's sqlite3) may hold the file for a moment.
        for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA foreign_keys=ON", "PRAGMA busy_timeout=5000"})
            if (!q.exec(QString::fromLatin1(pragma))) {
                *error = q.lastError().text();
                return false;
            }
    }
    return migrate(error);
}

// Each step commits together with its version number, so after a failure SQLite is back at the
// last finished version and the next open resumes there. A new file has no version row and starts
// at -1: step 0 runs and inserts 1. A file already at 1 has reached the target, so the loop does
// nothing.
bool SqlStorage::migrate(QString *error)
{
    QSqlQuery q(db_);
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)")) ||
        !q.exec(QStringLiteral("SELECT version FROM schema_version"))) {
        *error = q.lastError().text();
        return false;
    }
    int version = q.next() ? q.value(0).toInt() : -1;
    const int target = int(std::size(kMigrations));
    if (version > target) {
        *error = QStringLiteral("the database is newer than this server (schema %1)").arg(version);
        return false;
    }
    for (int v = std::max(version, 0); v < target; ++v) {
        const bool ok = transaction([&] {
            // Qt's SQLite driver runs one statement per call, hence the split. It cuts at every
            // semicolon, so a migration can't hold one inside a literal or a trigger body.
            for (const QString &statement : QString::fromLatin1(kMigrations[v]).split(u';', Qt::SkipEmptyParts))
                if (!exec(statement, {}))
                    return false;
            return version < 0 ? exec(QStringLiteral("INSERT INTO schema_version (version) VALUES (?)"), {v + 1})
                               : exec(QStringLiteral("UPDATE schema_version SET version = ?"), {v + 1});
        });
        if (!ok) {
            *error = db_.lastError().text().isEmpty() ? QStringLiteral("migration %1 failed").arg(v + 1)
                                                      : db_.lastError().text();
            return false;
        }
        version = v + 1;
    }
    return true;
}

// The body works on the same connection and answers whether to commit. SQLite refuses a BEGIN
// inside an open transaction, so a body must not call another method that uses transaction;
// insert_session is the form to call from inside one, not add_session.
template <class F>
bool SqlStorage::transaction(F body)
{
    const bool sqlite = db_.driverName() == QLatin1String("QSQLITE");
    // IMMEDIATE takes the write lock at once, so two writers never deadlock half-way.
    if (sqlite ? !QSqlQuery(db_).exec(QStringLiteral("BEGIN IMMEDIATE")) : !db_.transaction())
        return false;
    if (!body()) {
        sqlite ? void(QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"))) : void(db_.rollback());
        return false;
    }
    if (sqlite ? QSqlQuery(db_).exec(QStringLiteral("COMMIT")) : db_.commit())
        return true;
    // A COMMIT that fails, say because the file is busy, can leave the transaction open; without
    // the rollback the next BEGIN would fail.
    sqlite ? void(QSqlQuery(db_).exec(QStringLiteral("ROLLBACK"))) : void(db_.rollback());
    return false;
}

// Values fill the question marks in order, so the list must follow the statement text. A broken
// constraint answers false just like a failure of the file.
bool SqlStorage::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(db_);
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// A column name can't be bound, so it is put into the text: callers must pass fixed literals, as
// the three below do. Each of those columns is unique, so reading one row is enough.
bool SqlStorage::user_where(const char *column, const QString &value, std::optional<UserRecord> &out)
{
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT %1 FROM users WHERE %2 = ?")
                       .arg(QString::fromLatin1(kUserColumns), QString::fromLatin1(column))))
        return false;
    q.addBindValue(value);
    if (!q.exec())
        return false;
    out.reset();
    if (q.next())
        out = user_from(q);
    return true;
}

bool SqlStorage::user_by_email(const QString &email, std::optional<UserRecord> &out)
{
    return user_where("email", email, out);
}

bool SqlStorage::user_by_id(const QString &id, std::optional<UserRecord> &out)
{
    return user_where("id", id, out);
}

// Accounts whose Yandex id is NULL are not found by an empty text, because NULL equals no bound
// value.
bool SqlStorage::user_by_yandex(const QString &yandex_id, std::optional<UserRecord> &out)
{
    return user_where("yandex_id", yandex_id, out);
}

bool SqlStorage::insert_session(const SessionRecord &s)
{
    return exec(QStringLiteral("INSERT INTO sessions (digest, user_id, created_at) VALUES (?, ?, ?)"),
                {s.digest, s.user_id, s.created_at});
}

// The lookup and the insert share one write lock in SQLite, so no other writer can take the
// address in between. False with `taken` clear means a failure or another constraint, such as a
// Yandex id already in use.
bool SqlStorage::create_user(const UserRecord &u, const SessionRecord &session, bool *taken)
{
    *taken = false;
    return transaction([&] {
        std::optional<UserRecord> existing;
        if (!user_by_email(u.email, existing))
            return false;
        if (existing) {
            *taken = true;
            return false;
        }
        // The user row goes first because the session's foreign key points at it. State and
        // failure count are fixed in the statement, so the record's own values for them are not
        // stored.
        return exec(QStringLiteral("INSERT INTO users (id, email, password_hash, yandex_id, state, failed_logins,"
                                   " consent_version, consent_hash, created_at) VALUES (?, ?, ?, ?, 'active', 0, ?, ?, ?)"),
                    // A null text would bind as NULL; a Yandex-only account has an empty hash.
                    {u.id, u.email, u.password_hash.isEmpty() ? QStringLiteral("") : u.password_hash, u.yandex_id.isEmpty() ? QVariant() : QVariant(u.yandex_id),
                     u.consent_version, u.consent_hash, u.created_at}) &&
               insert_session(session);
    });
}

bool SqlStorage::count_failed_login(const QString &user_id)
{
    return exec(QStringLiteral("UPDATE users SET failed_logins = failed_logins + 1 WHERE id = ?"), {user_id});
}

// For an unknown user the update matches no row and still succeeds; the foreign key then stops the
// insert.
bool SqlStorage::add_session(const SessionRecord &session)
{
    return transaction([&] {
        return exec(QStringLiteral("UPDATE users SET failed_logins = 0 WHERE id = ?"), {session.user_id}) &&
               insert_session(session);
    });
}

// Old sessions must go before the insert, or the new one would be deleted with them. A failure at
// any step keeps the old password and its sessions.
bool SqlStorage::replace_password(const QString &user_id, const QString &hash, const SessionRecord &session)
{
    return transaction([&] {
        return exec(QStringLiteral("UPDATE users SET password_hash = ?, failed_logins = 0 WHERE id = ?"),
                    {hash, user_id}) &&
               exec(QStringLiteral("DELETE FROM sessions WHERE user_id = ?"), {user_id}) && insert_session(session);
    });
}

// An id held by another account breaks the UNIQUE rule, so the update fails and no session is
// added. An id already on this account is overwritten.
bool SqlStorage::link_yandex(const QString &user_id, const QString &yandex_id, const SessionRecord &session)
{
    return transaction([&] {
        return exec(QStringLiteral("UPDATE users SET yandex_id = ?, failed_logins = 0 WHERE id = ?"),
                    {yandex_id, user_id}) &&
               insert_session(session);
    });
}

bool SqlStorage::session(const QString &digest, std::optional<SessionRecord> &out)
{
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT digest, user_id, created_at FROM sessions WHERE digest = ?")))
        return false;
    q.addBindValue(digest);
    if (!q.exec())
        return false;
    out.reset();
    if (q.next())
        out = SessionRecord{q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong()};
    return true;
}

bool SqlStorage::delete_session(const QString &digest)
{
    return exec(QStringLiteral("DELETE FROM sessions WHERE digest = ?"), {digest});
}

// Used challenges are left alone and still count in last_challenge_at. If the insert fails, the
// rollback brings the earlier unused challenge back.
bool SqlStorage::put_challenge(const ChallengeRecord &c)
{
    return transaction([&] {
        return exec(QStringLiteral("DELETE FROM challenges WHERE email = ? AND purpose = ? AND used = 0"),
                    {c.email, c.purpose}) &&
               exec(QStringLiteral("INSERT INTO challenges (id, email, purpose, code_digest, created_at, expires_at,"
                                   " tries, used) VALUES (?, ?, ?, ?, ?, ?, 0, 0)"),
                    {c.id, c.email, c.purpose, c.code_digest, c.created_at, c.expires_at});
    });
}

bool SqlStorage::challenge(const QString &id, std::optional<ChallengeRecord> &out)
{
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT id, email, purpose, code_digest, created_at, expires_at, tries, used"
                                  " FROM challenges WHERE id = ?")))
        return false;
    q.addBindValue(id);
    if (!q.exec())
        return false;
    out.reset();
    if (q.next())
        out = ChallengeRecord{q.value(0).toString(),   q.value(1).toString(),   q.value(2).toString(),
                              q.value(3).toString(),   q.value(4).toLongLong(), q.value(5).toLongLong(),
                              q.value(6).toInt(),      q.value(7).toInt() != 0};
    return true;
}

// The database does the addition, so the caller needs no current count and two calls can't
// overwrite each other.
bool SqlStorage::count_try(const QString &id)
{
    return exec(QStringLiteral("UPDATE challenges SET tries = tries + 1 WHERE id = ?"), {id});
}

bool SqlStorage::use_challenge(const QString &id)
{
    return exec(QStringLiteral("UPDATE challenges SET used = 1 WHERE id = ?"), {id});
}

bool SqlStorage::delete_challenge(const QString &id)
{
    return exec(QStringLiteral("DELETE FROM challenges WHERE id = ?"), {id});
}

// MAX over no rows still gives one row, holding NULL, which COALESCE makes 0. An address without
// challenges thus answers true with 0.
bool SqlStorage::last_challenge_at(const QString &email, qint64 &at)
{
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT COALESCE(MAX(created_at), 0) FROM challenges WHERE email = ?")))
        return false;
    q.addBindValue(email);
    if (!q.exec() || !q.next())
        return false;
    at = q.value(0).toLongLong();
    return true;
}

// The columns left out take their defaults: unused, with empty identity texts until
// set_flow_identity fills them.
bool SqlStorage::put_flow(const FlowRecord &f)
{
    return exec(QStringLiteral("INSERT INTO yandex_flows (id, consent_version, consent_hash, expires_at) VALUES (?, ?, ?, ?)"),
                {f.id, f.consent_version, f.consent_hash, f.expires_at});
}

bool SqlStorage::flow(const QString &id, std::optional<FlowRecord> &out)
{
    QSqlQuery q(db_);
    if (!q.prepare(QStringLiteral("SELECT id, consent_version, consent_hash, expires_at, used, yandex_id, email,"
                                  " oauth_digest FROM yandex_flows WHERE id = ?")))
        return false;
    q.addBindValue(id);
    if (!q.exec())
        return false;
    out.reset();
    if (q.next())
        out = FlowRecord{q.value(0).toString(),    q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toLongLong(),  q.value(4).toInt() != 0, q.value(5).toString(),
                         q.value(6).toString(),    q.value(7).toString()};
    return true;
}

// These columns are NOT NULL and a null QString binds as NULL, so a missing value must be passed
// as an empty, non-null text.
bool SqlStorage::set_flow_identity(const QString &id, const QString &yandex_id, const QString &email,
                                   const QString &oauth_digest)
{
    return exec(QStringLiteral("UPDATE yandex_flows SET yandex_id = ?, email = ?, oauth_digest = ? WHERE id = ?"),
                {yandex_id, email, oauth_digest, id});
}

bool SqlStorage::use_flow(const QString &id)
{
    return exec(QStringLiteral("UPDATE yandex_flows SET used = 1 WHERE id = ?"), {id});
}

bool SqlStorage::purge(qint64 now)
{
    // Challenges stay an hour past their end: the pace of letters counts them.
    return transaction([&] {
        // With now = 10000, a challenge that ended at 6399 goes and one that ended at 6400 stays,
        // while a flow that ended at 9999 goes at once.
        return exec(QStringLiteral("DELETE FROM challenges WHERE expires_at < ?"), {now - 3600}) &&
               exec(QStringLiteral("DELETE FROM yandex_flows WHERE expires_at < ?"), {now});
    });
}
