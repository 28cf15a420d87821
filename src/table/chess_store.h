#pragma once

#include "foundation/series_store.h"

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
    // Shared by both: what the detail page lists of a saved game, its top-level
    // texts, numbers and flags (id, mode, level, side) and the number of
    // half-moves in its history (`moves`).
    static nlohmann::json board_summary(const nlohmann::json &data);

protected:
    std::string default_file() const override { return "chess.sqlite3"; }
    std::optional<nlohmann::json> summary_of(const nlohmann::json &data) const override { return board_summary(data); }
};
