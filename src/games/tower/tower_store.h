#pragma once

#include "foundation/series_store.h"

#include <nlohmann/json.hpp>

#include <string>

// The tower's store: the series store's unfinished games plus one result row
// per tower that has had a drop (its score, its drops and whether it ended).
// `rounds` stays empty for this game.
class TowerStore : public SeriesStore {
public:
    bool open(const std::string &path = {}) override;

    // In one transaction: a tower without drops only loses its saved game;
    // otherwise its result row is written, and its saved game is written while
    // it stands and deleted once it has ended; then the five newest are kept.
    bool persist(const std::string &id, const nlohmann::json &state);
    // {"games", "best", "floors"} over the ended towers; zeros when there are none.
    nlohmann::json summary() const;
    // Deletes every result; saved towers stay.
    bool reset_all() override;

protected:
    std::string default_file() const override { return "tower.sqlite3"; }
};
