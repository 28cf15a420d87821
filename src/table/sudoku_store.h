#pragma once

#include "foundation/local_store.h"
#include "foundation/sqlite_db.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

// Unfinished sudoku games (at most five "solo:" slots), the local timer of the
// current online game ("online") and one row per solved solo puzzle.
class SudokuStore : public LocalStore {
public:
    // Creates the tables, moves the old per-level slots to "solo:" slots, drops
    // saved games without progress and keeps the five newest.
    bool open(const std::string &path = default_path()) override;
    void close() override;
    bool ready() const { return ready_; }
    StoreProblem problem() const override { return db.problem(); }

    nlohmann::json load_game(const std::string &slot);
    // A "solo:" game without progress is deleted instead of stored.
    bool save_game(const std::string &slot, const nlohmann::json &data);
    bool delete_game(const std::string &id);
    // Records the solved puzzle once and removes its saved game.
    bool complete(const std::string &id, const std::string &difficulty, int64_t elapsed_ms, int64_t hints);
    // `count`, `best_ms`, `last_ms`, `average_ms` of one level; zeros when empty.
    nlohmann::json stats(const std::string &difficulty);
    bool reset_stats();
    // The unfinished solo games, newest first; damaged rows are skipped, not deleted.
    nlohmann::json saved_games();

    static std::string default_path();

    SqliteDb db;

private:
    bool migrate_slots();
    bool remove_empty_games();
    bool trim_games(SQLite::Database &d);

    bool ready_ = false;
};
