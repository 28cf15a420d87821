#pragma once

#include "foundation/number_store.h"

#include <nlohmann/json.hpp>

#include <string>

// The drop-and-merge game's unfinished games and statistics in `merge.sqlite3`:
// the number-matches store's tables and rules, with the variant "merge" in its
// statistics rows and the state the game began with kept in each saved game,
// so that a restart still reaches the start once the undo history has let it go.
class MergeStore : public NumberStore {
public:
    MergeStore() : NumberStore("merge.sqlite3") {}

    // Saves {"id", "state", "history", "origin"} as the number store persists.
    bool persist(const std::string &id, const nlohmann::json &state, const nlohmann::json &history,
                 const nlohmann::json &origin = nlohmann::json::object());
};
