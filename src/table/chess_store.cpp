#include "table/chess_store.h"

using nlohmann::json;

namespace {

// A saved record whose state has made at least one half-move. A `ply` of any
// type but a positive integer reads as no move: such a record cannot resume.
bool has_moves(const json &data)
{
    if (!data.is_object())
        return false;
    const auto state = data.find("state");
    if (state == data.end() || !state->is_object())
        return false;
    const auto ply = state->find("ply");
    if (ply == state->end())
        return false;
    if (ply->is_number_unsigned())
        return ply->get<unsigned long long>() > 0;
    return ply->is_number_integer() && ply->get<long long>() > 0;
}

} // namespace

bool ChessStore::save_game(const std::string &id, const json &data)
{
    if (!has_moves(data))
        return delete_game(id);
    return SeriesStore::save_game(id, data);
}

json ChessStore::load_game(const std::string &id) const
{
    return find_saved(*this, id);
}

json ChessStore::find_saved(const SeriesStore &store, const std::string &id)
{
    // The list offers each game under its row id, so that row is read alone; only
    // a game stored under another id makes the whole table be read.
    if (const std::optional<json> game = store.saved_game(id); game && game->value("id", json()) == id)
        return *game;
    for (const json &game : store.saved_games()) {
        const auto found = game.find("id");
        if (found != game.end() && found->is_string() && found->get<std::string>() == id)
            return game;
    }
    return json::object();
}

json ChessStore::board_summary(const json &data)
{
    json summary = json::object();
    if (!data.is_object())
        return summary;
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it->is_primitive() && !it->is_null())
            summary[it.key()] = *it;
    const auto history = data.find("history");
    summary["moves"] = history != data.end() && history->is_array() ? history->size() : 0;
    return summary;
}
