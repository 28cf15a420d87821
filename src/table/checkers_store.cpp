/*
 * Drops a checkers save that shows no progress instead of storing it, and leaves loading and
 * summaries to the chess store's helpers.
 */
#include "table/checkers_store.h"

#include "foundation/game_progress.h"
#include "table/chess_store.h"

using nlohmann::json;

bool CheckersStore::save_game(const std::string &id, const json &data)
{
    // Data that is not an object yields end(), so it takes the same branch as a missing state.
    const auto state = data.is_object() ? data.find("state") : data.end();
    if (state == data.end() || !Progress::checkers_has_progress(*state))
        return delete_game(id);
    return SeriesStore::save_game(id, data);
}

json CheckersStore::load_game(const std::string &id) const
{
    return ChessStore::find_saved(*this, id);
}

std::optional<json> CheckersStore::summary_of(const json &data) const
{
    return ChessStore::board_summary(data);
}
