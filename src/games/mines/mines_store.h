#pragma once

#include "foundation/local_store.h"
#include "foundation/sqlite_db.h"

#include <nlohmann/json.hpp>

#include <map>
#include <string>

// Minesweeper's own database: the unfinished games (their meta records), the
// tiles of those games that changed, one result row per game that ever saved a
// move, and the baselines of the last statistics reset. Results are never
// deleted, so statistics survive the games that produced them; a reset records
// baselines instead of deleting anything.
class MinesStore : public LocalStore {
public:
    static constexpr int kMaxSavedGames = 5;

    bool open(const std::string &path) override;
    void close() override;
    bool ready() const { return ready_; }
    StoreProblem problem() const override { return db_.problem(); }

    // The stored tile of game `id` at tile coordinates (x, y), or an empty object.
    nlohmann::json tile(const std::string &id, int x, int y);
    // The meta records of the unfinished games, newest first (by first save).
    nlohmann::json saved_games();
    // Writes a game and its changed tiles (key → tile) in one immediate
    // transaction: the result row, then the game and its tiles (or their removal
    // once the game has an outcome), then the trim to five games. A game without
    // actions writes nothing and answers true. False leaves the file as it was.
    bool persist(const nlohmann::json &meta, const std::map<std::string, nlohmann::json> &dirty);
    // Removes an unfinished game and its tiles; its result row stays.
    bool delete_game(const std::string &id);
    // {"wins", "losses", "best", "average", "completed"}: the classic counts of
    // `level` from results without a baseline, or for "infinite" the tiles
    // completed above the baselines.
    nlohmann::json stats(const std::string &variant, const std::string &level = "normal");
    bool reset_stats();

    // The open connection, or nullptr; for checks that need the raw tables.
    SQLite::Database *database() const { return db_.db(); }

private:
    SqliteDb db_;
    bool ready_ = false;
};
