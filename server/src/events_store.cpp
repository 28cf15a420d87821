/*
 * Keeps tournaments and results in two SQLite tables, with a copy in memory that answers the
 * reads. open fills the copy and has to come first, because add_result computes new totals from
 * memory, not from the table. Both writers run their SQL before they touch the copy.
 */
#include "events_store.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// The upserts below name these primary keys as their conflict targets, so keys and statements must
// change together. IF NOT EXISTS leaves an existing table as it is, so a column added here does
// not reach an old database.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS events_tournaments (id TEXT PRIMARY KEY, game TEXT NOT NULL,"
    " title TEXT NOT NULL, description TEXT NOT NULL, starts_at INTEGER NOT NULL, ends_at INTEGER NOT NULL,"
    " added INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS events_results (tournament_id TEXT NOT NULL, user_id TEXT NOT NULL,"
    " points INTEGER NOT NULL, games INTEGER NOT NULL, PRIMARY KEY (tournament_id, user_id))",
};

} // namespace

EventsStore::~EventsStore() = default;

bool EventsStore::open(const QString &path, QString *error)
{
    if (!file_.open(QStringLiteral("events"), path, kSchema, error))
        return false;
    QSqlQuery q(file_.db());
    // Writes through error unchecked, so callers of open must pass a valid pointer.
    const auto failed = [&](const QString &why) {
        *error = QStringLiteral("events store: ") + why;
        return false;
    };
    if (!q.exec(QStringLiteral("SELECT id, game, title, description, starts_at, ends_at FROM events_tournaments"
                               " ORDER BY added")))
        return failed(q.lastError().text());
    while (q.next())
        tournaments_.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                q.value(3).toString(), q.value(4).toLongLong(), q.value(5).toLongLong()});
    if (!q.exec(QStringLiteral("SELECT tournament_id, user_id, points, games FROM events_results")))
        return failed(q.lastError().text());
    while (q.next())
        results_[q.value(0).toString()][q.value(1).toString()] = {q.value(2).toInt(), q.value(3).toInt()};
    return true;
}

bool EventsStore::put_tournament(const Tournament &t)
{
    // A new row gets the highest added plus one, so 1 in an empty table and 5 after 4. An update
    // leaves added alone, and the tournament keeps its place after a restart.
    QSqlQuery q(file_.db());
    q.prepare(QStringLiteral(
        "INSERT INTO events_tournaments (id, game, title, description, starts_at, ends_at, added)"
        " VALUES (?, ?, ?, ?, ?, ?, (SELECT COALESCE(MAX(added), 0) + 1 FROM events_tournaments))"
        " ON CONFLICT(id) DO UPDATE SET game = excluded.game, title = excluded.title,"
        " description = excluded.description, starts_at = excluded.starts_at, ends_at = excluded.ends_at"));
    // Values bind by position, in the order of the column list. A null QString would be stored as
    // NULL, which the NOT NULL description column refuses, hence the empty string.
    for (const QVariant &v : {QVariant(t.id), QVariant(t.game), QVariant(t.title),
                              QVariant(t.description.isNull() ? QStringLiteral("") : t.description),
                              QVariant(t.starts_at), QVariant(t.ends_at)})
        q.addBindValue(v);
    if (!q.exec())
        return false;
    // Replaced in place, so the order in memory stays that of added.
    for (Tournament &known : tournaments_)
        if (known.id == t.id) {
            known = t;
            return true;
        }
    tournaments_.push_back(t);
    return true;
}

const QHash<QString, EventsStore::Result> &EventsStore::results(const QString &tournament) const
{
    // Lets an unknown id return a reference without inserting an entry.
    static const QHash<QString, Result> none;
    const auto it = results_.constFind(tournament);
    return it == results_.constEnd() ? none : *it;
}

bool EventsStore::add_result(const QString &tournament, const QString &user, int points)
{
    // A first game starts from zero points and games. With 5 points in 2 games, 3 more give 8 in
    // 3; the statement stores these totals, not the increment.
    Result r = results(tournament).value(user);
    r.points += points;
    r.games += 1;
    QSqlQuery q(file_.db());
    q.prepare(QStringLiteral("INSERT INTO events_results (tournament_id, user_id, points, games) VALUES (?, ?, ?, ?)"
                             " ON CONFLICT(tournament_id, user_id) DO UPDATE SET points = excluded.points,"
                             " games = excluded.games"));
    for (const QVariant &v : {QVariant(tournament), QVariant(user), QVariant(r.points), QVariant(r.games)})
        q.addBindValue(v);
    if (!q.exec())
        return false;
    results_[tournament][user] = r;
    return true;
}
