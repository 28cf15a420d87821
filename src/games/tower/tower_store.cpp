/*
 * Keeps a tower in two places: a result row that outlives it, and a saved game that exists while
 * it stands. persist updates both in one transaction and sets `complete` when the tower ends, and
 * summary reads just the rows so marked. open must succeed first, since `ready_` guards the other
 * methods.
 */
#include "games/tower/tower_store.h"

#include "games/tower/tower_rules.h"

#include <algorithm>

using nlohmann::json;

namespace {

const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS tower_results ("
    " id TEXT PRIMARY KEY,"
    " score INTEGER NOT NULL,"
    " floors INTEGER NOT NULL,"
    " complete INTEGER NOT NULL);"
    // The statistics read the finished towers only.
    "CREATE INDEX IF NOT EXISTS tower_results_finished ON tower_results (complete, score, floors)";

// Clamped before the cast, since converting a double that is out of range is undefined; -3 gives 0
// and 2.7 gives 2.
long long count_of(const json &state, const char *key)
{
    const auto it = state.find(key);
    if (it == state.end() || !it->is_number())
        return 0;
    return std::max(0LL, static_cast<long long>(std::clamp(it->get<double>(), 0.0, 1e12)));
}

} // namespace

bool TowerStore::open(const std::string &path)
{
    if (!SeriesStore::open(path))
        return false;
    ready_ = db.exec(kSchema);
    return ready_;
}

bool TowerStore::persist(const std::string &id, const json &state)
{
    if (!ready_ || !state.is_object())
        return false;
    const long long actions = count_of(state, "actions");
    const bool ended = TowerRules::lost(state);
    return db.transaction([&](SQLite::Database &d) {
        if (actions == 0) {
            SQLite::Statement drop(d, "DELETE FROM progress WHERE id = ?");
            drop.bind(1, id);
            drop.exec();
            return true;
        }
        // Keyed by id, so saving the same tower after each drop updates one row and summary counts
        // it once.
        SQLite::Statement result(d, "INSERT INTO tower_results (id, score, floors, complete) VALUES (?, ?, ?, ?)"
                                    " ON CONFLICT (id) DO UPDATE SET score = excluded.score,"
                                    " floors = excluded.floors, complete = excluded.complete");
        result.bind(1, id);
        result.bind(2, static_cast<int64_t>(count_of(state, "score")));
        // The column holds drops, not landed floors: a tower lost by missing its tenth drop stores
        // 10.
        result.bind(3, static_cast<int64_t>(actions));
        result.bind(4, ended ? 1 : 0);
        result.exec();
        if (ended) {
            SQLite::Statement drop(d, "DELETE FROM progress WHERE id = ?");
            drop.bind(1, id);
            drop.exec();
        } else if (!_upsert_game(id, json{{"id", id}, {"state", state}})) {
            return false;
        }
        return _trim_games();
    });
}

json TowerStore::summary() const
{
    json out{{"games", 0}, {"best", 0}, {"floors", 0}};
    if (!ready_)
        return out;
    try {
        // The maxima are taken separately: a tower with score 40 and 10 drops and one with 25 and
        // 14 give best 40 and floors 14. MAX over no rows is NULL, hence COALESCE.
        SQLite::Statement q(*db.db(), "SELECT COUNT(*), COALESCE(MAX(score), 0), COALESCE(MAX(floors), 0)"
                                      " FROM tower_results WHERE complete = 1");
        if (q.executeStep()) {
            out["games"] = q.getColumn(0).getInt64();
            out["best"] = q.getColumn(1).getInt64();
            out["floors"] = q.getColumn(2).getInt64();
        }
    } catch (const std::exception &) {
        return json{{"games", 0}, {"best", 0}, {"floors", 0}};
    }
    return out;
}

// Rows of standing towers go too; the next persist of such a tower writes its row again.
bool TowerStore::reset_all()
{
    return ready_ && db.exec("DELETE FROM tower_results");
}
