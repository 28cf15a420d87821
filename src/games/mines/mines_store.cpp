/*
 * Keeps minesweeper games, their tiles and their results in one SQLite database. A save records
 * the result row first, then either stores the unfinished game with its changed tiles or removes a
 * finished one, and finally trims the list of saved games. Result rows outlive their games, so
 * statistics still count games that were finished, deleted or trimmed. Resetting the statistics
 * deletes nothing but notes a baseline per game, which later reads take into account. open() has
 * to succeed first; until then reads give empty values and writes report false.
 */
#include "games/mines/mines_store.h"

#include "foundation/json_fields.h"
#include "foundation/json_reader.h"

#include <cmath>
#include <limits>
#include <vector>

using nlohmann::json;

namespace {

// Runs at every opening, so each statement tolerates what already exists. The primary keys also
// serve the upserts below: SQLite accepts an ON CONFLICT target only if a unique key covers
// exactly those columns.
const char *const kSchema =
    "CREATE TABLE IF NOT EXISTS games (id TEXT PRIMARY KEY, data TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS tiles (game TEXT NOT NULL, x INTEGER NOT NULL, y INTEGER NOT NULL,"
    " data TEXT NOT NULL, PRIMARY KEY (game, x, y));"
    "CREATE TABLE IF NOT EXISTS results (id TEXT PRIMARY KEY, variant TEXT, level TEXT, outcome TEXT,"
    " elapsed INTEGER, completed INTEGER);"
    "CREATE TABLE IF NOT EXISTS baselines (id TEXT PRIMARY KEY, completed INTEGER);"
    // The statistics read one variant and level at a time.
    "CREATE INDEX IF NOT EXISTS results_by_level ON results (variant, level);";

// The conflict clauses update in place, so a game keeps its row id and with it
// its place in the order of first saves.
const char *const kResult =
    "INSERT INTO results (id, variant, level, outcome, elapsed, completed) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT (id) DO UPDATE SET outcome = excluded.outcome, elapsed = excluded.elapsed,"
    " completed = excluded.completed";
const char *const kGame =
    "INSERT INTO games (id, data) VALUES (?1, ?2) ON CONFLICT (id) DO UPDATE SET data = excluded.data";
const char *const kTile =
    "INSERT INTO tiles (game, x, y, data) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (game, x, y) DO UPDATE SET data = excluded.data";

// A missing or non-text field reads as empty. For persist that means a refused save when it is the
// id, and a game still in play when it is the outcome.
std::string text_of(const json &meta, const char *key)
{
    const auto it = meta.find(key);
    return it != meta.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The tables have no foreign key between them, so tiles must be deleted explicitly or they would
// remain without a game. The result row is left alone for the statistics.
void delete_game_rows(SQLite::Database &db, const std::string &id)
{
    SQLite::Statement tiles(db, "DELETE FROM tiles WHERE game = ?1");
    tiles.bind(1, id);
    tiles.exec();
    SQLite::Statement game(db, "DELETE FROM games WHERE id = ?1");
    game.bind(1, id);
    game.exec();
}

// Unreadable text becomes a JSON null, which fails the is_object checks of the callers.
json parsed(const std::string &text)
{
    std::optional<json> value = JsonReader::parse(text);
    return value ? std::move(*value) : json();
}

} // namespace

bool MinesStore::open(const std::string &path)
{
    close();
    db_.set_quiet(true);
    ready_ = db_.open(path, kSchema);
    return ready_;
}

void MinesStore::close()
{
    db_.close();
    ready_ = false;
}

// An empty object stands for no usable tile, whether the row is absent, its text is unreadable or
// the query throws.
json MinesStore::tile(const std::string &id, int x, int y)
{
    if (!ready_)
        return json::object();
    try {
        SQLite::Statement q(*db_.db(), "SELECT data FROM tiles WHERE game = ?1 AND x = ?2 AND y = ?3");
        q.bind(1, id);
        q.bind(2, x);
        q.bind(3, y);
        if (q.executeStep()) {
            json value = parsed(q.getColumn(0).getString());
            if (value.is_object())
                return value;
        }
    } catch (const std::exception &) {
    }
    return json::object();
}

json MinesStore::saved_games()
{
    json out = json::array();
    if (!ready_)
        return out;
    try {
        // Newest first by first save, since later saves keep the row id. Unreadable rows are
        // skipped rather than ending the list.
        SQLite::Statement q(*db_.db(), "SELECT data FROM games ORDER BY rowid DESC");
        while (q.executeStep()) {
            json value = parsed(q.getColumn(0).getString());
            if (value.is_object())
                out.push_back(std::move(value));
        }
    } catch (const std::exception &) {
        // A failure halfway drops the games read so far instead of returning a partial list.
        return json::array();
    }
    return out;
}

bool MinesStore::persist(const json &meta, const std::map<std::string, json> &dirty)
{
    if (!ready_ || !meta.is_object())
        return false;
    // A game without a move counts as saved but writes nothing, so merely starting one neither
    // pushes an older game out of the list nor leaves a result row.
    if (JsonFields::count_or_zero(meta, "actions") == 0)
        return true;
    const std::string id = text_of(meta, "id");
    if (id.empty())
        return false;
    // All writes of a save share one transaction, so the game record, its tiles and its result
    // belong together.
    return db_.transaction([&](SQLite::Database &db) {
        SQLite::Statement result(db, kResult);
        result.bind(1, id);
        result.bind(2, text_of(meta, "variant"));
        result.bind(3, text_of(meta, "level"));
        result.bind(4, text_of(meta, "outcome"));
        result.bind(5, JsonFields::count_or_zero(meta, "elapsed"));
        result.bind(6, JsonFields::count_or_zero(meta, "completed"));
        result.exec();
        // Only a game without an outcome can be resumed. Once it is won or lost, its rows go and
        // the result row above is all that stays.
        if (text_of(meta, "outcome").empty()) {
            SQLite::Statement game(db, kGame);
            game.bind(1, id);
            game.bind(2, meta.dump());
            game.exec();
            // Only the tiles handed in are written; those saved earlier keep their rows. The
            // position comes from the tile's own x and y, not from the map key.
            for (const auto &[key, t] : dirty) {
                SQLite::Statement tile(db, kTile);
                tile.bind(1, id);
                tile.bind(2, JsonFields::count_or_zero(t, "x"));
                tile.bind(3, JsonFields::count_or_zero(t, "y"));
                tile.bind(4, t.dump());
                tile.exec();
            }
        } else {
            delete_game_rows(db, id);
        }
        std::vector<std::string> old;
        // Skips the newest kMaxSavedGames games and lists the rest. SQLite needs a LIMIT before
        // OFFSET, and -1 means no limit. This runs after the insert above, so a new game already
        // counts.
        SQLite::Statement beyond(db, "SELECT id FROM games ORDER BY rowid DESC LIMIT -1 OFFSET ?1");
        beyond.bind(1, kMaxSavedGames);
        // The ids are collected before deleting, because changing a table while a SELECT still
        // steps through it can give undefined results.
        while (beyond.executeStep())
            old.push_back(beyond.getColumn(0).getString());
        for (const std::string &gone : old)
            delete_game_rows(db, gone);
        return true;
    });
}

bool MinesStore::delete_game(const std::string &id)
{
    if (!ready_)
        return false;
    return db_.transaction([&](SQLite::Database &db) {
        delete_game_rows(db, id);
        return true;
    });
}

json MinesStore::stats(const std::string &variant, const std::string &level)
{
    // Every path returns these same keys, with zeros where the variant has no such figure.
    json out{{"wins", 0}, {"losses", 0}, {"best", 0}, {"average", 0}, {"completed", 0}};
    if (!ready_)
        return out;
    try {
        if (variant == "infinite") {
            // Each game adds only what it completed since the last reset: 12 now with a baseline
            // of 5 adds 7. A game without a baseline adds its full count, and MAX keeps one that
            // fell below its baseline from reducing the total.
            SQLite::Statement q(*db_.db(),
                                "SELECT COALESCE(SUM(MAX(0, COALESCE(r.completed, 0) - COALESCE(b.completed, 0))), 0)"
                                " FROM results r LEFT JOIN baselines b ON b.id = r.id WHERE r.variant = 'infinite'");
            if (q.executeStep())
                out["completed"] = q.getColumn(0).getInt64();
            return out;
        }
        // A classic game is left out altogether once it has a baseline, whatever count was stored
        // there. Games still in play are read too, but their empty outcome matches neither branch
        // below.
        SQLite::Statement q(*db_.db(),
                            "SELECT outcome, COALESCE(elapsed, 0) FROM results WHERE variant = 'classic' AND level = ?1"
                            " AND id NOT IN (SELECT id FROM baselines)");
        q.bind(1, level);
        int64_t wins = 0, losses = 0, best = std::numeric_limits<int64_t>::max(), sum = 0;
        while (q.executeStep()) {
            const std::string outcome = q.getColumn(0).getString();
            const int64_t elapsed = q.getColumn(1).getInt64();
            if (outcome == "won") {
                ++wins;
                best = std::min(best, elapsed);
                sum += elapsed;
            } else if (outcome == "lost") {
                ++losses;
            }
        }
        out["wins"] = wins;
        out["losses"] = losses;
        // Without a win, `best` still holds the largest integer and the division would be by zero,
        // so both figures stay 0. The average is cut to a whole number: times of 10 and 15 give
        // 12.
        if (wins > 0) {
            out["best"] = best;
            out["average"] = sum / wins;
        }
    } catch (const std::exception &) {
        return json{{"wins", 0}, {"losses", 0}, {"best", 0}, {"average", 0}, {"completed", 0}};
    }
    return out;
}

// Copies the present count of every result into its baseline and overwrites older baselines, so a
// second reset starts again from the newer counts. The results themselves stay in place.
bool MinesStore::reset_stats()
{
    // "WHERE true" lets SQLite read the conflict clause after a SELECT.
    return ready_ && db_.exec("INSERT INTO baselines (id, completed) SELECT id, completed FROM results WHERE true"
                              " ON CONFLICT (id) DO UPDATE SET completed = excluded.completed");
}
