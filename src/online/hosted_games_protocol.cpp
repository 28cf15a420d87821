/*
 * Builds the one table of hosted games from the entries the game protocols return, and looks an
 * entry up by its game text. Both functions use the same static table, so a pointer from the
 * lookup stays valid until the program's statics are destroyed.
 */
#include "online/room_game_protocol.h"

#include "games/survival/survival_room_protocol.h"
#include "games/collection/collection_room_protocol.h"
#include "games/battleship/battleship_room_protocol.h"
#include "games/hockey/hockey_room_protocol.h"
#include "games/traffic/traffic_room_protocol.h"
#include "games/numbers/number_room_protocol.h"
#include "online/tic_room_protocol.h"
#include "table/board_room_protocol.h"
#include "table/sudoku_room_protocol.h"

// One line per game the server hosts; the program turns on the online cards of exactly
// these games.
const std::vector<HostedGame> &RoomGames::all()
{
    static const std::vector<HostedGame> games = {
        TicRoomProtocol::hosted(),
        SurvivalRoomProtocol::hosted(),
        CollectionRoomProtocol::domino(),
        CollectionRoomProtocol::uno(),
        CollectionRoomProtocol::durak(),
        BattleshipRoomSession::hosted(),
        HockeyRoomSession::hosted(),
        SudokuRoomProtocol::hosted(),
        ChessRoomProtocol::hosted(),
        DraughtsRoomProtocol::hosted(),
        TrafficRoomProtocol::hosted(),
        NumberRoomSession::hosted(),
    };
    return games;
}

const HostedGame *RoomGames::find(std::string_view game)
{
    // The first match in table order wins. A text that fits no entry ends in nullptr, so the
    // caller must test the result.
    for (const HostedGame &g : all())
        if (g.game == game)
            return &g;
    return nullptr;
}
