#pragma once

#include "foundation/series_store.h"

// Finished draughts rounds (variant "russian") and the five newest unfinished
// games in `checkers.sqlite3`. A game before its first move is never kept.
class CheckersStore : public SeriesStore {
public:
    // An empty `last` in the state: deletes the saved game `id` instead and answers that.
    bool save_game(const std::string &id, const nlohmann::json &data) override;
    // The newest saved game whose `id` equals `id`; an empty object when none does.
    nlohmann::json load_game(const std::string &id) const;

protected:
    std::string default_file() const override { return "checkers.sqlite3"; }
    std::optional<nlohmann::json> summary_of(const nlohmann::json &data) const override;
};
