#pragma once

#include "app/store/series_store.h"

// Finished chess rounds (variant "chess") and the five newest unfinished games
// in `chess.sqlite3`. A game in which no half-move was made is never kept.
class ChessStore : public SeriesStore {
public:
    // `ply` 0 or absent: deletes the saved game `id` instead and answers that.
    bool save_game(const std::string &id, const nlohmann::json &data) override;
    // The newest saved game whose `id` equals `id`; an empty object when none does.
    nlohmann::json load_game(const std::string &id) const;

    // Shared by both board-game stores: the first of `saved_games` with that id.
    static nlohmann::json find_saved(const SeriesStore &store, const std::string &id);

protected:
    std::string default_file() const override { return "chess.sqlite3"; }
};
