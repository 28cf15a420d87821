#include "online/room_game_protocol.h"

#include "games/numbers/number_room_protocol.h"
#include "online/tic_room_protocol.h"

// One line per game the server hosts; the program turns on the online cards of exactly
// these games.
const std::vector<HostedGame> &RoomGames::all()
{
    static const std::vector<HostedGame> games = {
        TicRoomProtocol::hosted(),
        NumberRoomSession::hosted(),
    };
    return games;
}

const HostedGame *RoomGames::find(std::string_view game)
{
    for (const HostedGame &g : all())
        if (g.game == game)
            return &g;
    return nullptr;
}
