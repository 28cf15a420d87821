/*
 * Looks games up by id in the GAMES() table, also for the game a room names, and copies out the
 * stores of the games that have one, sorted by the place the caller picks.
 */
#include "app/catalogue/catalogue.h"

#include "online/network_protocol.h"

#include <algorithm>

const GameEntry *find_game(const QString &id)
{
    for (const GameEntry &g : GAMES())
        if (g.id == id)
            return &g;
    return nullptr;
}

std::vector<StoreSpec> game_stores(int StoreSpec::*place)
{
    std::vector<StoreSpec> rows;
    for (const GameEntry &game : GAMES())
        if (game.store.field)
            rows.push_back(game.store);
    // Stable, so stores with equal places keep the table's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [place](const StoreSpec &a, const StoreSpec &b) { return a.*place < b.*place; });
    return rows;
}

bool room_plays_while_waiting(const nlohmann::json &room)
{
    const GameEntry *game = find_game(QString::fromStdString(NetworkProtocol::text_or(room, "game")));
    return game && game->online.plays_while_waiting;
}
