#pragma once

#include "foundation/series_store.h"

#include <nlohmann/json.hpp>

#include <string>

// Unfinished number-matches games (the series store's `progress` rows) and one
// statistics row per game that ever saved an action, in `number_stats`.
// Statistics restart by copying the current rows into `number_baselines` and
// counting only what lies above them, so a reset never loses a saved game and
// a game continued afterwards counts only what it gains from then on.
//
// The drop-and-merge game keeps the same two tables in a file of its own and
// its own saved-game object: it constructs this store with its file name and
// saves through `persist_data`. `rounds` stays empty for both games.
class NumberStore : public SeriesStore {
public:
    // `file` is the database's name in the user data folder, used when `open`
    // gets no path.
    explicit NumberStore(std::string file = "numbers.sqlite3");

    // The series store's tables, clean-up and trim, then `number_stats` and
    // `number_baselines`; ready only when all of it succeeded.
    bool open(const std::string &path = {}) override;

    // Saves {"id", "state", "history"} through `persist_data`.
    bool persist(const std::string &id, const nlohmann::json &state, const nlohmann::json &history);

    // One game in one immediate transaction: with 0 `actions` its saved game and
    // statistics row go; otherwise the statistics row follows the state (keeping
    // the variant it was first saved with), and `data` is stored while the game is
    // unsolved and deleted once it is "solved"; then the five newest are kept.
    bool persist_data(const std::string &id, const nlohmann::json &state, const nlohmann::json &data);

    // {"count", "best", "cleared"} of one variant above the baselines: solved
    // games, the best score and the fields emptied. Zeros without rows.
    nlohmann::json summary(const std::string &variant) const;

    // Copies every statistics row into the baselines; `rounds` and saved games
    // stay as they are.
    bool reset_all() override;

protected:
    std::string default_file() const override { return file_; }

private:
    std::string file_;
};
