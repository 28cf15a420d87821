/*
 * Keeps profiles, friend requests and friendships in an SQLite database with a full copy in
 * memory. Opening creates the tables if needed and loads every row; after that the lookups read
 * only the memory copy. A change is written to the database first and reaches the maps only if
 * that worked, so a failed write leaves both as they were. Requests and friendships are held under
 * both users, and the two entries must change together.
 */
#include "social_store.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// One shared set lets the lookups return a reference for a user without entries and add nothing to
// the map.
const QSet<QString> &empty_set()
{
    static const QSet<QString> none;
    return none;
}

const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS social_profiles (user_id TEXT PRIMARY KEY, name TEXT NOT NULL,"
    " code TEXT NOT NULL UNIQUE)",
    "CREATE TABLE IF NOT EXISTS social_requests (from_id TEXT NOT NULL, to_id TEXT NOT NULL,"
    " PRIMARY KEY (from_id, to_id))",
    // Each friendship once, the smaller id first.
    "CREATE TABLE IF NOT EXISTS social_friends (a TEXT NOT NULL, b TEXT NOT NULL, PRIMARY KEY (a, b))",
};

} // namespace

SocialStore::~SocialStore() = default;

// Fills the maps by inserting, so it is meant to run once, before any other call.
bool SocialStore::open(const QString &path, QString *error)
{
    if (!file_.open(QStringLiteral("social"), path, kSchema, error))
        return false;
    QSqlQuery q(file_.db());
    const auto failed = [&](const QString &why) {
        *error = QStringLiteral("social store: ") + why;
        return false;
    };
    if (!q.exec(QStringLiteral("SELECT user_id, name, code FROM social_profiles")))
        return failed(q.lastError().text());
    while (q.next()) {
        const Profile p{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        profiles_.insert(p.user, p);
        codes_.insert(p.code, p.user);
    }
    if (!q.exec(QStringLiteral("SELECT from_id, to_id FROM social_requests")))
        return failed(q.lastError().text());
    // One row gives two entries: a request from X to Y is outgoing for X and incoming for Y.
    while (q.next()) {
        outgoing_[q.value(0).toString()].insert(q.value(1).toString());
        incoming_[q.value(1).toString()].insert(q.value(0).toString());
    }
    if (!q.exec(QStringLiteral("SELECT a, b FROM social_friends")))
        return failed(q.lastError().text());
    // The table has each pair once, but the map needs it under both users so that either one finds
    // the other.
    while (q.next()) {
        friends_[q.value(0).toString()].insert(q.value(1).toString());
        friends_[q.value(1).toString()].insert(q.value(0).toString());
    }
    return true;
}

// The values fill the question marks in order, so their sequence must follow the SQL text.
bool SocialStore::exec(const QString &sql, const QVariantList &values)
{
    QSqlQuery q(file_.db());
    if (!q.prepare(sql))
        return false;
    for (const QVariant &v : values)
        q.addBindValue(v);
    return q.exec();
}

// Commits only when the body returns true; a false body or a failed commit is rolled back. BEGIN
// IMMEDIATE takes the write lock at once, so a busy database fails here, before the body has run.
template <class F>
bool SocialStore::transaction(F body)
{
    if (!QSqlQuery(file_.db()).exec(QStringLiteral("BEGIN IMMEDIATE")))
        return false;
    if (body() && QSqlQuery(file_.db()).exec(QStringLiteral("COMMIT")))
        return true;
    QSqlQuery(file_.db()).exec(QStringLiteral("ROLLBACK"));
    return false;
}

std::optional<SocialStore::Profile> SocialStore::profile(const QString &user) const
{
    const auto it = profiles_.constFind(user);
    return it == profiles_.constEnd() ? std::nullopt : std::optional<Profile>(*it);
}

// Goes from the code to the user and from there to the profile, so both maps must agree.
std::optional<SocialStore::Profile> SocialStore::by_code(const QString &code) const
{
    const auto it = codes_.constFind(code);
    return it == codes_.constEnd() ? std::nullopt : profile(*it);
}

// The conflict clause covers the user id only. A code that belongs to somebody else breaks the
// UNIQUE rule, and the call returns false with the maps untouched.
bool SocialStore::put_profile(const Profile &p)
{
    if (!exec(QStringLiteral("INSERT INTO social_profiles (user_id, name, code) VALUES (?, ?, ?) "
                             "ON CONFLICT(user_id) DO UPDATE SET name = excluded.name, code = excluded.code"),
              // A null QString binds as NULL; an account without a nickname has "".
              {p.user, p.name.isNull() ? QStringLiteral("") : p.name, p.code}))
        return false;
    // The old code goes before the new one is inserted: when only the name changes both are equal,
    // and the reverse order would delete the entry just made.
    if (const auto old = profiles_.constFind(p.user); old != profiles_.constEnd())
        codes_.remove(old->code);
    profiles_.insert(p.user, p);
    codes_.insert(p.code, p.user);
    return true;
}

// The reference points into the map, so it should not be kept across a change of the store.
const QSet<QString> &SocialStore::friends(const QString &user) const
{
    const auto it = friends_.constFind(user);
    return it == friends_.constEnd() ? empty_set() : *it;
}

const QSet<QString> &SocialStore::outgoing(const QString &user) const
{
    const auto it = outgoing_.constFind(user);
    return it == outgoing_.constEnd() ? empty_set() : *it;
}

const QSet<QString> &SocialStore::incoming(const QString &user) const
{
    const auto it = incoming_.constFind(user);
    return it == incoming_.constEnd() ? empty_set() : *it;
}

// A request that already exists is ignored by the table and by the sets, and counts as success.
bool SocialStore::add_request(const QString &from, const QString &to)
{
    if (!exec(QStringLiteral("INSERT OR IGNORE INTO social_requests (from_id, to_id) VALUES (?, ?)"), {from, to}))
        return false;
    outgoing_[from].insert(to);
    incoming_[to].insert(from);
    return true;
}

// Removing a request that is not there succeeds as well.
bool SocialStore::remove_request(const QString &from, const QString &to)
{
    if (!exec(QStringLiteral("DELETE FROM social_requests WHERE from_id = ? AND to_id = ?"), {from, to}))
        return false;
    outgoing_[from].remove(to);
    incoming_[to].remove(from);
    return true;
}

// The pair is sorted to match the table: "b7" and "a3" are stored as a = "a3", b = "b7" whoever
// accepted. Requests in both directions are deleted in the same transaction, so no request
// outlives the friendship it led to.
bool SocialStore::befriend(const QString &a, const QString &b)
{
    const QString lo = std::min(a, b), hi = std::max(a, b);
    const bool ok = transaction([&] {
        return exec(QStringLiteral("DELETE FROM social_requests WHERE (from_id = ? AND to_id = ?) OR "
                                   "(from_id = ? AND to_id = ?)"), {a, b, b, a}) &&
               exec(QStringLiteral("INSERT OR IGNORE INTO social_friends (a, b) VALUES (?, ?)"), {lo, hi});
    });
    if (!ok)
        return false;
    // Reached only after the commit; a rollback must leave these sets alone.
    outgoing_[a].remove(b);
    outgoing_[b].remove(a);
    incoming_[a].remove(b);
    incoming_[b].remove(a);
    friends_[a].insert(b);
    friends_[b].insert(a);
    return true;
}

bool SocialStore::unfriend(const QString &a, const QString &b)
{
    // The same sorting as in befriend; unsorted ids could miss the row, and the DELETE would still
    // succeed.
    const QString lo = std::min(a, b), hi = std::max(a, b);
    if (!exec(QStringLiteral("DELETE FROM social_friends WHERE a = ? AND b = ?"), {lo, hi}))
        return false;
    friends_[a].remove(b);
    friends_[b].remove(a);
    return true;
}
