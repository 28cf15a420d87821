/*
 * Saves puzzles and counts wins on top of the series store. persist() brings both the win row and
 * the saved game into line with the state it is given, so it can be called repeatedly for one id.
 * total() and reset_all() work together through the ignored_rounds table: a reset hides wins by
 * listing their ids.
 */
#include "games/nuts/nuts_store.h"

using nlohmann::json;

namespace {

const char *const kSchema = "CREATE TABLE IF NOT EXISTS ignored_rounds (id TEXT PRIMARY KEY)";

std::string text_of(const json &state, const char *key)
{
    const auto it = state.find(key);
    // A missing or non-integer field is stored as "0", so a win is still recorded.
    if (it == state.end() || !it->is_number_integer())
        return "0";
    return std::to_string(it->get<long long>());
}

} // namespace

bool NutsStore::open(const std::string &path)
{
    // The base class has to open the database before the extra table can be created in it.
    if (!SeriesStore::open(path))
        return false;
    ready_ = db.exec(kSchema);
    return ready_;
}

bool NutsStore::persist(const std::string &id, const json &state, const json &history, const json &origin)
{
    if (!ready_ || !state.is_object())
        return false;
    // An outcome that is not a string is treated as a game still in progress.
    const std::string outcome = state.value("outcome", json("")).is_string() ? state.value("outcome", "") : "";
    const json actions = state.value("actions", json(0));
    const bool unmoved = !actions.is_number() || actions.get<double>() <= 0;
    return db.transaction([&](SQLite::Database &d) {
        // Removing the row first makes saving a solved puzzle twice leave one win, and takes the
        // win back when the puzzle is no longer solved.
        SQLite::Statement drop_round(d, "DELETE FROM rounds WHERE round_id = ?");
        drop_round.bind(1, id);
        drop_round.exec();
        if (outcome == "solved") {
            SQLite::Statement win(d, "INSERT INTO rounds (round_id, variant, difficulty, outcome) VALUES (?, ?, ?, 'X')");
            win.bind(1, id);
            win.bind(2, text_of(state, "mode"));
            win.bind(3, text_of(state, "difficulty"));
            win.exec();
        }
        // With no moves made or the game over there is nothing to resume, so the saved game goes.
        if (unmoved || !outcome.empty()) {
            SQLite::Statement drop(d, "DELETE FROM progress WHERE id = ?");
            drop.bind(1, id);
            drop.exec();
        } else if (!_upsert_game(id, json{{"id", id}, {"state", state}, {"history", history}, {"origin", origin}})) {
            return false;
        }
        return _trim_games();
    });
}

int NutsStore::total() const
{
    if (!ready_)
        return 0;
    try {
        SQLite::Statement q(*db.db(), "SELECT COUNT(*) FROM rounds WHERE round_id NOT IN (SELECT id FROM ignored_rounds)");
        return q.executeStep() ? q.getColumn(0).getInt() : 0;
    } catch (const std::exception &) {
        // SQLiteCpp reports errors by throwing; here they read as no wins.
        return 0;
    }
}

bool NutsStore::reset_all()
{
    // Ids listed by an earlier reset are still in rounds, and OR IGNORE skips them instead of
    // failing on the primary key.
    return ready_ && db.exec("INSERT OR IGNORE INTO ignored_rounds (id) SELECT round_id FROM rounds");
}
