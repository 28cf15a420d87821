#pragma once

#include "foundation/series_store.h"

#include <nlohmann/json.hpp>

#include <string>

// The nuts store: the series store's rounds (one row per solved puzzle, under
// the puzzle's id) and unfinished games, plus `ignored_rounds`, the ids of wins
// that a statistics reset took out of the count. The wins themselves stay, so
// a later win under an ignored id is not counted either.
class NutsStore : public SeriesStore {
public:
    bool open(const std::string &path = {}) override;

    // In one transaction: the win row of `id` follows the outcome ("solved"
    // adds it, anything else takes it away), and the saved game is written
    // while play goes on and deleted once the game has no moves or has ended;
    // then the five newest saved games are kept.
    bool persist(const std::string &id, const nlohmann::json &state, const nlohmann::json &history,
                 const nlohmann::json &origin);
    // Wins not listed in `ignored_rounds`; 0 when not ready or the query fails.
    int total() const;
    // Lists every recorded win as ignored; the rounds stay.
    bool reset_all() override;

protected:
    std::string default_file() const override { return "nuts.sqlite3"; }
};
