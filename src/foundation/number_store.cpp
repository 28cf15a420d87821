/*
 * Saves number games together with a statistics row each, and reports totals measured from the
 * last reset. A save updates the statistics first and then stores or deletes the game itself, all
 * inside one transaction. Summaries subtract a game's baseline row from its statistics row, and a
 * reset only overwrites the baselines. `ready_`, set by a successful open, gates every save,
 * summary and reset, so open must come first.
 */
#include "foundation/number_store.h"

#include "foundation/json_fields.h"

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

const char *const kStatsSchema =
    "CREATE TABLE IF NOT EXISTS number_stats ("
    " id TEXT PRIMARY KEY,"
    " variant TEXT NOT NULL,"
    " score INTEGER NOT NULL,"
    " cleared INTEGER NOT NULL,"
    " complete INTEGER NOT NULL);"
    // The statistics read one variant at a time.
    "CREATE INDEX IF NOT EXISTS number_stats_by_variant ON number_stats (variant)";

const char *const kBaselinesSchema =
    "CREATE TABLE IF NOT EXISTS number_baselines ("
    " id TEXT PRIMARY KEY,"
    " score INTEGER,"
    " cleared INTEGER,"
    " complete INTEGER)";

// The conflict clause keeps the first saved variant.
const char *const kStatsUpsert =
    "INSERT INTO number_stats (id, variant, score, cleared, complete) VALUES (?, ?, ?, ?, ?)"
    " ON CONFLICT (id) DO UPDATE SET score = excluded.score, cleared = excluded.cleared,"
    " complete = excluded.complete";

// A missing or non-text member reads as empty, so a state without an `outcome` counts as unsolved.
std::string text_of(const json &state, const char *key)
{
    const auto it = state.find(key);
    return it != state.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void delete_row(SQLite::Database &d, const char *sql, const std::string &id)
{
    SQLite::Statement q(d, sql);
    q.bind(1, id);
    q.exec();
}

} // namespace

NumberStore::NumberStore(std::string file) : file_(std::move(file)) {}

bool NumberStore::open(const std::string &path)
{
    if (!SeriesStore::open(path))
        return false;
    ready_ = db.exec(kStatsSchema) && db.exec(kBaselinesSchema);
    if (!ready_)
        db.close();
    return ready_;
}

bool NumberStore::persist(const std::string &id, const json &state, const json &history)
{
    return persist_data(id, state, json{{"id", id}, {"state", state}, {"history", history}});
}

bool NumberStore::persist_data(const std::string &id, const json &state, const json &data)
{
    if (!ready_ || id.empty() || !state.is_object() || !data.is_object())
        return false;
    return db.transaction([&](SQLite::Database &d) {
        // A count that is missing or not a number also reads as 0, so such a state removes the
        // game instead of saving it.
        if (JsonFields::count_or_zero(state, "actions") == 0) {
            delete_row(d, "DELETE FROM progress WHERE id = ?", id);
            delete_row(d, "DELETE FROM number_stats WHERE id = ?", id);
            return true;
        }
        const bool solved = text_of(state, "outcome") == "solved";
        SQLite::Statement stats(d, kStatsUpsert);
        stats.bind(1, id);
        stats.bind(2, text_of(state, "variant"));
        stats.bind(3, JsonFields::count_or_zero(state, "score"));
        stats.bind(4, JsonFields::count_or_zero(state, "cleared"));
        stats.bind(5, solved ? 1 : 0);
        stats.exec();
        // The statistics row written above outlives the saved game, so a solved game still counts
        // in the summary.
        if (solved)
            delete_row(d, "DELETE FROM progress WHERE id = ?", id);
        else if (!_upsert_game(id, data))
            return false;
        return _trim_games();
    });
}

json NumberStore::summary(const std::string &variant) const
{
    json out{{"count", 0}, {"best", 0}, {"cleared", 0}};
    if (!ready_)
        return out;
    try {
        // Only values play can write are counted: a cell edited into text, a real, a
        // negative or a number past any game reads as 0, so one damaged row neither
        // overflows the sums nor hides the others.
#define SOUND(column, top) \
    "(CASE WHEN typeof(" column ") = 'integer' AND " column " BETWEEN 0 AND " top " THEN " column " ELSE 0 END)"
        // Each game counts only its gain: a score of 500 over a baseline of 300 enters the contest
        // for best as 200. A game without a baseline joins as NULL, which SOUND turns into 0, so
        // its whole score counts. The inner two-argument MAX floors one game at 0, so one solved
        // before the reset and unsolved now does not subtract; the outer MAX picks across rows.
        // COALESCE covers a variant without rows, where SUM and MAX give NULL.
        SQLite::Statement q(*db.db(),
                            "SELECT COALESCE(SUM(MAX(0, " SOUND("s.complete", "1") " - " SOUND("b.complete", "1") ")), 0),"
                            " COALESCE(MAX(MAX(0, " SOUND("s.score", "1000000000000") " - "
                            SOUND("b.score", "1000000000000") ")), 0),"
                            " COALESCE(SUM(MAX(0, " SOUND("s.cleared", "1000000") " - " SOUND("b.cleared", "1000000") ")), 0)"
                            " FROM number_stats s LEFT JOIN number_baselines b ON b.id = s.id"
                            " WHERE s.variant = ?");
#undef SOUND
        q.bind(1, variant);
        if (q.executeStep()) {
            out["count"] = q.getColumn(0).getInt64();
            out["best"] = q.getColumn(1).getInt64();
            out["cleared"] = q.getColumn(2).getInt64();
        }
    } catch (const std::exception &) {
        // Fresh zeros rather than `out`, which may be half filled when a column read throws.
        return json{{"count", 0}, {"best", 0}, {"cleared", 0}};
    }
    return out;
}

// A second reset moves each baseline up to the current row. `WHERE true` is there for SQLite's
// parser, which after a bare SELECT would take the ON of the conflict clause for a join condition.
bool NumberStore::reset_all()
{
    return ready_
        && db.exec("INSERT INTO number_baselines (id, score, cleared, complete)"
                   " SELECT id, score, cleared, complete FROM number_stats WHERE true"
                   " ON CONFLICT (id) DO UPDATE SET score = excluded.score, cleared = excluded.cleared,"
                   " complete = excluded.complete");
}
